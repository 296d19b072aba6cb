// The engine's vector kernels alone, at every level the processor supports (the level is the
// benchmark's argument: 0 portable, 1 AVX2, 2 AVX-512; forced for the run, then put back), as
// time per stereo frame: 24 biquad sections over a chunk, fixed or gliding, the phase stage's multiply-accumulate
// at its partition sizes, and the meters' loops.
#include <benchmark/benchmark.h>

#include "FrameTime.h"
#include "PinkNoise.h"

#include "engine/BiquadKernels.h"
#include "engine/ConvolutionKernels.h"
#include "engine/MeterKernels.h"
#include "engine/SimdLevel.h"

#include <cmath>
#include <vector>

namespace
{
using dorven::simd::Level;

// Forces the benchmark's level for its run; skips levels the processor lacks.
struct LevelScope
{
    Level before = dorven::simd::activeLevel();
    bool ok = false;
    explicit LevelScope(benchmark::State& state)
    {
        const auto wanted = (Level) state.range(0);
        ok = dorven::simd::forceLevel(wanted) == wanted;
        if (! ok)
            state.SkipWithError("level not supported here");
        state.SetLabel(dorven::simd::levelName(wanted));
    }
    ~LevelScope() { dorven::simd::forceLevel(before); }
};

// 24 sections over a chunk of 1024 frames; gliding: a set of coefficients per 32-frame sub-block
// (24 bells gliding their frequency), else one set.
void biquadChain(benchmark::State& state)
{
    LevelScope scope(state);
    if (! scope.ok)
        return;
    constexpr int sections = 24, frames = 1024, blocks = frames / dorven::sectionSubBlock;
    const bool gliding = state.range(1) != 0;
    std::vector<dorven::Biquad> q(sections * blocks);
    std::vector<double> st(4 * sections, 0.0);
    std::vector<dorven::StereoSection> chain(sections);
    for (int s = 0; s < sections; ++s)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const double r = 0.9, w = (0.05 + 0.1 * s) * (1.0 + 0.001 * b);
            q[(size_t) (s * blocks + b)] = { 1.0, -1.5 * std::cos(w), 0.6, -2.0 * r * std::cos(w), r * r };
        }
        chain[(size_t) s] = { &q[(size_t) (s * blocks)], st.data() + 4 * s, gliding ? 1 : 0, nullptr };
    }
    std::vector<float> l(frames), r(frames);
    fillPinkNoise(l.data(), r.data(), frames);
    std::vector<double> x(2 * frames);
    for (auto _ : state)
    {
        for (int j = 0; j < frames; ++j)
        {
            x[(size_t) (2 * j)] = l[(size_t) j];
            x[(size_t) (2 * j + 1)] = r[(size_t) j];
        }
        dorven::runStereoSections(chain.data(), sections, x.data(), frames);
        benchmark::DoNotOptimize(x.data());
    }
    reportTimePerFrame(state, frames);
}

// Per frame of the block the partitions belong to (256 or 1024), both channels.
void multiplyAccumulate(benchmark::State& state)
{
    LevelScope scope(state);
    if (! scope.ok)
        return;
    const int block = (int) state.range(1), partitions = (int) state.range(2), bins = block + 1;
    std::vector<float> h((size_t) partitions * 2 * bins), x0 = h, x1 = h, y(4 * (size_t) bins);
    for (size_t i = 0; i < h.size(); ++i)
    {
        h[i] = std::sin(0.01f * (float) i);
        x0[i] = std::cos(0.02f * (float) i);
        x1[i] = std::cos(0.03f * (float) i);
    }
    std::vector<const float*> p0((size_t) partitions), p1((size_t) partitions);
    for (int m = 0; m < partitions; ++m)
    {
        p0[(size_t) m] = x0.data() + (size_t) m * 2 * bins;
        p1[(size_t) m] = x1.data() + (size_t) m * 2 * bins;
    }
    dorven::MultiplyAccumulate job { p0.data(), h.data(), partitions, bins };
    for (auto _ : state)
    {
        dorven::multiplyAccumulateTwo(job, p1.data(), y.data(), y.data() + bins, y.data() + 2 * bins,
                                      y.data() + 3 * bins);
        benchmark::DoNotOptimize(y.data());
    }
    reportTimePerFrame(state, block);
}

void meters(benchmark::State& state)
{
    LevelScope scope(state);
    if (! scope.ok)
        return;
    constexpr int frames = 512;
    std::vector<float> l(frames), r(frames), mid(frames);
    fillPinkNoise(l.data(), r.data(), frames);
    const dorven::Biquad shelf { 1.53, -2.69, 1.19, -1.69, 0.73 }, highPass { 1.0, -2.0, 1.0, -1.99, 0.99 };
    double ls[4] {}, rs[4] {};
    for (auto _ : state)
    {
        float peak = 0.0f;
        double sum = 0.0;
        dorven::peakAndSumOfSquares(l.data(), frames, peak, sum);
        dorven::peakAndSumOfSquares(r.data(), frames, peak, sum);
        dorven::meanOfTwo(l.data(), r.data(), mid.data(), frames, 0.5f);
        benchmark::DoNotOptimize(dorven::weightedSumOfSquares(shelf, highPass, l.data(), r.data(), ls, rs, frames));
        benchmark::DoNotOptimize(peak);
        benchmark::DoNotOptimize(sum);
    }
    reportTimePerFrame(state, frames);
}
} // namespace

BENCHMARK(biquadChain)->ArgNames({ "simd", "gliding" })->ArgsProduct({ { 0, 1, 2 }, { 0, 1 } })->MinTime(0.3);
BENCHMARK(multiplyAccumulate)
    ->ArgNames({ "simd", "block", "partitions" })
    ->ArgsProduct({ { 0, 1, 2 }, { 256 }, { 8 } })
    ->ArgsProduct({ { 0, 1, 2 }, { 1024 }, { 8, 16, 32 } })
    ->MinTime(0.3);
BENCHMARK(meters)->ArgName("simd")->DenseRange(0, 2)->MinTime(0.3);
