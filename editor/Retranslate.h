#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The interface's side of a language switch: the walk that brings the texts on screen into the
// current language. The language service (state/Translations) knows no component; it calls the
// desktop walk installed here.
namespace dorven::i18n
{
// Re-translates a component and, depth first, its children from the language it was shown in:
// labels (unless being edited), buttons, combo box items and empty texts, segmented-control
// captions, text-editor empty texts and every tooltip; skips "noTranslate" subtrees and slider
// internals, then tells Translatable components and repaints. Message thread.
void retranslateComponent(juce::Component& component, int sourceLanguageIndex);

// retranslateComponent from the current language: texts set in English are translated, texts
// already in the current language stay. Message thread.
void retranslate(juce::Component& component);

// retranslateComponent for every window on the desktop. Message thread.
void retranslateDesktop(int sourceLanguageIndex);

// Makes setLanguage re-translate the desktop; called once when the interface starts, before the
// language is loaded. Message thread.
void installScreenRetranslation();
} // namespace dorven::i18n
