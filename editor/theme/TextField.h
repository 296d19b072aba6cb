#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// A text field whose caret exists only while the field has the keyboard focus. JUCE's caret blinks
// on a timer of its own from its first placement on, also in a field without the focus, where it
// is never drawn: each blink woke the app's message thread and timer thread for nothing, 2.6 times
// a second for as long as the window was open. Message thread.
class TextField : public juce::TextEditor
{
public:
    TextField();

    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextField)
};
} // namespace dorven::theme
