/*
 * Averages each block of channels to mono straight into the tap's ring, and copies samples out
 * again on the reader's side. Both directions ask the fifo for up to two runs of slots, touch only
 * those, then report the same count back, so the finish call has to come after the copying. The
 * channel count only picks the loop: one channel is copied, two go through meanOfTwo, more are
 * summed sample by sample.
 */
#include "engine/AudioTap.h"

#include "engine/MeterKernels.h"

#include <algorithm>

namespace dorven
{
AudioTap::AudioTap() : buffer((size_t) capacity, 0.0f) {}

void AudioTap::pushMono(const float* const* channels, int numChannels, int numSamples)
{
    if (numChannels <= 0 || numSamples <= 0 || ! enabled.load(std::memory_order_relaxed))
        return;

    // The guard above keeps a count of 0 away from this division.
    const float scale = 1.0f / (float) numChannels;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite(numSamples, start1, size1, start2, size2);

    auto meanAt = [channels, numChannels, scale](int i)
    {
        float sum = channels[0][i];
        for (int c = 1; c < numChannels; ++c)
            sum += channels[c][i];
        return sum * scale;
    };

    float* out = buffer.data();
    if (numChannels == 1)
    {
        std::copy(channels[0], channels[0] + size1, out + start1);
        std::copy(channels[0] + size1, channels[0] + size1 + size2, out + start2);
    }
    else if (numChannels == 2)
    {
        meanOfTwo(channels[0], channels[1], out + start1, size1, scale);
        meanOfTwo(channels[0] + size1, channels[1] + size1, out + start2, size2, scale);
    }
    else
    {
        for (int i = 0; i < size1; ++i)
            out[start1 + i] = meanAt(i);
        // The second run continues where the first ended: with size1 = 100, input sample 100 lands
        // at start2 + 0.
        for (int i = size1; i < size1 + size2; ++i)
            out[start2 + i - size1] = meanAt(i);
    }

    // Publishes the samples; what did not fit is dropped.
    fifo.finishedWrite(size1 + size2);
}

int readFromTap(AudioTap& tap, float* destination, int maxSamples)
{
    if (maxSamples <= 0)
        return 0;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    tap.fifo.prepareToRead(juce::jmin(maxSamples, tap.fifo.getNumReady()), start1, size1, start2, size2);
    const float* source = tap.buffer.data();
    std::copy(source + start1, source + start1 + size1, destination);
    std::copy(source + start2, source + start2 + size2, destination + size1);
    tap.fifo.finishedRead(size1 + size2);
    return size1 + size2;
}
} // namespace dorven
