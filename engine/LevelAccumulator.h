#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace dorven
{
// Per channel (up to two), the peak, the sum of squares and the sample count of everything added
// since the reader last took them. One writer (audio thread), one reader (a meter's timer).
struct LevelAccumulator
{
    LevelAccumulator() = default;

    // Audio thread: raises the peaks and adds the block's squares and counts (first two channels).
    void add(const float* const* channels, int numChannels, int numSamples);

    struct Reading
    {
        float peak = 0.0f;       // linear
        float sumSquares = 0.0f; // linear squared
        int sampleCount = 0;     // 0 when no audio arrived since the last take
    };
    // Reader thread: exchanges the channel's peak, sum of squares and count with 0, in this order.
    Reading take(int channel);

    std::array<std::atomic<float>, 2> peak {};       // linear, per channel
    std::array<std::atomic<float>, 2> sumSquares {}; // per channel
    std::array<std::atomic<int>, 2> sampleCount {};  // per channel
    std::atomic<int> numChannels { 2 };              // channels of the last add, limited to 2

    JUCE_DECLARE_NON_COPYABLE(LevelAccumulator)
};
} // namespace dorven
