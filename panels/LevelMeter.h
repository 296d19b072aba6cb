#pragma once

#include "editor/theme/UiTimer.h"
#include "engine/LevelAccumulator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace dorven
{
// A small vertical peak and RMS meter (one or two columns) with peak hold, a clip light and the
// highest peak since the last click as a number. It takes the processor's level accumulator's
// readings on a 33 ms timer. Message thread only.
class LevelMeter : public juce::Component, public juce::SettableTooltipClient, private theme::UiTimer
{
public:
    // What one column shows, all in dB full scale.
    struct ChannelDisplay
    {
        float shownPeakDb = -70.0f;    // peak bar; falls at fallPerTick
        float shownRmsDb = -70.0f;     // inner RMS bar; falls at the same rate
        float holdDb = -70.0f;         // peak-hold mark
        float highestPeakDb = -70.0f;  // highest peak since the last reset
        double holdTime = 0.0;         // clock seconds at which holdDb was last raised
        bool clipped = false;          // a sample above full scale since the last reset
    };

    // Rows of the meter for a size, top to bottom: caption, clip light, gap, bars, number.
    struct Layout
    {
        float labelH = 0, clipH = 0, gap = 0, barsTop = 0, barsH = 0, numberY = 0, numberH = 0;
    };

    static constexpr float fallPerTick = 0.8666667f; // dB per 33 ms tick: 26 dB per second
    static constexpr double holdSeconds = 1.5;
    static constexpr float silenceDb = -200.0f;

    // The accumulator outlives the meter; the label ("IN", "OUT") is drawn as it is. Message thread.
    LevelMeter(LevelAccumulator& source, const juce::String& label);
    ~LevelMeter() override;

    // Takes the accumulator's readings at clock time nowSeconds and repaints when what is drawn
    // changed. The timer calls it with the high-resolution clock.
    void tick(double nowSeconds);
    // For an owner whose one timer calls tick() every 33 ms for several views: the meter's own
    // timer stops (each timer wakes the message thread by itself).
    void followOwnersTimer() { stopTimer(); }
    // Clears the clip lights, the highest peaks and the hold marks of both records.
    void reset();

    const ChannelDisplay& channel(int index) const { return channels[(size_t) juce::jlimit(0, 1, index)]; }
    int getNumChannels() const { return numChannels; }

    bool outputColours = false; // blue and cyan bars (the OUT meter) instead of green and yellow

    // One tick of a record for a reading taken from the accumulator.
    static void advance(ChannelDisplay& display, const LevelAccumulator::Reading& reading, double nowSeconds);
    static float gainToDb(float gain) { return gain > 0.0f ? 20.0f * std::log10(gain) : silenceDb; }
    static float dbToProportion(float dB) { return (dB + 60.0f) / 66.0f; }
    // -60 dB on the bottom edge, +6 dB on the top edge.
    static float dbToY(float dB, juce::Rectangle<float> area);
    static Layout layoutFor(float width, float height);
    // "-inf" at or below -60 dB, else one decimal.
    static juce::String numberText(float highestPeakDb);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    // What one paint shows, compared between ticks so an unchanged meter is not repainted.
    struct Drawn
    {
        int columns = 0;
        std::array<int, 2> peakY {}, rmsY {}, holdY {};
        juce::String number;
        bool clip = false, red = false;
        bool operator==(const Drawn& o) const;
    };
    Drawn drawnState() const;

    LevelAccumulator& source;
    juce::String label;
    std::array<ChannelDisplay, 2> channels {};
    int numChannels = 2;
    Drawn lastDrawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelMeter)
};
} // namespace dorven
