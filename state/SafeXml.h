#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace dorven
{
// The largest text any of DORVEN's XML readers accepts (a 24-band preset is about 10 KB, a state
// about 40 KB, a very long favourites list a few MB).
inline constexpr size_t maxXmlTextBytes = 16u * 1024u * 1024u;
// The deepest element nesting accepted (DORVEN's own files nest three levels).
inline constexpr int maxXmlDepth = 16;
// The most distinct element and attribute names a document may hold (a state has about 40, a
// preset about 30; the "UI" tree of a state keeps at most 256 properties).
inline constexpr size_t maxXmlNames = 1024;
// The most elements, attributes and text runs a document may hold (the longest favourites list
// that fits maxXmlTextBytes, about 490000 entries, takes two per entry; a state about 1500).
inline constexpr size_t maxXmlNodes = size_t { 1 } << 20;

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF. A 0 byte is valid here. One pass, any thread.
bool isValidUtf8(const char* bytes, size_t size);

// The text of UTF-8 bytes with every 0 byte and every byte that starts no valid sequence read as
// U+FFFD, so that neither a stray byte nor a cut sequence at the end reads past the input or drops
// what follows.
juce::String stringFromUtf8Lossy(const char* bytes, size_t size);

// True when the bytes are a complete XML document that JUCE's parser can take safely: valid UTF-8
// without 0 bytes, at most maxXmlTextBytes, a prolog of white space, comments and processing
// instructions, then one root element that is closed, with tags closed in order, quoted
// attributes, complete references to the five predefined entities or to characters, at most
// maxXmlDepth levels, and after it only white space and comments. A document type, an entity
// declaration or a processing instruction after the prolog is refused, and so is a document whose
// repeated attribute names (which XML forbids, JUCE takes) hold so many references that JUCE's
// decoding of them would take more than a few milliseconds (see parseXmlSafely). So that JUCE's
// parse of any document taken costs well under a second, one with more than maxXmlNames distinct
// element and attribute names (JUCE pools every name process-wide, each new one costing a move of
// all the others) or more than maxXmlNodes elements, attributes and text runs is refused too.
// One linear pass.
bool isAcceptableXml(const char* bytes, size_t size);

// JUCE's parse of the bytes, or null when isAcceptableXml refuses them. Attribute values that hold
// references are decoded here rather than by JUCE, whose decoding is quadratic in a value's
// length, so that the whole parse is linear in the input; the tree is the one JUCE gives. (A value
// whose name came earlier in its element is left to JUCE, within a small budget.) Any thread.
std::unique_ptr<juce::XmlElement> parseXmlSafely(const char* bytes, size_t size);
// The same for a string's UTF-8 bytes (up to its terminating 0).
std::unique_ptr<juce::XmlElement> parseXmlSafely(const juce::String& text);

// The bytes of a regular file (a link to one counts), read without blocking on anything else; a
// leading UTF-8 byte order mark is dropped. False for pipes, devices, sockets, folders, files
// larger than maxBytes, and read errors. Any thread.
bool readRegularFile(const juce::File& file, juce::MemoryBlock& bytes, size_t maxBytes = maxXmlTextBytes);

// True when the path names a regular file (following links).
bool isRegularFile(const juce::File& file);

// A regular file parsed through parseXmlSafely; null when it cannot be read or is refused.
std::unique_ptr<juce::XmlElement> parseXmlFileSafely(const juce::File& file);
} // namespace dorven
