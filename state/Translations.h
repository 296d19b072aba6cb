#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace dorven::i18n
{
// One interface language: its ISO 639 code and its own name.
struct Language
{
    juce::String code;
    juce::String name;
};

// English text to translation (or back), ordered by juce::String comparison.
using Table = std::map<juce::String, juce::String>;

// Index into getLanguages() of the language shown now (0 English, 1 Russian, 2 Spanish).
// Written by setLanguage on the message thread; read by lookups on any thread.
extern std::atomic<int> currentLanguageIndex;

// English, Russian, Spanish, in this order. Any thread.
const std::vector<Language>& getLanguages();

// The entry of getLanguages() at currentLanguageIndex. Any thread.
const Language& getCurrentLanguage();

// Selects a language by exact code (English when unknown), writes the code to the settings file
// when persist is set (unknown codes as "en"), and, when the language changed, gives JUCE's own
// dialog texts their translations (state/JuceTexts) and has the screen re-translated from the
// previous language (see setScreenRetranslation). False when the settings file could not be
// written (the language is switched all the same). Message thread.
bool setLanguage(const juce::String& code, bool persist);

// What setLanguage calls after a switch, with the index of the language shown until then: the
// interface's walk over every window on the desktop (editor/Retranslate), installed when the
// interface starts; until then a switch re-translates nothing on screen. Message thread.
using ScreenRetranslation = void (*)(int sourceLanguageIndex);
void setScreenRetranslation(ScreenRetranslation retranslation);

// Start-up choice: the settings file's "language", else the system locale; only the first call
// in the process does anything, and nothing is written back. Message thread.
void loadLanguage();

// The two-letter code of the user's locale: LC_ALL, LC_MESSAGES, LANG on Linux ("es_ES.UTF-8"
// gives "es"); "en" when the system names none. Any thread.
juce::String getSystemLanguageCode();

// The start-up code for a settings value and a system code: the setting when not empty, else the
// first two characters of the system code, lower-cased ("en" when that is empty too).
juce::String chooseStartupLanguage(const juce::String& settingValue, const juce::String& systemCode);

// Translates an English text into the current language; the English text when no entry exists.
// Any thread.
juce::String tr(const juce::String& text);

// Translates, then fills the placeholders "{key}" with the values, in list order. Any thread.
juce::String trFormat(const juce::String& text,
                      std::initializer_list<std::pair<const char*, juce::String>> values);

// The mapped value when the table has exactly this key, else the text itself. Any thread.
juce::String lookup(const Table& table, const juce::String& text);

// The five maps: 0 empty (English), 1 English to Russian, 2 English to Spanish, 3 Russian to
// English, 4 Spanish to English; built from the embedded tables on first use. Any thread.
const std::array<Table, 5>& getTables();

// The forward map of the current language. Any thread.
const Table& getCurrentTable();

// The reverse map (translation to English) of a language index; the empty map for English. Any thread.
const Table& getReverseTable(int languageIndex);

// Brings a text shown in the source language back to English and on into the current language;
// an empty text stays empty. Any thread.
juce::String retranslateText(const juce::String& text, int sourceLanguageIndex);

// For components whose texts are built in code: called by the interface's re-translation walk
// after it re-translated the component and its children. Message thread.
class Translatable
{
public:
    virtual ~Translatable() = default;
    virtual void languageChanged() = 0;
};

// Parses a table text (UTF-8 bytes): lines of "English" = "translation", "#" comments.
Table parseTable(const char* utf8, int numBytes);

// Reads the quoted text whose opening quote is at position; leaves position after the closing
// quote (or at the end of the line when there is none). Handles \n and backslash escapes.
juce::String readQuoted(const juce::String& line, int& position);
} // namespace dorven::i18n
