// The phase stage and the spectral stage at 48 kHz with the 24 static bells (log-spaced 30 Hz to
// 16 kHz, alternately +6.02 and -6.02 dB, Q 1): nanoseconds per stereo frame of the whole engine and
// of the stage alone, and the kernel build time (the delay between an edit and hearing it).
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include "FrameTime.h"
#include "engine/EqEngine.h"
#include "engine/PhaseStage.h"
#include "engine/RealFft.h"
#include "engine/SpectralDynamics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int hostBlock = 512;
constexpr int loopLength = 1 << 17;

struct Noise
{
    std::vector<float> left, right;
    Noise() : left(loopLength), right(loopLength)
    {
        std::uint32_t seed = 7654321u;
        for (int i = 0; i < loopLength; ++i)
            for (auto* channel : { &left, &right })
            {
                seed = seed * 1664525u + 1013904223u;
                (*channel)[(size_t) i] = 0.25f * (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
            }
    }
};

const Noise& noise()
{
    static const Noise n;
    return n;
}

std::array<dorven::BandSettings, dorven::numBands> referenceBells()
{
    std::array<dorven::BandSettings, dorven::numBands> bands {};
    for (int i = 0; i < dorven::numBands; ++i)
    {
        auto& b = bands[(size_t) i];
        b.used = true;
        b.type = dorven::bell;
        b.freq = (float) (30.0 * std::pow(16000.0 / 30.0, i / 23.0));
        b.gain = i % 2 == 0 ? 6.02f : -6.02f;
        b.q = 1.0f;
    }
    return bands;
}

template <typename Process>
void runFrames(benchmark::State& state, Process&& process)
{
    const auto& n = noise();
    std::vector<float> left(hostBlock), right(hostBlock);
    float* channels[2] = { left.data(), right.data() };
    int position = 0;
    for (auto _ : state)
    {
        std::copy_n(n.left.begin() + position, hostBlock, left.begin());
        std::copy_n(n.right.begin() + position, hostBlock, right.begin());
        position = (position + hostBlock) % (loopLength - hostBlock);
        process(channels);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportTimePerFrame(state, hostBlock);
}

// Whole engine in a mode and resolution; spectral: band 12 becomes a spectral band.
void runEngine(benchmark::State& state, int mode, int resolution, bool spectral)
{
    auto bands = referenceBells();
    if (spectral)
    {
        bands[12].dynamic = bands[12].spectral = true;
        bands[12].threshold = -40.0f;
        bands[12].range = -6.0f;
    }
    dorven::GlobalSettings globals;
    globals.mode = mode;
    globals.lpResolution = resolution;
    auto engine = std::make_unique<dorven::EqEngine>();
    for (int i = 0; i < dorven::numBands; ++i)
        engine->setBand(i, bands[(size_t) i]);
    engine->setGlobals(globals);
    engine->prepare(sampleRate, 2);
    runFrames(state, [&](float* const* channels) { engine->process(channels, 2, hostBlock, nullptr, 0); });
}

void enginePhaseModes(benchmark::State& state)
{
    runEngine(state, (int) state.range(0), (int) state.range(1), false);
}

void engineOneSpectralBand(benchmark::State& state)
{
    runEngine(state, 0, 1, true);
}

// The phase stage alone with the kernel of the 24 bells.
void phaseStageAlone(benchmark::State& state)
{
    const int mode = (int) state.range(0);
    const int resolution = (int) state.range(1);
    const auto bands = referenceBells();
    dorven::PhaseStage stage;
    stage.prepare(sampleRate, 2);
    stage.configure(mode, resolution);
    stage.installKernelNow(bands.data());
    runFrames(state, [&](float* const* channels) { stage.process(channels, 2, hostBlock); });
}

// The spectral stage alone with one active spectral band.
void spectralStageAlone(benchmark::State& state)
{
    auto bands = referenceBells();
    dorven::SpectralDynamics stage;
    stage.prepare(sampleRate, 2);
    auto band = bands[12];
    band.dynamic = band.spectral = true;
    band.threshold = -40.0f;
    band.range = -6.0f;
    stage.setBand(12, band);
    stage.clear();
    runFrames(state, [&](float* const* channels) { stage.process(channels, 2, hostBlock, nullptr, 0, nullptr); });
}

// Design and partitioning of one kernel for the 24 bells (what the builder does after an edit).
void kernelBuild(benchmark::State& state)
{
    const int mode = (int) state.range(0);
    const int resolution = (int) state.range(1);
    const auto bands = referenceBells();
    for (auto _ : state)
    {
        auto kernel = dorven::PhaseStage::partitionKernel(
            dorven::PhaseStage::designKernel(mode, resolution, sampleRate, bands.data()));
        benchmark::DoNotOptimize(kernel.get());
    }
}
} // namespace

BENCHMARK(enginePhaseModes)
    ->ArgNames({ "mode", "res" })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 2, 0 })
    ->Args({ 2, 1 })
    ->Args({ 2, 2 })
    ->MinTime(1.0);
BENCHMARK(engineOneSpectralBand)->MinTime(1.0);
BENCHMARK(phaseStageAlone)->ArgNames({ "mode", "res" })->Args({ 1, 1 })->Args({ 2, 0 })->Args({ 2, 1 })->Args({ 2, 2 })->MinTime(1.0);
BENCHMARK(spectralStageAlone)->MinTime(1.0);
BENCHMARK(kernelBuild)
    ->ArgNames({ "mode", "res" })
    ->Args({ 1, 1 })
    ->Args({ 2, 0 })
    ->Args({ 2, 1 })
    ->Args({ 2, 2 })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

namespace
{
// One forward and one inverse real transform: the program's FFT (on FFTW) against juce::dsp::FFT.
void fftRoundTrip(benchmark::State& state)
{
    const int order = (int) state.range(0);
    const bool own = state.range(1) != 0;
    const int n = 1 << order;
    std::vector<float> data((size_t) (2 * n)), re((size_t) (n / 2 + 1)), im((size_t) (n / 2 + 1));
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = (float) std::sin(0.1 * i);
    dorven::RealFft mine(order);
    juce::dsp::FFT theirs(order);
    for (auto _ : state)
    {
        if (own)
        {
            mine.forward(data.data(), re.data(), im.data());
            mine.inverse(re.data(), im.data(), data.data());
        }
        else
        {
            theirs.performRealOnlyForwardTransform(data.data(), true);
            theirs.performRealOnlyInverseTransform(data.data());
        }
        benchmark::DoNotOptimize(data.data());
    }
}
} // namespace

BENCHMARK(fftRoundTrip)->ArgNames({ "order", "own" })->Args({ 9, 0 })->Args({ 9, 1 })->Args({ 11, 0 })->Args({ 11, 1 })->Args({ 14, 0 })->Args({ 14, 1 })->MinTime(0.5);

namespace
{
// A preset load at 192 kHz: all 24 bands become spectral 96 dB/oct shelves with new settings, and
// the next frame redoes every weighting curve. Time per frame (one hop of processing), with the
// settings changed before every frame (1) or kept (0, the steady state).
void spectralCurvesAfterPresetLoad(benchmark::State& state)
{
    const bool change = state.range(0) != 0;
    const double rate = 192000.0;
    dorven::SpectralDynamics stage;
    stage.prepare(rate, 2);
    const int hop = stage.getFftSize() / 4;
    std::vector<float> left((size_t) hop), right((size_t) hop);
    float* channels[2] = { left.data(), right.data() };
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        for (int i = 0; i < dorven::numBands; ++i)
        {
            dorven::BandSettings b;
            b.used = b.dynamic = b.spectral = true;
            b.type = i % 2 == 0 ? dorven::lowShelf : dorven::highShelf;
            b.slope = 96;
            b.freq = (float) (40.0 * (i + 1) + (change ? round % 7 : 0));
            b.gain = 3.0f;
            b.range = -6.0f;
            stage.setBand(i, b);
        }
        stage.process(channels, 2, hop, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(left.data());
    }
}
} // namespace

BENCHMARK(spectralCurvesAfterPresetLoad)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
