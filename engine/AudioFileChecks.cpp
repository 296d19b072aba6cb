#include "engine/AudioFileChecks.h"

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
} // namespace

bool isReadableAudio(const juce::AudioFormatReader& reader)
{
    if (! isSupportedSampleRate(reader.sampleRate) || reader.lengthInSamples <= 0 || reader.numChannels < 1
        || reader.numChannels > 64)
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
