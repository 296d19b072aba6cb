#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/SegmentedControl.h"
#include "panels/PresetBrowser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
class PresetActions;

// The strip across the top of the editor: presets button, logo and subtitle on the left, the
// preset browser in the middle, undo, redo, Init, A/B with its copy button, settings, help and
// the global bypass on the right. A 100 ms timer keeps the buttons and the A/B tooltips in step
// with the state manager. Message thread.
class HeaderBar : public juce::Component, private theme::UiTimer
{
public:
    // The preset actions are the editor's; the header keeps them for the preset strip and Init.
    HeaderBar(DorvenAudioProcessor& processor, PresetActions& presetActions);
    ~HeaderBar() override;

    std::function<void()> onTogglePresetBrowser; // presets button
    std::function<void()> onShowViewMenu;        // settings button
    std::function<void()> onShowHelp;            // help button

    // Presets button in the cyan accent while the sidebar is shown, dim otherwise.
    void setPresetBrowserButtonActive(bool active);
    // The A/B tooltip's line for one slot: "A: <preset>  (playing)" or the not-used text.
    juce::String describeSlot(int slot) const;
    // What the 100 ms timer does; called directly after a change and by tests.
    void refresh() { timerCallback(); }

    theme::IconButton& getSettingsButton() { return settingsButton; }
    theme::IconButton& getPresetsButton() { return presetsButton; }
    theme::IconButton& getUndoButton() { return undoButton; }
    theme::IconButton& getRedoButton() { return redoButton; }
    theme::IconButton& getInitButton() { return initButton; }
    theme::IconButton& getCopyButton() { return copyButton; }
    theme::IconButton& getHelpButton() { return helpButton; }
    theme::IconButton& getBypassButton() { return bypassButton; }
    theme::SegmentedControl& getAbControl() { return abControl; }
    // The preset name strip (at most 420 x 40, centred).
    PresetBrowser& getPresetBrowser() { return presetBrowser; }
    juce::Rectangle<int> getLogoArea() const { return logoArea; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void paintLogo(juce::Graphics&);

    DorvenAudioProcessor& processor;
    PresetActions& presetActions;
    theme::IconButton presetsButton;
    PresetBrowser presetBrowser;
    theme::IconButton undoButton;
    theme::IconButton redoButton;
    theme::IconButton initButton;
    theme::SegmentedControl abControl;
    theme::IconButton copyButton;
    theme::IconButton settingsButton;
    theme::IconButton helpButton;
    theme::IconButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    juce::Rectangle<int> logoArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderBar)
};
} // namespace dorven
