#pragma once

#include "editor/OverlayPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The mouse and keyboard help: a panel over the dimmed editor with a title and a scrollable,
// read-only text. Closes on its button, on Escape and on a press outside the panel. Message thread.
class HelpOverlay : public OverlayPanel
{
public:
    HelpOverlay();
    ~HelpOverlay() override;

    // Shows the title and text from the top, brings the overlay to the front and takes the focus.
    void showText(const juce::String& title, const juce::String& text);

    const juce::String& getTitleText() const { return title; }
    juce::TextEditor& getBody() { return body; }
    void resized() override;

private:
    juce::Rectangle<int> panelBounds() const override;
    void paintPanel(juce::Graphics&) override;

    juce::String title;
    juce::TextEditor body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpOverlay)
};

// The help text shown by the help overlay, in English (translated as one text).
const juce::String& helpText();
} // namespace dorven
