#include "state/SafeXml.h"

#include "state/XmlScanner.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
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
bool scanXml(const char* bytes, size_t size, std::vector<xmlscan::ReferencedValue>& referenced, size_t& names)
{
    names = 0;
    if (bytes == nullptr || size == 0 || size > maxXmlTextBytes)
        return false;
    if (std::memchr(bytes, 0, size) != nullptr || ! isValidUtf8(bytes, size))
        return false;
    const auto* begin = reinterpret_cast<const Byte*>(bytes);
    return xmlscan::scan(begin, begin + size, referenced, names);
}

// JUCE keeps every element and attribute name in one sorted array for the whole process (its
// string pool), where each name new to it moves every name after it, and frees the names no
// longer used only every 30 s. So once the documents parsed since the last collection held this
// many names, the pool is collected before the next parse: it then holds the names in use and at
// most these, and a folder of files full of names costs each name a move of those alone.
constexpr size_t namesBetweenCollections = 4 * maxXmlNames;
std::atomic<size_t> namesSinceCollection { 0 };

void collectNamesWhenDue(size_t names)
{
    if (namesSinceCollection.fetch_add(names, std::memory_order_relaxed) + names > namesBetweenCollections)
    {
        namesSinceCollection.store(0, std::memory_order_relaxed);
        juce::StringPool::getGlobalPool().garbageCollect();
    }
}
} // namespace

bool isAcceptableXml(const char* bytes, size_t size)
{
    std::vector<xmlscan::ReferencedValue> referenced;
    size_t names = 0;
    return scanXml(bytes, size, referenced, names);
}

std::unique_ptr<juce::XmlElement> parseXmlSafely(const char* bytes, size_t size)
{
    std::vector<xmlscan::ReferencedValue> referenced;
    size_t names = 0;
    if (! scanXml(bytes, size, referenced, names))
        return nullptr;
    collectNamesWhenDue(names);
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

    // The elements in document order (text elements are not elements of the scan). Each name is
    // made an identifier once: that looks it up in JUCE's pool of names under its lock.
    size_t ordinal = 0;
    auto next = referenced.cbegin();
    juce::MemoryOutputStream decoded;
    std::unordered_map<std::string_view, juce::Identifier> identifiers;
    std::function<void(juce::XmlElement&)> visit = [&](juce::XmlElement& element) {
        for (; next != referenced.cend() && next->element == ordinal; ++next)
        {
            decoded.reset();
            xmlscan::decodeValue(next->valueStart, next->valueEnd, decoded);
            const std::string_view name(reinterpret_cast<const char*>(next->nameStart), next->nameLength);
            auto identifier = identifiers.find(name);
            if (identifier == identifiers.end())
                identifier = identifiers.emplace(name, juce::String::fromUTF8(name.data(), (int) name.size())).first;
            element.setAttribute(identifier->second, decoded.toUTF8());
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
