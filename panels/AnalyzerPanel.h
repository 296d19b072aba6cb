#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/SegmentedControl.h"
#include "engine/UiProperties.h"
#include "editor/theme/ToggleSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DorvenAudioProcessor;

namespace dorven
{
// The "Analyzer" module: which spectra the graph shows, FFT size, fall speed, level range, peak
// hold, display tilt and the sidechain spectrum, all stored in the processor's "UI" tree. The
// controls follow the tree on a 200 ms timer (the graph panel's toolbar writes the mode too).
// Option changes take no undo step. Message thread only.
class AnalyzerPanel : public juce::Component, private theme::UiTimer
{
public:
    struct Layout
    {
        juce::Rectangle<int> title, mode, resolutionCaption, speedCaption, rangeCaption, resolution, speed, range,
            hold, tilt, sc;
    };

    explicit AnalyzerPanel(DorvenAudioProcessor& processor);
    ~AnalyzerPanel() override;

    // Brings every control in line with the "UI" tree without notifying.
    void timerCallback() override;

    static Layout layoutFor(juce::Rectangle<int> bounds);

    void paint(juce::Graphics& g) override;
    void resized() override;

    theme::SegmentedControl modeControl { { "Off", "Pre", "Post", "Both" } };
    juce::ComboBox resolutionBox, speedBox, rangeBox;
    theme::ToggleSwitch holdSwitch, tiltSwitch, scSwitch;

private:
    void setupCombo(juce::ComboBox& box, const juce::StringArray& items, const ui::Property& property,
                    const juce::String& tooltip);

    DorvenAudioProcessor& processor;
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnalyzerPanel)
};
} // namespace dorven
