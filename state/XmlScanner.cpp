#include "state/XmlScanner.h"

#include "state/SafeXml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace dorven::xmlscan
{
namespace
{
// What the work that grows with the square of an element's size may cost in one document, a few
// milliseconds: JUCE's own decoding of attribute references, as references times value length
// (each reference copies the value decoded so far), and the putting back of decoded values, as
// the attributes walked to reach each (JUCE finds an attribute by walking its element's list).
constexpr size_t maxQuadraticWork = size_t { 1 } << 24;

// A recursive-descent-free scanner of the XML subset DORVEN's readers accept (see isAcceptableXml).
// Given a list, it notes there every attribute value that holds a reference.
class XmlScanner
{
public:
    XmlScanner(const Byte* begin, const Byte* endOfText, std::vector<ReferencedValue>& referencedValues)
        : p(begin), end(endOfText), referenced(&referencedValues)
    {
    }

    bool scan()
    {
        if (! prolog() || ! element())
            return false;
        while (depth > 0)
            if (! content())
                return false;
        return epilogue();
    }

    size_t distinctNames() const { return names.size(); }

private:
    const Byte* p;
    const Byte* end;
    std::vector<ReferencedValue>* referenced;
    int depth = 0;
    size_t elements = 0;
    struct Name
    {
        const Byte* start;
        size_t length;
        bool operator<(const Name& other) const
        {
            const int order = std::memcmp(start, other.start, std::min(length, other.length));
            return order < 0 || (order == 0 && length < other.length);
        }
        bool operator==(const Name& other) const
        {
            return length == other.length && std::memcmp(start, other.start, length) == 0;
        }
    };
    Name open[maxXmlDepth] {};
    std::vector<std::pair<Name, size_t>> attributeNames; // of the element being scanned, with their places
    std::vector<bool> repeated;                          // by place: a name that came before
    size_t quadraticWork = 0;
    // Every distinct element and attribute name, and the elements, attributes and text runs so
    // far (white space between tags is no text run: JUCE's parse drops it).
    std::unordered_set<std::string_view> names;
    size_t nodes = 0;
    bool inTextRun = false;

    bool addNode() { return ++nodes <= maxXmlNodes; }

    bool addName(const Name& n)
    {
        if (! addNode())
            return false;
        const std::string_view text(reinterpret_cast<const char*>(n.start), n.length);
        if (names.find(text) == names.end())
            names.insert(text);
        return names.size() <= maxXmlNames;
    }

    // The noted values of the element from first on are put back by name after the parse, which
    // reaches the first attribute of that name only: a value whose name came earlier in the
    // element is left to JUCE instead. False when either costs too much.
    bool settleRepeatedNames(size_t first)
    {
        if (referenced->size() == first || attributeNames.size() < 2)
            return true;
        std::sort(attributeNames.begin(), attributeNames.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second < b.second); });
        repeated.assign(attributeNames.size(), false);
        for (size_t i = 1; i < attributeNames.size(); ++i)
            if (attributeNames[i].first == attributeNames[i - 1].first)
                repeated[attributeNames[i].second] = true;
        auto kept = referenced->begin() + (std::ptrdiff_t) first;
        for (auto value = kept; value != referenced->end(); ++value)
        {
            const bool putBack = ! repeated[value->attribute];
            quadraticWork +=
                putBack ? value->attribute + 1 : value->references * (size_t) (value->valueEnd - value->valueStart);
            if (quadraticWork > maxQuadraticWork)
                return false;
            if (putBack)
                *kept++ = *value;
        }
        referenced->erase(kept, referenced->end());
        return true;
    }

    bool atEnd() const { return p >= end; }
    bool startsWith(const char* text) const
    {
        const auto n = std::strlen(text);
        return (size_t) (end - p) >= n && std::memcmp(p, text, n) == 0;
    }
    static bool isSpace(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    static bool isNameChar(Byte c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    void skipSpace()
    {
        while (! atEnd() && isSpace(*p))
            ++p;
    }

    // Moves past the next occurrence of the terminator; false when there is none.
    bool skipPast(const char* terminator)
    {
        const auto n = std::strlen(terminator);
        for (; (size_t) (end - p) >= n; ++p)
            if (std::memcmp(p, terminator, n) == 0)
            {
                p += n;
                return true;
            }
        return false;
    }

    bool name(Name& result)
    {
        if (atEnd() || ! isNameStart(*p))
            return false;
        result.start = p;
        while (! atEnd() && isNameChar(*p))
            ++p;
        result.length = (size_t) (p - result.start);
        return true;
    }

    // One reference after '&': a predefined entity or a character from U+0001 to U+10FFFF
    // (not a surrogate), closed by ';'.
    bool reference()
    {
        ++p;
        if (! atEnd() && *p == '#')
        {
            ++p;
            const bool hex = ! atEnd() && *p == 'x';
            if (hex)
                ++p;
            unsigned long value = 0;
            int digits = 0;
            for (; ! atEnd() && *p != ';'; ++p, ++digits)
            {
                const Byte c = *p;
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0 || digits >= 8)
                    return false;
                value = value * (hex ? 16u : 10u) + (unsigned long) digit;
            }
            if (atEnd() || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return false;
            ++p;
            return true;
        }
        for (const char* entity : { "lt;", "gt;", "amp;", "quot;", "apos;" })
            if (startsWith(entity))
            {
                p += std::strlen(entity);
                return true;
            }
        return false;
    }

    // Comments and processing instructions before the root.
    bool prolog()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<?"))
            {
                p += 2;
                if (! skipPast("?>"))
                    return false;
            }
            else if (startsWith("<!--"))
            {
                p += 4;
                if (! skipPast("-->"))
                    return false;
            }
            else
            {
                return ! atEnd() && *p == '<';
            }
        }
    }

    // A start tag at '<': name, quoted attributes, '>' or '/>'.
    bool element()
    {
        ++p;
        inTextRun = false;
        Name tag;
        if (! name(tag) || ! addName(tag))
            return false;
        const size_t ordinal = elements++;
        const size_t notedBefore = referenced->size();
        attributeNames.clear();
        for (;;)
        {
            const bool spaced = ! atEnd() && isSpace(*p);
            skipSpace();
            if (atEnd())
                return false;
            if (*p == '>')
            {
                ++p;
                if (depth >= maxXmlDepth || ! settleRepeatedNames(notedBefore))
                    return false;
                open[depth++] = tag;
                return true;
            }
            if (*p == '/')
            {
                ++p;
                if (atEnd() || *p != '>')
                    return false;
                ++p;
                return settleRepeatedNames(notedBefore);
            }
            Name attribute;
            if (! spaced || ! name(attribute) || ! addName(attribute))
                return false;
            attributeNames.push_back({ attribute, attributeNames.size() });
            skipSpace();
            if (atEnd() || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (atEnd() || (*p != '"' && *p != '\''))
                return false;
            const Byte quote = *p++;
            const Byte* valueStart = p;
            size_t references = 0;
            for (;;)
            {
                if (atEnd() || *p == '<')
                    return false;
                if (*p == quote)
                {
                    if (references > 0)
                        referenced->push_back({ ordinal, attribute.start, attribute.length, valueStart, p,
                                                attributeNames.size() - 1, references });
                    ++p;
                    break;
                }
                if (*p == '&')
                {
                    ++references;
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
        }
    }

    // One piece of an open element's content: text, a reference, a comment, CDATA, a child or the end tag.
    bool content()
    {
        if (atEnd())
            return false;
        if (*p == '&' || (*p != '<' && ! isSpace(*p)) || startsWith("<![CDATA["))
        {
            if (! inTextRun && ! addNode())
                return false;
            inTextRun = true;
        }
        if (*p == '&')
            return reference();
        if (*p != '<')
        {
            ++p;
            return true;
        }
        if (startsWith("</"))
        {
            inTextRun = false;
            p += 2;
            Name tag;
            if (! name(tag))
                return false;
            const auto& expected = open[depth - 1];
            if (tag.length != expected.length || std::memcmp(tag.start, expected.start, tag.length) != 0)
                return false;
            skipSpace();
            if (atEnd() || *p != '>')
                return false;
            ++p;
            --depth;
            return true;
        }
        if (startsWith("<!--"))
        {
            inTextRun = false;
            p += 4;
            return skipPast("-->");
        }
        if (startsWith("<![CDATA["))
        {
            p += 9;
            return skipPast("]]>");
        }
        if (startsWith("<!") || startsWith("<?"))
            return false;
        return element();
    }

    bool epilogue()
    {
        for (;;)
        {
            skipSpace();
            if (atEnd())
                return true;
            if (! startsWith("<!--"))
                return false;
            p += 4;
            if (! skipPast("-->"))
                return false;
        }
    }
};
} // namespace

bool scan(const Byte* begin, const Byte* end, std::vector<ReferencedValue>& referenced, size_t& distinctNames)
{
    XmlScanner scanner(begin, end, referenced);
    const bool accepted = scanner.scan();
    distinctNames = scanner.distinctNames();
    return accepted;
}

void decodeValue(const Byte* p, const Byte* end, juce::MemoryOutputStream& out)
{
    while (p < end)
    {
        const Byte* run = p;
        while (p < end && *p != '&')
            ++p;
        out.write(run, (size_t) (p - run));
        if (p >= end)
            return;
        ++p;
        const Byte* semicolon = static_cast<const Byte*>(std::memchr(p, ';', (size_t) (end - p)));
        if (*p == '#')
        {
            const bool hex = p[1] == 'x';
            const auto code = std::strtoul(reinterpret_cast<const char*>(p + (hex ? 2 : 1)), nullptr, hex ? 16 : 10);
            char utf8[8] = {};
            juce::CharPointer_UTF8 writer(utf8);
            writer.write((juce::juce_wchar) code);
            out.write(utf8, (size_t) (writer.getAddress() - utf8));
        }
        else
        {
            static constexpr std::pair<const char*, char> entities[] = {
                { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }
            };
            for (const auto& [name, character] : entities)
                if ((size_t) (semicolon - p) == std::strlen(name) && std::memcmp(p, name, (size_t) (semicolon - p)) == 0)
                    out.writeByte(character);
        }
        p = semicolon + 1;
    }
}
} // namespace dorven::xmlscan
