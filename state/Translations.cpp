/*
 * Translates interface texts by using the English text itself as the key. The tables are parsed
 * from embedded resources once, on first use, and an atomic index picks the one in use, so a
 * language switch rebuilds no table. Text already on screen is carried over through a reverse
 * table to English and from there into the new language. Texts without an entry pass through
 * unchanged at each step.
 */
#include "state/Translations.h"

#include "state/JuceTexts.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"

#include <cstdlib>

#if DORVEN_HAS_RESOURCES
 #include "DorvenBinaryData.h"
#endif

namespace dorven::i18n
{
std::atomic<int> currentLanguageIndex { 0 };

namespace
{
ScreenRetranslation screenRetranslation = nullptr;

// The clamp keeps the result a valid index for the language list and the tables. Relaxed order is
// enough, because the tables are published by their own static initialisation, not by this index.
int currentIndex()
{
    const int index = currentLanguageIndex.load(std::memory_order_relaxed);
    return juce::jlimit(0, 2, index);
}

// Gives an empty table when the resource is absent or none are built in; lookups then fall back to
// the text itself.
Table parseResource(const char* resourceName)
{
#if DORVEN_HAS_RESOURCES
    int size = 0;
    if (const char* data = DorvenBinaryData::getNamedResource(resourceName, size))
        return parseTable(data, size);
#else
    juce::ignoreUnused(resourceName);
#endif
    return {};
}

// emplace never overwrites, so on a duplicate key the entry already in the table wins, here the
// main table over the presets one.
void mergeMissing(Table& into, const Table& from)
{
    for (const auto& [key, value] : from)
        into.emplace(key, value);
}

// Where several English texts share one translation, the last in key order is the one it leads
// back to.
Table reversed(const Table& forward)
{
    Table reverse;
    for (const auto& [key, value] : forward)
        reverse[value] = key;
    return reverse;
}

std::array<Table, 5> buildTables()
{
    std::array<Table, 5> tables;
    tables[1] = parseResource("ru_txt");
    tables[2] = parseResource("es_txt");
    mergeMissing(tables[1], parseResource("presets_ru_txt"));
    mergeMissing(tables[2], parseResource("presets_es_txt"));
    // Reversed only after the merge, so that preset texts can be brought back to English too.
    tables[3] = reversed(tables[1]);
    tables[4] = reversed(tables[2]);
    return tables;
}

// Splits a table text into lines at LF, CR or CR LF.
juce::StringArray splitLines(const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto lineStart = p;
    // Counted in characters, not bytes, as the String constructor used below expects.
    int length = 0;
    for (;;)
    {
        const auto c = *p;
        if (c == 0 || c == '\n' || c == '\r')
        {
            lines.add(juce::String(lineStart, (size_t) length));
            if (c == 0)
                break;
            ++p;
            // Takes CR LF as one break, so no empty line appears between them. After a final CR
            // this reads the terminating zero, which is still inside the text.
            if (c == '\r' && *p == '\n')
                ++p;
            lineStart = p;
            length = 0;
            continue;
        }
        ++p;
        ++length;
    }
    return lines;
}
} // namespace

const std::vector<Language>& getLanguages()
{
    static const std::vector<Language> languages {
        { "en", "English" },
        { "ru", juce::String(juce::CharPointer_UTF8("\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9")) },
        { "es", juce::String(juce::CharPointer_UTF8("Espa\xc3\xb1ol")) },
    };
    return languages;
}

const Language& getCurrentLanguage()
{
    return getLanguages()[(size_t) currentIndex()];
}

const std::array<Table, 5>& getTables()
{
    static const std::array<Table, 5> tables = buildTables();
    return tables;
}

const Table& getCurrentTable()
{
    return getTables()[(size_t) currentIndex()];
}

const Table& getReverseTable(int languageIndex)
{
    static constexpr int reverseOf[] { 0, 3, 4 };
    return getTables()[(size_t) reverseOf[juce::jlimit(0, 2, languageIndex)]];
}

juce::String lookup(const Table& table, const juce::String& text)
{
    const auto found = table.find(text);
    return found != table.end() ? found->second : text;
}

juce::String tr(const juce::String& text)
{
    return lookup(getCurrentTable(), text);
}

juce::String trFormat(const juce::String& text,
                      std::initializer_list<std::pair<const char*, juce::String>> values)
{
    auto result = tr(text);
    for (const auto& [key, value] : values)
    {
        const auto placeholder = "{" + juce::String(key) + "}";
        int from = 0;
        for (;;)
        {
            const int at = result.indexOf(from, placeholder);
            if (at < 0)
                break;
            result = result.replaceSection(at, placeholder.length(), value);
            // Continues behind the inserted value; a value containing its own placeholder would
            // otherwise be replaced forever. With "{n} of {n}" and "12", the first hit is at 0,
            // the search resumes at 2 and finds the next at 6. A later pair in the list still
            // scans values inserted earlier.
            from = at + value.length();
        }
    }
    return result;
}

juce::String retranslateText(const juce::String& text, int sourceLanguageIndex)
{
    if (text.isEmpty())
        return text;
    return tr(lookup(getReverseTable(sourceLanguageIndex), text));
}

bool setLanguage(const juce::String& code, bool persist)
{
    const auto& languages = getLanguages();
    int index = 0;
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code)
            index = (int) i;

    // Comes before the early return below, so that choosing the language already shown, perhaps
    // taken from the system locale, is still saved.
    const bool stored = ! persist || writeSetting("language", languages[(size_t) index].code);

    const int previous = currentIndex();
    if (index == previous)
        return stored;

    // Must precede the screen hook, whose lookups have to see the new language. For Russian to
    // Spanish the hook receives 1, so retranslateText goes back through table 3 and forward
    // through table 2.
    currentLanguageIndex.store(index, std::memory_order_relaxed);
    installJuceTranslations();

    if (screenRetranslation != nullptr)
        screenRetranslation(previous);
    return stored;
}

void setScreenRetranslation(ScreenRetranslation retranslation)
{
    screenRetranslation = retranslation;
}

juce::String getSystemLanguageCode()
{
#if JUCE_LINUX || JUCE_BSD
    // The first variable that names a language decides: LC_ALL "C" with LANG "ru_RU.UTF-8" gives
    // "ru".
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == 0)
            continue;
        const juce::String locale(value);
        // "C" and "POSIX" name no language; the next variable may still name one.
        if (locale == "C" || locale == "POSIX" || locale.startsWith("C."))
            continue;
        return locale.substring(0, 2).toLowerCase();
    }
    return "en";
#else
    const auto language = juce::SystemStats::getUserLanguage();
    return language.isEmpty() ? juce::String("en") : language.substring(0, 2).toLowerCase();
#endif
}

// The result need not be a supported language: "de" is returned as it is, and setLanguage then
// falls back to English.
juce::String chooseStartupLanguage(const juce::String& settingValue, const juce::String& systemCode)
{
    if (settingValue.isNotEmpty())
        return settingValue;
    const auto code = systemCode.substring(0, 2).toLowerCase();
    return code.isEmpty() ? juce::String("en") : code;
}

void loadLanguage()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    const auto setting = readSetting("language");
    // Not persisted, so without a saved setting the next start follows the system locale again.
    setLanguage(chooseStartupLanguage(setting, getSystemLanguageCode()), false);
}

// Skips lines without two quoted texts; what stands between the two is not checked. A repeated
// English text takes its last translation.
Table parseTable(const char* utf8, int numBytes)
{
    Table table;
    if (utf8 == nullptr || numBytes <= 0)
        return table;

    // Bytes that are not UTF-8 become U+FFFD: the decoder stays inside the input, and a stray
    // byte costs one character instead of the rest of the table.
    const auto text = stringFromUtf8Lossy(utf8, (size_t) numBytes);
    for (const auto& line : splitLines(text))
    {
        const auto trimmed = line.trimStart();
        if (trimmed.startsWithChar('#'))
            continue;

        int position = line.indexOfChar('"');
        if (position < 0)
            continue;

        const auto english = readQuoted(line, position);
        // Searches from behind the closing quote: in "Gain" = "..." with the first quote at 0,
        // readQuoted leaves position at 6 and the translation's opening quote is found at 9.
        const int next = line.indexOfChar(position, '"');
        if (next < 0)
            continue;

        position = next;
        const auto translation = readQuoted(line, position);
        // An empty translation is dropped, so the English text is shown instead of a blank.
        if (english.isNotEmpty() && translation.isNotEmpty())
            table[english] = translation;
    }
    return table;
}

juce::String readQuoted(const juce::String& line, int& position)
{
    // Collected as UTF-8 in one buffer: appending a character to a juce::String measures and
    // copies the whole string each time, so a long text cost the square of its length.
    juce::MemoryOutputStream result;
    auto p = line.getCharPointer();
    // Counts characters consumed, in step with p, because position is a character index as used by
    // indexOfChar.
    int i = 0;
    for (; i <= position && ! p.isEmpty(); ++i)
        ++p; // step past the opening quote

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        ++i;
        if (c == '"')
        {
            position = i;
            return result.toUTF8();
        }
        if (c == '\\')
        {
            if (p.isEmpty())
            {
                result.appendUTF8Char(c); // a trailing backslash stays
                break;
            }
            const auto escaped = p.getAndAdvance();
            ++i;
            // Only n is special; another escaped character stands for itself, so an escaped quote
            // is kept without ending the text.
            result.appendUTF8Char(escaped == 'n' ? (juce::juce_wchar) '\n' : escaped);
            continue;
        }
        result.appendUTF8Char(c);
    }
    // Without a closing quote the text read so far is returned and position is the line's length.
    // In parseTable an unclosed English text thus finds no second quote and the line is skipped,
    // while an unclosed translation is accepted.
    position = i;
    return result.toUTF8();
}
} // namespace dorven::i18n
