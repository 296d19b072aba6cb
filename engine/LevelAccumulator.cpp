/*
 * Collects block levels on one thread and hands them to another without a lock: peaks, sums and
 * counts change only by atomic read-modify-write steps, so when a take empties a value between
 * add's load and its exchange, the exchange retries from the emptied value.
 */
#include "engine/LevelAccumulator.h"

#include "engine/MeterKernels.h"

#include <cmath>

namespace dorven
{
void LevelAccumulator::add(const float* const* channels, int channelCount, int numSamples)
{
    const int m = juce::jmin(channelCount, 2);
    for (int c = 0; c < m; ++c)
    {
        float blockPeak = 0.0f;
        double blockSum = 0.0;
        peakAndSumOfSquares(channels[c], numSamples, blockPeak, blockSum);

        const float newPeak = blockPeak;
        float stored = peak[(size_t) c].load(std::memory_order_relaxed);
        // A failed exchange reloads stored, so the loop ends once the stored peak is high enough:
        // with 0.5 stored, a block peak of 0.3 writes nothing.
        while (stored < newPeak
               && ! peak[(size_t) c].compare_exchange_weak(stored, newPeak, std::memory_order_relaxed))
        {
        }

        const float addSum = (float) blockSum;
        float sum = sumSquares[(size_t) c].load(std::memory_order_relaxed);
        while (! sumSquares[(size_t) c].compare_exchange_weak(sum, sum + addSum, std::memory_order_relaxed))
        {
        }

        sampleCount[(size_t) c].fetch_add(juce::jmax(0, numSamples), std::memory_order_relaxed);
    }
    numChannels.store(m, std::memory_order_relaxed);
}

LevelAccumulator::Reading LevelAccumulator::take(int channel)
{
    Reading r;
    // A channel other than 0 or 1 gives an all-zero reading and empties nothing.
    if (channel < 0 || channel > 1)
        return r;
    r.peak = peak[(size_t) channel].exchange(0.0f, std::memory_order_relaxed);
    r.sumSquares = sumSquares[(size_t) channel].exchange(0.0f, std::memory_order_relaxed);
    r.sampleCount = sampleCount[(size_t) channel].exchange(0, std::memory_order_relaxed);
    return r;
}
} // namespace dorven
