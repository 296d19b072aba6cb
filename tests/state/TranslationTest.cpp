#include <gtest/gtest.h>

#include "state/JuceTexts.h"
#include "state/SettingsFile.h"
#include "state/Translations.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <optional>
#include <vector>

using namespace dorven;
using namespace dorven::i18n;

namespace
{
juce::String utf8(const char* text) { return juce::String(juce::CharPointer_UTF8(text)); }

const juce::String russianLanguage = utf8("\xd0\xaf\xd0\xb7\xd1\x8b\xd0\xba"); // "Язык"

Table parse(const juce::String& text)
{
    const auto bytes = text.toStdString();
    return parseTable(bytes.data(), (int) bytes.size());
}

// Every test leaves the process in English with no settings file.
struct LanguageFixture : ::testing::Test
{
    void SetUp() override { getSettingsFile().deleteFile(); setLanguage("en", false); }
    void TearDown() override { setLanguage("en", false); getSettingsFile().deleteFile(); }
};

// Sets one environment variable for a scope and restores it afterwards.
struct ScopedEnv
{
    ScopedEnv(const char* nameIn, const char* value) : name(nameIn)
    {
        if (const char* old = std::getenv(name))
            previous = std::string(old);
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

TEST(TranslationParser, LineRules)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* expected; // nullptr: nothing stored under key
    };
    const Case cases[] = {
        { "\"Open\" = \"Abrir\"", "Open", "Abrir" },
        { "   # \"Open\" = \"Abrir\"", "Open", nullptr },                 // comment despite two quoted texts
        { "\"Open\" = \"\"", "Open", nullptr },                          // empty translation
        { "\"Open\"", "Open", nullptr },                                 // one quoted text only
        { "\"Open", "Open", nullptr },                                   // key runs to the end of the line
        { "\"\" = \"Abrir\"", "", nullptr },                             // empty key
        { "\"Open\" = \"Abrir", "Open", "Abrir" },                       // unterminated translation: rest of line
        { "junk \"Open\" junk \"Abrir\" tail", "Open", "Abrir" },        // text around the quotes is ignored
        { "\"Choose \\\"Live input\\\" first\" = \"Elija \\\"Entrada\\\"\"", "Choose \"Live input\" first",
          "Elija \"Entrada\"" },                                          // escaped quotes inside the key
        { "\"a\\nb\" = \"c\\\\d\"", "a\nb", "c\\d" },                    // \n and an escaped backslash
        { "\"x\" = \"ends \\", "x", "ends \\" },                         // a final backslash stays
        { "\"Open\" = \"Abrir\"\n\"Open\" = \"Abre\"", "Open", "Abre" }, // a later line replaces
    };
    for (const auto& c : cases)
    {
        const auto table = parse(c.text);
        const auto found = table.find(c.key);
        if (c.expected == nullptr)
            EXPECT_TRUE(found == table.end()) << c.text;
        else if (found == table.end())
            ADD_FAILURE() << "nothing stored for: " << c.text;
        else
            EXPECT_EQ(found->second, juce::String(c.expected)) << c.text;
    }
}

TEST(TranslationParser, LineEndsAndUtf8)
{
    const auto table = parse(utf8("\"A\" = \"\xc3\x81\"\r\n\"B\" = \"\xd0\x91\"\r\"C\" = \"c\"\n\n# end"));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("A"), utf8("\xc3\x81"));
    EXPECT_EQ(table.at("B"), utf8("\xd0\x91"));
    EXPECT_EQ(table.at("C"), "c");
    EXPECT_TRUE(parseTable(nullptr, 0).empty());
}

TEST(TranslationParser, ReadQuotedMovesPastClosingQuote)
{
    const juce::String line("x \"ab\\\"c\" = \"d\"");
    int position = 2;
    EXPECT_EQ(readQuoted(line, position), "ab\"c");
    EXPECT_EQ(line.substring(position), " = \"d\"");

    const juce::String open("\"abc");
    position = 0;
    EXPECT_EQ(readQuoted(open, position), "abc");
    EXPECT_EQ(position, open.length());
}

TEST_F(LanguageFixture, LookupIsExactAndFallsBackToEnglish)
{
    setLanguage("es", false);
    EXPECT_EQ(tr("Language"), "Idioma");
    EXPECT_EQ(tr("language"), "language");
    EXPECT_EQ(tr(""), "");
    EXPECT_EQ(tr("No such text anywhere"), "No such text anywhere");

    Table table { { "a", "b" } };
    EXPECT_EQ(lookup(table, "a"), "b");
    EXPECT_EQ(lookup(table, "A"), "A");
}

TEST_F(LanguageFixture, PlaceholdersAreFilledAfterTranslation)
{
    EXPECT_EQ(trFormat("Band {n}", { { "n", "3" } }), "Band 3");
    setLanguage("es", false);
    EXPECT_EQ(trFormat("Band {n}", { { "n", "3" } }), "Banda 3");
    setLanguage("ru", false);
    EXPECT_EQ(trFormat("Band {n}", { { "n", "3" } }), utf8("\xd0\x9f\xd0\xbe\xd0\xbb\xd0\xbe\xd1\x81\xd0\xb0 3"));
    setLanguage("en", false);

    EXPECT_EQ(trFormat("{a} and {b}", { { "a", "1" } }), "1 and {b}");           // unnamed stays
    EXPECT_EQ(trFormat("{a}{a}", { { "a", "<{a}>" } }), "<{a}><{a}>");           // no self-replacement
    EXPECT_EQ(trFormat("{a} {b}", { { "a", "{b}" }, { "b", "x" } }), "x x");     // later pair applies
    EXPECT_EQ(trFormat("{A}", { { "a", "1" } }), "{A}");                         // case-sensitive
}

TEST_F(LanguageFixture, LanguageListAndSelection)
{
    const auto& languages = getLanguages();
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].code, "en");
    EXPECT_EQ(languages[1].code, "ru");
    EXPECT_EQ(languages[1].name, utf8("\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"));
    EXPECT_EQ(languages[2].code, "es");
    EXPECT_EQ(languages[2].name, utf8("Espa\xc3\xb1ol"));

    setLanguage("ru", true);
    EXPECT_EQ(currentLanguageIndex.load(), 1);
    EXPECT_EQ(getCurrentLanguage().code, "ru");
    EXPECT_EQ(readSetting("language"), "ru");

    setLanguage("de", true);
    EXPECT_EQ(currentLanguageIndex.load(), 0);
    EXPECT_EQ(readSetting("language"), "en");

    setLanguage("RU", false);
    EXPECT_EQ(currentLanguageIndex.load(), 0);
    EXPECT_EQ(readSetting("language"), "en");

    // Persisting the language already current still writes it.
    writeSetting("language", "es");
    setLanguage("en", true);
    EXPECT_EQ(readSetting("language"), "en");
}

TEST(LanguageStartup, SettingWinsOverSystemLocale)
{
    struct Case
    {
        const char* setting;
        const char* system;
        const char* expected;
    };
    const Case cases[] = {
        { "ru", "es", "ru" }, { "", "es", "es" }, { "", "ES", "es" }, { "", "fr", "fr" },
        { "", "", "en" },     { "", "RU_ru", "ru" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseStartupLanguage(c.setting, c.system), juce::String(c.expected)) << c.setting << "/" << c.system;
}

TEST(LanguageStartup, LocaleVariablesGiveTheSystemCode)
{
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "es_ES.UTF-8");
    EXPECT_EQ(getSystemLanguageCode(), "es");
    {
        ScopedEnv m("LC_MESSAGES", "ru_RU.UTF-8");
        EXPECT_EQ(getSystemLanguageCode(), "ru");
        ScopedEnv a("LC_ALL", "C");
        EXPECT_EQ(getSystemLanguageCode(), "ru"); // "C" names no language
        ScopedEnv a2("LC_ALL", "fr_FR");
        EXPECT_EQ(getSystemLanguageCode(), "fr");
    }
    ScopedEnv none("LANG", nullptr);
    EXPECT_EQ(getSystemLanguageCode(), "en");
}

TEST_F(LanguageFixture, LoadLanguageTakesTheSettingOnce)
{
    ScopedEnv all("LC_ALL", "es_ES.UTF-8");
    writeSetting("language", "ru");
    const auto before = getSettingsFile().loadFileAsString();
    loadLanguage();
    EXPECT_EQ(currentLanguageIndex.load(), 1);
    EXPECT_EQ(getSettingsFile().loadFileAsString(), before);

    setLanguage("en", false);
    loadLanguage(); // only the first call in the process does anything
    EXPECT_EQ(currentLanguageIndex.load(), 0);
}

namespace
{
std::vector<int> screenCalls;
void recordScreenCall(int source) { screenCalls.push_back(source); }
} // namespace

// A switch hands the previous language to the installed screen walk; no switch, no walk.
TEST_F(LanguageFixture, SwitchCallsTheScreenRetranslationWithThePreviousLanguage)
{
    screenCalls.clear();
    setLanguage("ru", false); // nothing installed: nothing called
    setScreenRetranslation(&recordScreenCall);
    setLanguage("es", false);
    setLanguage("es", true); // already current
    setLanguage("xx", false); // unknown: English
    setScreenRetranslation(nullptr);
    setLanguage("ru", false);
    EXPECT_EQ(screenCalls, (std::vector<int> { 1, 2 }));
}

TEST_F(LanguageFixture, JucesOwnDialogTextsFollowEverySwitch)
{
    // JUCE's components read juce::translate: each switch gives it exactly the dialog's texts.
    for (const char* code : { "ru", "es", "en", "es" })
    {
        setLanguage(code, false);
        for (const auto& text : juceDialogTexts())
            EXPECT_EQ(juce::translate(text), tr(text)) << code << ": " << text;
    }
    EXPECT_NE(juce::translate("Cancel"), "Cancel");
    EXPECT_EQ(juce::translate("Language"), "Language") << "a text of DORVEN's own, not JUCE's";

    setLanguage("en", false);
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings(), nullptr);
}

TEST_F(LanguageFixture, RetranslateTextGoesBackThroughEnglish)
{
    setLanguage("ru", false);
    EXPECT_EQ(retranslateText(russianLanguage, 1), russianLanguage);
    EXPECT_EQ(retranslateText("Language", 0), russianLanguage);  // English text shown before
    EXPECT_EQ(retranslateText("", 2), "");
    EXPECT_EQ(retranslateText("free text", 2), "free text");
    setLanguage("en", false);
    EXPECT_EQ(retranslateText(russianLanguage, 1), "Language");
}

// One pass over the table: a long text costs allocations in proportion to its length (appending
// one character at a time to a juce::String measures and copies the whole string each time).
TEST(TranslationParser, ALongTextCostsLinearMemory)
{
    for (const char* piece : { "x", "\\n", "\xd0\x96" })
    {
        std::string table = "\"a\" = \"";
        while (table.size() < 64 * 1024)
            table += piece;
        table += "\"\n\"b\" = \"c\"\n";
        dorven::test::AllocationCounter counter;
        const auto parsed = parseTable(table.data(), (int) table.size());
        const auto bytes = counter.bytes();
        EXPECT_LT(bytes, 32 * table.size()) << piece << ": " << bytes << " bytes allocated for " << table.size();
        EXPECT_EQ(lookup(parsed, "b"), "c");
        EXPECT_GT(lookup(parsed, "a").length(), 20000) << piece;
    }
}
