#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

// The XML guard's scanner and its decoding of attribute values, for state/SafeXml only.
namespace dorven::xmlscan
{
using Byte = unsigned char;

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

// Scans a text of valid UTF-8 without 0 bytes against the subset isAcceptableXml describes, and
// notes every attribute value that holds a reference and is to be decoded by decodeValue (a
// value whose name came earlier in its element is left to JUCE, within a small budget), and how
// many distinct element and attribute names it met. One pass.
bool scan(const Byte* begin, const Byte* end, std::vector<ReferencedValue>& referenced, size_t& distinctNames);

// The text of a noted attribute value, its references replaced by what they stand for, as UTF-8.
void decodeValue(const Byte* p, const Byte* end, juce::MemoryOutputStream& out);
} // namespace dorven::xmlscan
