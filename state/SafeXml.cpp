#include "state/SafeXml.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorven
{
namespace
{
using Byte = unsigned char;

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when none starts there.
size_t sequenceLength(const Byte* p, const Byte* end)
{
    const Byte b = *p;
    if (b < 0x80)
        return 1;
    const auto remaining = (size_t) (end - p);
    const auto continuation = [&](size_t i, Byte lo = 0x80, Byte hi = 0xbf)
    { return i < remaining && p[i] >= lo && p[i] <= hi; };
    if (b >= 0xc2 && b <= 0xdf)
        return continuation(1) ? 2 : 0;
    if (b >= 0xe0 && b <= 0xef)
    {
        const Byte lo = b == 0xe0 ? 0xa0 : 0x80, hi = b == 0xed ? 0x9f : 0xbf;
        return continuation(1, lo, hi) && continuation(2) ? 3 : 0;
    }
    if (b >= 0xf0 && b <= 0xf4)
    {
        const Byte lo = b == 0xf0 ? 0x90 : 0x80, hi = b == 0xf4 ? 0x8f : 0xbf;
        return continuation(1, lo, hi) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// An attribute value that holds references, by the number of its element in document order
// (the root is 0) and its place in the text, without the quotes.
struct ReferencedValue
{
    size_t element;
    const Byte* nameStart;
    size_t nameLength;
    const Byte* valueStart;
    const Byte* valueEnd;
    size_t attribute;  // its place among the element's attributes
    size_t references;
};

// What JUCE's own decoding of attribute references may cost in one document, as references times
// value length (each reference copies the value decoded so far): a few milliseconds.
constexpr size_t maxQuadraticDecoding = size_t { 1 } << 24;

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
    size_t quadraticDecoding = 0;

    // The noted values of the element from first on are put back by name after the parse, which
    // reaches the first attribute of that name only: a value whose name came earlier in the
    // element is left to JUCE instead, as long as that costs little. False when it costs too much.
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
            if (! repeated[value->attribute])
            {
                *kept++ = *value;
                continue;
            }
            quadraticDecoding += value->references * (size_t) (value->valueEnd - value->valueStart);
            if (quadraticDecoding > maxQuadraticDecoding)
                return false;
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
        Name tag;
        if (! name(tag))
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
            if (! spaced || ! name(attribute))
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
        if (*p == '&')
            return reference();
        if (*p != '<')
        {
            ++p;
            return true;
        }
        if (startsWith("</"))
        {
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
// The text of an attribute value that passed the scan, its references replaced by what they
// stand for, as UTF-8.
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
} // namespace

bool isValidUtf8(const char* bytes, size_t size)
{
    const auto* p = reinterpret_cast<const Byte*>(bytes);
    const auto* end = p + size;
    while (p < end)
    {
        if (*p < 0x80)
        {
            ++p;
            continue;
        }
        const auto n = sequenceLength(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

juce::String stringFromUtf8Lossy(const char* bytes, size_t size)
{
    const auto* p = reinterpret_cast<const Byte*>(bytes);
    const auto* end = p + size;
    juce::MemoryOutputStream out(size + 1);
    while (p < end)
    {
        const auto n = *p == 0 ? 0 : sequenceLength(p, end);
        if (n == 0)
        {
            out.write("\xef\xbf\xbd", 3);
            ++p;
            continue;
        }
        out.write(p, n);
        p += n;
    }
    return out.toUTF8();
}

namespace
{
bool scanXml(const char* bytes, size_t size, std::vector<ReferencedValue>& referenced)
{
    if (bytes == nullptr || size == 0 || size > maxXmlTextBytes)
        return false;
    if (std::memchr(bytes, 0, size) != nullptr || ! isValidUtf8(bytes, size))
        return false;
    const auto* begin = reinterpret_cast<const Byte*>(bytes);
    return XmlScanner(begin, begin + size, referenced).scan();
}
} // namespace

bool isAcceptableXml(const char* bytes, size_t size)
{
    std::vector<ReferencedValue> referenced;
    return scanXml(bytes, size, referenced);
}

std::unique_ptr<juce::XmlElement> parseXmlSafely(const char* bytes, size_t size)
{
    std::vector<ReferencedValue> referenced;
    if (! scanXml(bytes, size, referenced))
        return nullptr;
    const auto* begin = reinterpret_cast<const Byte*>(bytes);
    if (referenced.empty())
        return juce::parseXML(juce::String::fromUTF8(bytes, (int) size));

    // JUCE decodes a reference in an attribute by appending to the value one character at a time,
    // each append copying the whole value: quadratic in its length. So these values go to JUCE
    // empty, are decoded here in one pass each, and are put back into the parsed tree.
    juce::MemoryOutputStream text(size);
    const Byte* copied = begin;
    for (const auto& value : referenced)
    {
        text.write(copied, (size_t) (value.valueStart - copied));
        copied = value.valueEnd;
    }
    text.write(copied, (size_t) (begin + size - copied));
    auto root = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(text.getData()), (int) text.getDataSize()));
    if (root == nullptr)
        return nullptr;

    // The elements in document order (text elements are not elements of the scan).
    size_t ordinal = 0;
    auto next = referenced.cbegin();
    juce::MemoryOutputStream decoded;
    std::function<void(juce::XmlElement&)> visit = [&](juce::XmlElement& element) {
        for (; next != referenced.cend() && next->element == ordinal; ++next)
        {
            decoded.reset();
            decodeValue(next->valueStart, next->valueEnd, decoded);
            element.setAttribute(juce::String::fromUTF8(reinterpret_cast<const char*>(next->nameStart), (int) next->nameLength),
                                 decoded.toUTF8());
        }
        ++ordinal;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                visit(*child);
    };
    visit(*root);
    return next == referenced.cend() ? std::move(root) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely(const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    return parseXmlSafely(raw, std::strlen(raw));
}

bool isRegularFile(const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty() && ::stat(file.getFullPathName().toRawUTF8(), &info) == 0
           && S_ISREG(info.st_mode);
}

bool readRegularFile(const juce::File& file, juce::MemoryBlock& bytes, size_t maxBytes)
{
    bytes.reset();
    // Checked before opening, so that no device is opened, and again on the descriptor, in case
    // the path changed in between; O_NONBLOCK keeps a pipe that slipped through from blocking.
    if (! isRegularFile(file))
        return false;
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0
              && (unsigned long long) info.st_size <= (unsigned long long) maxBytes;
    if (ok)
    {
        // Read to the end even if the file grew since fstat, but never past maxBytes.
        juce::MemoryOutputStream out(bytes, false);
        char chunk[65536];
        for (;;)
        {
            const auto got = ::read(fd, chunk, sizeof(chunk));
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (got == 0)
                break;
            if (out.getDataSize() + (size_t) got > maxBytes)
            {
                ok = false;
                break;
            }
            out.write(chunk, (size_t) got);
        }
    }
    ::close(fd);
    if (! ok)
    {
        bytes.reset();
        return false;
    }
    if (bytes.getSize() >= 3 && std::memcmp(bytes.getData(), "\xef\xbb\xbf", 3) == 0)
        bytes.removeSection(0, 3);
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlFileSafely(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readRegularFile(file, bytes))
        return nullptr;
    return parseXmlSafely(static_cast<const char*>(bytes.getData()), bytes.getSize());
}
} // namespace dorven
