#include "engine/AudioFileChecks.h"

#include "engine/HiddenMetadata.h"
#include "engine/SignalGuards.h"

namespace dorven
{
namespace
{
bool isUncompressed(const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    return format == "WAV file" || format == "AIFF file";
}

int chunkName(const char* name)
{
    return (int) juce::ByteOrder::littleEndianInt(name);
}
} // namespace

bool isUnsafeWav(juce::InputStream& input)
{
    const auto first = input.readInt();
    if (first != chunkName("RIFF") && first != chunkName("RF64"))
        return false;
    const auto riffLength = (juce::uint32) input.readInt();
    const auto riffStart = (juce::uint64) input.getPosition();
    // JUCE's reader reads the chunks that start before the end the RIFF size gives (for RF64 the
    // size in the ds64 chunk; none without it).
    juce::uint64 riffEnd = first == chunkName("RIFF") ? riffStart + riffLength : 0;
    juce::int64 rf64DataLength = 0;
    if (input.readInt() != chunkName("WAVE"))
        return false;
    if (first == chunkName("RF64"))
    {
        // JUCE reads an RF64 file's chunks only after its ds64 chunk.
        if (input.readInt() != chunkName("ds64"))
            return false;
        const auto length = (juce::uint32) input.readInt();
        const auto chunkEnd = input.getPosition() + length + (length & 1);
        if (length >= 28)
        {
            riffEnd = riffStart + (juce::uint64) input.readInt64();
            rf64DataLength = input.readInt64();
        }
        input.setPosition(chunkEnd);
    }
    // Every chunk moves the position on by at least its 8-byte header. Chunks past the RIFF size
    // are looked at for their channel count too: a file that JUCE would stop reading before them
    // is refused at most.
    const auto total = input.getTotalLength();
    while (! input.isExhausted() && (total < 0 || input.getPosition() + 8 <= total))
    {
        const auto chunkStart = input.getPosition();
        const auto type = input.readInt();
        const auto length = (juce::uint32) input.readInt();
        const auto bodyStart = input.getPosition();
        auto chunkEnd = bodyStart + length + (length & 1);
        // An RF64 file's data chunk is as long as its ds64 chunk says.
        if (type == chunkName("data") && first == chunkName("RF64") && rf64DataLength > 0)
            chunkEnd = bodyStart + rf64DataLength + (rf64DataLength & 1);
        // A missing pad byte after the last chunk is no harm; the sample data is read by frames.
        if (type != chunkName("data") && total >= 0 && (juce::uint64) chunkStart < riffEnd
            && bodyStart + (juce::int64) length > total)
            return true;
        if (type == chunkName("fmt "))
        {
            input.skipNextBytes(2);
            // JUCE reads the count as a signed short: 0x8000 and above are huge.
            const auto channels = (unsigned) (int) input.readShort();
            if (channels > maxAudioChannels)
                return true;
        }
        if (! input.setPosition(chunkEnd))
            break;
    }
    return false;
}

namespace
{
// The format JUCE's manager opens the file with: the first one that takes its extension.
bool opensAsMp3(juce::AudioFormatManager& formats, const juce::File& file)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        if (auto* format = formats.getKnownFormat(i); format->canHandleFile(file))
            return format->getFormatName() == "MP3 file";
    return false;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> createAudioReader(juce::AudioFormatManager& formats, const juce::File& file)
{
    std::vector<juce::int64> metadata;
    {
        juce::FileInputStream stream(file);
        if (! stream.openedOk())
            return nullptr;
        juce::BufferedInputStream buffered(stream, 4096);
        if (isUnsafeWav(buffered))
            return nullptr;
        if (opensAsMp3(formats, file) && ! (buffered.setPosition(0) && startsWithConsistentMp3Frames(buffered)))
            return nullptr;
        if (buffered.setPosition(0))
            metadata = metadataChunkPlaces(buffered);
    }
    // As juce::AudioFormatManager::createReaderFor(file) does: each format that takes the file's
    // extension in turn. The WAV and AIFF readers get a buffered stream (they read their headers
    // a few bytes at a time) that hides the metadata chunks while they open the file.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat(i);
        if (! format->canHandleFile(file))
            continue;
        std::unique_ptr<juce::InputStream> in(file.createInputStream());
        if (in == nullptr)
            continue;
        MetadataHidingStream* hiding = nullptr;
        if (format->getFormatName() == "WAV file" || format->getFormatName() == "AIFF file")
        {
            auto stream = std::make_unique<MetadataHidingStream>(std::move(in), metadata);
            hiding = stream.get();
            in = std::move(stream);
        }
        if (auto* reader = format->createReaderFor(in.release(), true))
        {
            if (hiding != nullptr)
                hiding->stopHiding();
            return std::unique_ptr<juce::AudioFormatReader>(reader);
        }
    }
    return nullptr;
}

bool isReadableAudio(const juce::AudioFormatReader& reader)
{
    return reader.lengthInSamples > 0 && hasReadableLayout(reader);
}

bool hasReadableLayout(const juce::AudioFormatReader& reader)
{
    if (! isSupportedSampleRate(reader.sampleRate) || reader.numChannels < 1 || reader.numChannels > maxAudioChannels)
        return false;
    if (isUncompressed(reader))
        for (unsigned bits : { 8u, 16u, 24u, 32u, 64u })
            if (reader.bitsPerSample == bits)
                return true;
    return ! isUncompressed(reader);
}

bool isTruncatedPcm(const juce::AudioFormatReader& reader)
{
    if (! isUncompressed(reader) || reader.input == nullptr)
        return false;
    const auto totalBytes = reader.input->getTotalLength();
    if (totalBytes < 0)
        return false;
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);
    return reader.lengthInSamples * bytesPerFrame > totalBytes;
}
} // namespace dorven
