#include "state/JuceTexts.h"

#include "engine/EnglishText.h"
#include "state/Translations.h"

namespace dorven::i18n
{
namespace
{
// The text quoted as juce::LocalisedStrings reads it.
juce::String quoted(const juce::String& text)
{
    return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") + "\"";
}
} // namespace

const std::vector<juce::String>& juceDialogTexts()
{
    // The choosers are launched without JUCE's overwrite warning (the export asks itself), so
    // that prompt's texts are not among them.
    static const std::vector<juce::String> texts {
        englishText("file:"),
        englishText("Open"),
        englishText("Save"),
        englishText("Cancel"),
        englishText("New Folder"),
        englishText("Go up to parent directory"),
        englishText("Home folder"),
        englishText("Desktop"),
        englishText("Please enter the name for the folder"),
        englishText("Create Folder"),
        englishText("Couldn't create the folder!"),
    };
    return texts;
}

void installJuceTranslations()
{
    if (getCurrentTable().empty())
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }

    juce::String text = "language: " + getCurrentLanguage().code + "\n";
    for (const auto& english : juceDialogTexts())
        text << quoted(english) << " = " << quoted(tr(english)) << "\n";
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, false));
}
} // namespace dorven::i18n
