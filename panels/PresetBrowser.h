#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DorvenAudioProcessor;

namespace dorven
{
class PresetActions;
class PresetLibrary;

// The header's preset strip: previous, the current preset's name (a click opens the options
// menu), next and save, with an amber dot while the settings differ from the loaded preset.
// Polls the library every 250 ms. Message thread only.
class PresetBrowser : public juce::Component, public juce::SettableTooltipClient, public theme::UiTimer
{
public:
    // The strip's parts for a size: inner area 4 px in; previous and save squares at the ends,
    // a 4 px gap before save, the next square, and the name area in between.
    struct Layout
    {
        juce::Rectangle<int> previous, name, next, save;
    };
    static Layout layoutFor(int width, int height);

    // Name block for a measured name width: where the (shortened) name and the dot go.
    struct NameBlock
    {
        float x = 0, textWidth = 0;                   // the name is drawn from x, textWidth wide
        juce::Rectangle<float> dot, halo;             // empty without the dot
    };
    static NameBlock nameBlockFor(juce::Rectangle<int> nameArea, float nameWidth, bool modified);

    PresetBrowser(DorvenAudioProcessor& processor, PresetActions& actions);
    ~PresetBrowser() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    // Also receives the buttons' events, so a press on a button released over the name counts.
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    bool isShowingModified() const { return shownModified; }
    juce::Rectangle<int> getNameArea() const { return nameArea; }
    juce::Button& getPreviousButton() { return previousButton; }
    juce::Button& getNextButton() { return nextButton; }
    juce::Button& getSaveButton() { return saveButton; }

private:
    PresetLibrary& library;
    PresetActions& actions;
    theme::IconButton previousButton;
    theme::IconButton nextButton;
    theme::IconButton saveButton;
    juce::Rectangle<int> nameArea;
    bool shownModified = false;
    juce::String shownName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowser)
};
} // namespace dorven
