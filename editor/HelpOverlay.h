#pragma once

#include "editor/theme/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The mouse and keyboard help: a panel over the dimmed editor with a title and a scrollable,
// read-only text. Closes on its button, on Escape and on a press outside the panel. Message thread.
class HelpOverlay : public juce::Component
{
public:
    HelpOverlay();
    ~HelpOverlay() override;

    // Shows the title and text from the top, brings the overlay to the front and takes the focus.
    void showText(const juce::String& title, const juce::String& text);

    const juce::String& getTitleText() const { return title; }
    juce::TextEditor& getBody() { return body; }
    theme::IconButton& getCloseButton() { return closeButton; }

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

private:
    juce::String title;
    juce::TextEditor body;
    theme::IconButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpOverlay)
};

// The help text shown by the help overlay, in English (translated as one text).
const juce::String& helpText();

// Escape without Shift, Ctrl or Alt: the key that closes an overlay.
bool isPlainEscape(const juce::KeyPress& key);
} // namespace dorven
