#pragma once

#include "editor/theme/UiTimer.h"
#include "engine/LoudnessMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The narrow "LUFS" column: short-term loudness as a bar, momentary as a line, integrated as an
// amber mark and a number, with ticks at -23 and -14 LUFS. A click asks the meter for a new
// measurement. Reads the meter's three published values on a 66 ms timer. Message thread only.
class LoudnessView : public juce::Component, public juce::SettableTooltipClient, private theme::UiTimer
{
public:
    // Rows for a size: caption, gap, column, number.
    struct Layout
    {
        float labelH = 0, barTop = 0, barH = 0, numberY = 0, numberH = 0, barX = 0, barW = 0;
    };

    // The meter outlives the view. Message thread.
    explicit LoudnessView(LoudnessMeter& meter);
    ~LoudnessView() override;

    // Copies the meter's values and repaints when any of them changed (a NaN always counts as changed).
    void tick();
    // For an owner whose one timer calls tick() every 66 ms for several views: the view's own timer
    // stops (each timer wakes the message thread by itself).
    void followOwnersTimer() { stopTimer(); }

    float getShownMomentary() const { return shownMomentary; }
    float getShownShortTerm() const { return shownShortTerm; }
    float getShownIntegrated() const { return shownIntegrated; }

    // -60 LUFS on the bottom edge, 0 LUFS on the top edge.
    static float lufsToY(float lufs, juce::Rectangle<float> area);
    static Layout layoutFor(float width, float height);
    // One decimal above -200 LUFS, else "-inf".
    static juce::String numberText(float integrated);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    void timerCallback() override { tick(); }

    LoudnessMeter& meter;
    float shownMomentary = LoudnessMeter::noMeasurement;
    float shownShortTerm = LoudnessMeter::noMeasurement;
    float shownIntegrated = LoudnessMeter::noMeasurement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoudnessView)
};
} // namespace dorven
