#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/ToggleSwitch.h"
#include "graph/editing/ParameterKnob.h"
#include "state/Translations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <utility>

class DorvenAudioProcessor;

namespace dorven
{
// The "Global" module: input and output gain, the gain scale, automatic gain, the output character
// and level match. Captions and enabled states follow the processor on a 125 ms timer. "Auto Gain"
// and the character box take one undo step; level match, a listening aid, takes none.
// Message thread only.
class GlobalPanel : public juce::Component, private theme::UiTimer
{
public:
    struct Layout
    {
        juce::Rectangle<int> title, character, in, out, scale, autoGain, levelMatch;
    };

    explicit GlobalPanel(DorvenAudioProcessor& processor);
    ~GlobalPanel() override;

    // Switch states and captions, the character box and the SCALE knob's enabled state.
    void timerCallback() override;

    // Whether some used, switched-on band has a shape that the gain scale acts on.
    static bool anyScalableBand(DorvenAudioProcessor& processor);
    // The switch row is shared in proportion to the widths the two captions need (autoGainCaption and
    // levelMatchCaption, in pixels at full scale), each switch keeping its track; halves when both are 0.
    static Layout layoutFor(juce::Rectangle<int> bounds, int autoGainCaption = 0, int levelMatchCaption = 0);

    void paint(juce::Graphics& g) override;
    void resized() override;

    ParameterKnob inKnob { "IN", true, 14.0f }, outKnob { "OUT", true, 14.0f }, scaleKnob { "SCALE", false, 14.0f };
    theme::ToggleSwitch autoGainSwitch, levelMatchSwitch;
    juce::ComboBox characterBox;

private:
    Layout currentLayout() const;

    void autoGainClicked();
    void levelMatchClicked();
    void characterChosen();

    DorvenAudioProcessor& processor;
    const std::atomic<float>* autoGainValue;  // read every tick
    const std::atomic<float>* characterValue; // read every tick
    Layout layout;
    // The parameter change count and translation table the SCALE knob's state was last set for.
    std::optional<std::pair<std::uint32_t, const i18n::Table*>> scalableCheckedFor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlobalPanel)
};
} // namespace dorven
