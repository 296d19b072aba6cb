#include "engine/HiddenMetadata.h"

#include <algorithm>
#include <initializer_list>

namespace dorven
{
namespace
{
int chunkName(const char* name)
{
    return (int) juce::ByteOrder::littleEndianInt(name);
}

bool isOneOf(int type, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [type](const char* name) { return type == chunkName(name); });
}

// What JUCE's WAV reader reads into its metadata; a chunk of no length is left to it (it reads
// nothing from such a chunk, and would stop at it as an unknown one).
bool isWavMetadata(int type, juce::uint32 length)
{
    return length > 0
           && isOneOf(type, { "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" });
}

bool isAiffMetadata(int type)
{
    return isOneOf(type, { "MARK", "COMT", "INST", "basc", "cate" });
}

// The chunks after "WAVE", as JUCE's reader steps through them: from the RIFF size's end (for RF64
// the size in its ds64 chunk, whose data size is the data chunk's), each chunk padded to even.
void wavPlaces(juce::InputStream& input, bool rf64, std::vector<juce::int64>& places)
{
    juce::uint64 end = 0;
    if (rf64)
    {
        input.skipNextBytes(4);
    }
    else
    {
        const auto riffLength = (juce::uint32) input.readInt();
        end = riffLength + (juce::uint64) input.getPosition();
    }
    const auto riffStart = input.getPosition();
    if (input.readInt() != chunkName("WAVE"))
        return;
    juce::int64 rf64DataLength = 0;
    if (rf64)
    {
        if (input.readInt() != chunkName("ds64"))
            return;
        const auto length = (juce::uint32) input.readInt();
        if (length < 28)
            return;
        const auto chunkEnd = input.getPosition() + length + (length & 1);
        end = (juce::uint64) input.readInt64() + (juce::uint64) riffStart;
        rf64DataLength = input.readInt64();
        input.setPosition(chunkEnd);
    }
    while ((juce::uint64) input.getPosition() < end && ! input.isExhausted())
    {
        const auto place = input.getPosition();
        const auto type = input.readInt();
        const auto length = (juce::uint32) input.readInt();
        auto chunkEnd = input.getPosition() + length + (length & 1);
        if (type == chunkName("data") && rf64 && rf64DataLength > 0)
            chunkEnd = input.getPosition() + rf64DataLength + (rf64DataLength & 1);
        if (isWavMetadata(type, length))
            places.push_back(place);
        if (! input.setPosition(chunkEnd))
            return;
    }
}

// The chunks after "AIFF" or "AIFC" up to the FORM size's end, each padded to an even place.
void aiffPlaces(juce::InputStream& input, std::vector<juce::int64>& places)
{
    const auto formLength = input.readIntBigEndian();
    const auto end = input.getPosition() + formLength;
    const auto form = input.readInt();
    if (form != chunkName("AIFF") && form != chunkName("AIFC"))
        return;
    while (input.getPosition() < end && ! input.isExhausted())
    {
        const auto place = input.getPosition();
        const auto type = input.readInt();
        const auto length = (juce::uint32) input.readIntBigEndian();
        const auto chunkEnd = input.getPosition() + length;
        if (isAiffMetadata(type))
            places.push_back(place);
        if (! input.setPosition(chunkEnd + (chunkEnd & 1)))
            return;
    }
}
} // namespace

std::vector<juce::int64> metadataChunkPlaces(juce::InputStream& input)
{
    std::vector<juce::int64> places;
    const auto first = input.readInt();
    if (first == chunkName("RIFF") || first == chunkName("RF64"))
        wavPlaces(input, first == chunkName("RF64"), places);
    else if (first == chunkName("FORM"))
        aiffPlaces(input, places);
    return places;
}

MetadataHidingStream::MetadataHidingStream(std::unique_ptr<juce::InputStream> source,
                                           std::vector<juce::int64> placesToHide)
    : buffered(source.release(), 32768, true), places(std::move(placesToHide))
{}

int MetadataHidingStream::read(void* destination, int maxBytes)
{
    const auto start = buffered.getPosition();
    const int got = buffered.read(destination, maxBytes);
    if (got <= 0 || places.empty())
        return got;
    // Every place whose four type bytes overlap what was read.
    auto* bytes = static_cast<char*>(destination);
    for (auto place = std::lower_bound(places.begin(), places.end(), start - 3);
         place != places.end() && *place < start + got; ++place)
        for (int k = 0; k < 4; ++k)
            if (const auto at = *place + k; at >= start && at < start + got)
                bytes[at - start] = "JUNK"[k];
    return got;
}
} // namespace dorven
