#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// JUCE's own components (its file dialog on Linux, with the overwrite prompt and the new-folder
// box it opens) pass their texts through juce::translate, which reads juce::LocalisedStrings.
// These keep those mappings in step with the interface language, from the interface's tables.
namespace dorven::i18n
{
// The English texts, exactly as JUCE writes them, that its file dialog shows. Any thread.
const std::vector<juce::String>& juceDialogTexts();

// Installs juce::LocalisedStrings mapping each of juceDialogTexts() to its translation in the
// current language (none for English). setLanguage calls it on every switch. Message thread.
void installJuceTranslations();
} // namespace dorven::i18n
