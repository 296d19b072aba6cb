// Nanoseconds per stereo frame of the loudness meter at 48 kHz in 512-frame blocks.
#include <benchmark/benchmark.h>

#include "FrameTime.h"

#include "engine/LoudnessMeter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double loudnessRate = 48000.0;
constexpr int loudnessBlock = 512;
constexpr int loudnessSignalLength = 1 << 16;

void loudnessMeter(benchmark::State& state)
{
    std::vector<float> left((size_t) loudnessSignalLength), right((size_t) loudnessSignalLength);
    std::uint32_t seed = 987654321u;
    for (int i = 0; i < loudnessSignalLength; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed, divided by 2^23 and less 1, lie from -1 up to just below 1;
        // scaled, the noise stays within 0.1. Both channels share it, and their different sines
        // keep them from being identical.
        const float noise = (float) ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.1f;
        left[(size_t) i] = noise + 0.2f * (float) std::sin(0.05 * i);
        right[(size_t) i] = noise - 0.2f * (float) std::sin(0.031 * i);
    }

    dorven::LoudnessMeter meter;
    meter.prepare(loudnessRate);
    int position = 0;
    for (auto _ : state)
    {
        // The meter gets pointers straight into the signal, with no copy per block. position wraps
        // at 65536 - 512 = 65024, or 127 blocks, so a block always ends inside it.
        const float* channels[] = { left.data() + position, right.data() + position };
        meter.process(channels, 2, loudnessBlock);
        position = (position + loudnessBlock) % (loudnessSignalLength - loudnessBlock);
        benchmark::DoNotOptimize(meter.integrated.load(std::memory_order_relaxed));
    }
    reportTimePerFrame(state, loudnessBlock);
}
} // namespace

BENCHMARK(loudnessMeter)->MinTime(1.0);
