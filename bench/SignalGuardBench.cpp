// Cost of the audio thread's guards against non-finite values, per stereo frame: the input filter
// the processor runs on every main and sidechain channel, and the check the engine runs on its output.
#include <benchmark/benchmark.h>

#include "FrameTime.h"
#include "engine/SignalGuards.h"

#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<float> noise()
{
    std::vector<float> samples(blockSize);
    unsigned seed = 12345u;
    for (auto& s : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        s = (float) (seed >> 8) / 8388608.0f - 1.0f;
    }
    return samples;
}

void zeroNonFiniteStereo(benchmark::State& state)
{
    auto left = noise(), right = noise();
    for (auto _ : state)
    {
        dorven::zeroNonFinite(left.data(), blockSize);
        dorven::zeroNonFinite(right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state, blockSize);
}

void allFiniteStereo(benchmark::State& state)
{
    auto left = noise(), right = noise();
    for (auto _ : state)
    {
        bool finite = dorven::allFinite(left.data(), blockSize) && dorven::allFinite(right.data(), blockSize);
        benchmark::DoNotOptimize(finite);
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state, blockSize);
}
} // namespace

BENCHMARK(zeroNonFiniteStereo)->MinTime(0.5);
BENCHMARK(allFiniteStereo)->MinTime(0.5);
