/*
 * Feeds a reader's samples out block by block, straight through or wrapping at the end. The
 * position runs on past the end while not looping and is reduced modulo the length when looping,
 * so the switch may flip at any position. The length fixed at opening is the divisor for each
 * wrap.
 */
#include "standalone/FileReaderSource.h"

namespace dorven
{
// The length is read through the member because the parameter is already moved from; this needs
// reader declared before length.
FileReaderSource::FileReaderSource(std::unique_ptr<juce::AudioFormatReader> fileReader)
    : reader(std::move(fileReader)), length(juce::jmax<juce::int64>(1, reader->lengthInSamples))
{
}

void FileReaderSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    if (info.numSamples <= 0)
        return;
    const auto start = next.load(std::memory_order_relaxed);
    if (! isLooping())
    {
        reader->read(info.buffer, info.startSample, info.numSamples, start, true, true);
        next.store(start + info.numSamples, std::memory_order_relaxed);
        return;
    }
    // Looping: as many passes over the file as the block needs (a file may be shorter than a block).
    auto position = start % length;
    // With length 1000 and position 900, a block of 512 reads 100 samples, then 412 from 0, and
    // leaves the position at 412.
    for (int done = 0; done < info.numSamples;)
    {
        const int count = (int) juce::jmin<juce::int64>(info.numSamples - done, length - position);
        reader->read(info.buffer, info.startSample + done, count, position, true, true);
        done += count;
        position = (position + count) % length;
    }
    next.store(position, std::memory_order_relaxed);
}

juce::int64 FileReaderSource::getNextReadPosition() const
{
    const auto position = next.load(std::memory_order_relaxed);
    return isLooping() ? position % length : position;
}
} // namespace dorven
