#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/ToggleSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
// The "Processing" module: the processing mode with its linear-phase resolution in one box, the
// polarity, analog-curve and gain-Q switches, and a status line with the latency, the sample rate
// and whether a sidechain arrives. The mode box takes one undo step; the switches take none.
// Message thread only.
class ProcessingPanel : public juce::Component, private theme::UiTimer
{
public:
    struct Layout
    {
        juce::Rectangle<int> title, modeBox, status, analog, gainQ, invert;
    };

    explicit ProcessingPanel(DorvenAudioProcessor& processor);
    ~ProcessingPanel() override;

    // Reads the mode, latency, sample rate and sidechain state; repaints when the status changed.
    void timerCallback() override;

    // The box item for a "mode" and "lpres" value (ids 1 to 5).
    static int itemIdFor(int mode, int lpres);
    // "48.0 kHz", or the translated "not running" for a rate of 0 or less.
    static juce::String sampleRateText(double sampleRate);
    // Milliseconds rounded to an integer, "0 ms" for no latency.
    static juce::String latencyText(int samples, double sampleRate);
    // Latency, sample rate and sidechain texts joined by " · ".
    juce::String statusText() const;
    static Layout layoutFor(juce::Rectangle<int> bounds);

    void paint(juce::Graphics& g) override;
    void resized() override;

    theme::ToggleSwitch invertSwitch;
    juce::ComboBox modeBox;
    theme::ToggleSwitch analogSwitch, gainQSwitch;

private:
    void modeChosen();

    DorvenAudioProcessor& processor;
    const std::atomic<float>* modeValue;       // read every tick
    const std::atomic<float>* resolutionValue; // read every tick
    juce::String latency;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> invertAttachment, analogAttachment,
        gainQAttachment;
    Layout layout;
    juce::String rate, sidechain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProcessingPanel)
};
} // namespace dorven
