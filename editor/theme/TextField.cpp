#include "editor/theme/TextField.h"

namespace dorven::theme
{
TextField::TextField()
{
    setCaretVisible(false);
}

void TextField::focusGained(FocusChangeType cause)
{
    // The caret first, so that the field places it where the focus puts the insertion point.
    setCaretVisible(true);
    juce::TextEditor::focusGained(cause);
}

void TextField::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    setCaretVisible(false);
}
} // namespace dorven::theme
