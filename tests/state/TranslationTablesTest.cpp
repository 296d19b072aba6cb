#include <gtest/gtest.h>

#include "state/Translations.h"
#include "support/TestSupport.h"

#include "DorvenBinaryData.h"

#include <set>

using namespace dorven::i18n;
using dorven::test::programSources;
using dorven::test::sourceRoot;

namespace
{
Table resourceTable(const char* name)
{
    int size = 0;
    const char* data = DorvenBinaryData::getNamedResource(name, size);
    EXPECT_NE(data, nullptr) << name;
    return parseTable(data, size);
}

std::set<juce::String> placeholders(const juce::String& text)
{
    std::set<juce::String> found;
    for (int at = text.indexOfChar('{'); at >= 0; at = text.indexOfChar(at + 1, '{'))
    {
        const int end = text.indexOfChar(at, '}');
        if (end < 0)
            break;
        const auto inner = text.substring(at + 1, end);
        if (inner.isNotEmpty() && inner.containsOnly("abcdefghijklmnopqrstuvwxyz"))
            found.insert(inner);
    }
    return found;
}

juce::String joined(const std::set<juce::String>& items)
{
    juce::StringArray list;
    for (const auto& item : items)
        list.add(item);
    return list.joinIntoString(",");
}

// A small C++ lexer: finds identifiers tr / trFormat (and englishText, which marks the texts the
// engine hands out in English for the interface to translate) followed by "(" and one or more
// adjacent string literals, skipping comments and character literals; returns the decoded literals.
struct LiteralScanner
{
    explicit LiteralScanner(const juce::MemoryBlock& bytes)
        : text(static_cast<const char*>(bytes.getData())), size(bytes.getSize())
    {
    }

    std::vector<juce::String> run()
    {
        std::vector<juce::String> found;
        std::string lastIdentifier;
        bool afterParen = false;
        std::string pending;
        bool havePending = false;

        auto flush = [&] {
            if (havePending)
                found.push_back(juce::String::fromUTF8(pending.data(), (int) pending.size()));
            havePending = false;
            pending.clear();
        };

        while (pos < size)
        {
            const char c = text[pos];
            if (c == '/' && peek(1) == '/')
            {
                while (pos < size && text[pos] != '\n')
                    ++pos;
                continue;
            }
            if (c == '/' && peek(1) == '*')
            {
                pos += 2;
                while (pos + 1 < size && ! (text[pos] == '*' && text[pos + 1] == '/'))
                    ++pos;
                pos += 2;
                continue;
            }
            if (std::isspace((unsigned char) c))
            {
                ++pos;
                continue;
            }
            if (c == '"')
            {
                auto literal = readString();
                if (afterParen || havePending)
                {
                    pending += literal;
                    havePending = true;
                }
                afterParen = false;
                lastIdentifier.clear();
                continue;
            }
            flush();
            if (c == '\'')
            {
                ++pos;
                while (pos < size && text[pos] != '\'')
                    pos += text[pos] == '\\' ? 2 : 1;
                ++pos;
                afterParen = false;
                lastIdentifier.clear();
                continue;
            }
            if (std::isalpha((unsigned char) c) || c == '_')
            {
                const size_t start = pos;
                while (pos < size && (std::isalnum((unsigned char) text[pos]) || text[pos] == '_'))
                    ++pos;
                std::string identifier(text + start, pos - start);
                // Raw and prefixed literals are not used for texts; step over a u8/L/R prefix only.
                afterParen = false;
                lastIdentifier = identifier;
                continue;
            }
            afterParen = c == '('
                         && (lastIdentifier == "tr" || lastIdentifier == "trFormat" || lastIdentifier == "englishText");
            lastIdentifier.clear();
            ++pos;
        }
        flush();
        return found;
    }

private:
    char peek(size_t ahead) const { return pos + ahead < size ? text[pos + ahead] : 0; }

    std::string readString()
    {
        std::string out;
        ++pos;
        while (pos < size && text[pos] != '"')
        {
            char c = text[pos++];
            if (c != '\\' || pos >= size)
            {
                out += c;
                continue;
            }
            const char e = text[pos++];
            switch (e)
            {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                case 'x':
                {
                    int value = 0;
                    while (pos < size && std::isxdigit((unsigned char) text[pos]))
                        value = value * 16 + juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar) text[pos++]);
                    out += (char) value;
                    break;
                }
                default: out += e; break;
            }
        }
        ++pos;
        return out;
    }

    const char* text;
    size_t size;
    size_t pos = 0;
};

struct SourceLiteral
{
    juce::String text;
    juce::String where;
};

std::vector<SourceLiteral> sourceLiterals()
{
    std::vector<SourceLiteral> all;
    const auto root = sourceRoot();
    for (const auto& file : programSources())
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        for (auto& literal : LiteralScanner(bytes).run())
            all.push_back({ literal, file.getRelativePathFrom(root) });
    }
    return all;
}
} // namespace

TEST(TranslationTables, InterfaceTablesHoldTheSameKeys)
{
    const auto es = resourceTable("es_txt");
    const auto ru = resourceTable("ru_txt");
    EXPECT_FALSE(es.empty());
    for (const auto& [key, value] : es)
        EXPECT_TRUE(ru.count(key)) << "missing in ru.txt: " << key;
    for (const auto& [key, value] : ru)
        EXPECT_TRUE(es.count(key)) << "missing in es.txt: " << key;
}

TEST(TranslationTables, DescriptionTablesAreSeparateFromInterfaceTables)
{
    const auto es = resourceTable("es_txt");
    const auto ru = resourceTable("ru_txt");
    const auto pes = resourceTable("presets_es_txt");
    const auto pru = resourceTable("presets_ru_txt");
    EXPECT_EQ(pes.size(), pru.size());
    for (const auto& [key, value] : pes)
    {
        EXPECT_TRUE(pru.count(key)) << "missing in presets_ru.txt: " << key;
        EXPECT_FALSE(es.count(key) || ru.count(key)) << "in an interface table too: " << key;
    }
}

TEST(TranslationTables, EveryTranslationKeepsItsPlaceholders)
{
    for (const int index : { 1, 2 })
        for (const auto& [key, value] : getTables()[(size_t) index])
            EXPECT_EQ(joined(placeholders(key)), joined(placeholders(value)))
                << "table " << index << ": " << key << " -> " << value;
}

TEST(TranslationTables, NoTwoKeysShareATranslation)
{
    for (const int index : { 1, 2 })
    {
        std::map<juce::String, juce::String> seen;
        for (const auto& [key, value] : getTables()[(size_t) index])
        {
            const auto [it, fresh] = seen.emplace(value, key);
            EXPECT_TRUE(fresh) << "table " << index << ": \"" << key << "\" and \"" << it->second
                               << "\" both translate as \"" << value << "\"";
        }
        EXPECT_EQ(getTables()[(size_t) index + 2].size(), getTables()[(size_t) index].size());
    }
}

TEST(TranslationTables, EverySourceTextHasBothTranslations)
{
    ASSERT_TRUE(sourceRoot().isDirectory()) << "source folder not found above the test executable";
    const auto literals = sourceLiterals();
    EXPECT_GT(literals.size(), 0u);

    const std::pair<const char*, Table> interfaceTables[] = { { "ru.txt", resourceTable("ru_txt") },
                                                              { "es.txt", resourceTable("es_txt") } };
    juce::StringArray missing;
    for (const auto& literal : literals)
    {
        for (const auto& [file, table] : interfaceTables)
        {
            const auto found = table.find(literal.text);
            if (found == table.end())
                missing.addIfNotAlreadyThere(juce::String(file) + " lacks: \"" + literal.text.replace("\n", "\\n") + "\"  ("
                                             + literal.where + ")");
            else if (joined(placeholders(found->second)) != joined(placeholders(literal.text)))
                missing.addIfNotAlreadyThere(juce::String(file) + " placeholders differ: \"" + literal.text + "\"");
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts need translations:\n"
                                   << missing.joinIntoString("\n");
}

TEST(TranslationTables, ScannerFindsLiteralsPassedToTrAndMarkedEnglish)
{
    const char* source = R"src(
        label.setText(i18n::tr("Open"), juce::dontSendNotification);
        auto s = dorven::i18n::trFormat ( "Band {n}" , { { "n", juce::String(3) } });
        auto joined = tr("Line one\n"
                         "line two \"quoted\"");
        // tr("in a comment") is not a call
        /* nor tr("in a block comment") */
        auto other = xtr("not ours") + tr(someVariable) + str("nope");
        const char c = '"'; auto after = tr("after a quote character");
        return englishText("Could not read {file}");
    )src";
    juce::MemoryBlock bytes(source, std::strlen(source));
    std::vector<juce::String> found;
    for (auto& text : LiteralScanner(bytes).run())
        found.push_back(text);
    const std::vector<juce::String> expected { "Open", "Band {n}", "Line one\nline two \"quoted\"",
                                               "after a quote character", "Could not read {file}" };
    EXPECT_EQ(found, expected);
}
