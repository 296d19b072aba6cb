// Nanoseconds per stereo frame of the equaliser engine at 48 kHz in 512-frame blocks.
#include <benchmark/benchmark.h>

#include "FrameTime.h"
#include "PinkNoise.h"

#include "engine/EqEngine.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int signalLength = 1 << 17; // frames of pink noise, looped

struct PinkNoise
{
    std::vector<float> left, right;
    PinkNoise() : left(signalLength), right(signalLength) { fillPinkNoise(left.data(), right.data(), signalLength); }
};

// The noise is filled once, on the first call, and then shared read-only, so the benchmarks all
// run on the same signal and later runs don't pay for generating it.
const PinkNoise& pinkNoise()
{
    static const PinkNoise noise;
    return noise;
}

dorven::BandSettings bell(double freq, double gain, bool analog)
{
    dorven::BandSettings b;
    b.used = true;
    b.type = dorven::bell;
    b.freq = (float) freq;
    b.gain = (float) gain;
    b.q = 1.0f;
    b.analog = analog;
    return b;
}

// Equal frequency ratios between neighbours: i = 0 gives lo and i = count - 1 gives hi. With 8
// points from 60 to 12000 the ratio is 200^(1/7), about 2.13, so the second point lies near 128.
// count must be at least 2, or the exponent divides by zero.
double logSpaced(int i, int count, double lo, double hi)
{
    return lo * std::pow(hi / lo, (double) i / (count - 1));
}

// Runs the engine on looped pink noise; changeBands (may be null) is called before every block.
template <typename Change>
void runEngine(benchmark::State& state, dorven::EqEngine& engine, Change&& changeBands)
{
    const auto& noise = pinkNoise();
    std::vector<float> left(blockSize), right(blockSize);
    float* channels[2] = { left.data(), right.data() };
    int position = 0;
    std::int64_t block = 0;
    for (auto _ : state)
    {
        // Called inside the timed loop, so whatever the callback does, such as setting bands,
        // counts towards the reported time per frame.
        changeBands(block++);
        // The engine is handed these same buffers to work on, so each block starts from a fresh
        // copy of the noise; the shared signal stays untouched. The copy is timed too.
        std::copy_n(noise.left.begin() + position, blockSize, left.begin());
        std::copy_n(noise.right.begin() + position, blockSize, right.begin());
        // Wraps at 131072 - 512 = 130560, which is 255 blocks. The last start is 254 * 512 =
        // 130048, after which position returns to 0, so a copy never reads past the end of the
        // noise.
        position = (position + blockSize) % (signalLength - blockSize);
        engine.process(channels, 2, blockSize, nullptr, 0);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportTimePerFrame(state, blockSize);
}

void prepare(dorven::EqEngine& engine)
{
    engine.setGlobals({});
    engine.prepare(rate, 2);
}

void staticBells(benchmark::State& state)
{
    const bool analog = state.range(0) != 0;
    dorven::EqEngine engine;
    for (int i = 0; i < dorven::numBands; ++i)
        engine.setBand(i, bell(logSpaced(i, dorven::numBands, 30.0, 16000.0), i % 2 == 0 ? 6.02 : -6.02, analog));
    prepare(engine);
    runEngine(state, engine, [](std::int64_t) {});
}

void automatedBells(benchmark::State& state)
{
    const bool analog = state.range(0) != 0;
    dorven::EqEngine engine;
    dorven::BandSettings bands[dorven::numBands];
    for (int i = 0; i < dorven::numBands; ++i)
    {
        bands[i] = bell(logSpaced(i, dorven::numBands, 30.0, 16000.0), i % 2 == 0 ? 6.02 : -6.02, analog);
        engine.setBand(i, bands[i]);
    }
    prepare(engine);
    runEngine(state, engine,
              [&](std::int64_t block)
              {
                  // Every frequency moves at every block (up and down by a few percent).
                  const float factor = block % 2 == 0 ? 1.03f : 1.0f / 1.03f;
                  for (int i = 0; i < dorven::numBands; ++i)
                  {
                      // Even blocks multiply by 1.03 and odd ones divide by it, so a band at 1000
                      // goes to 1030 and back instead of drifting away, apart from float rounding.
                      // The top band peaks at about 16480, still below half the sample rate.
                      bands[i].freq *= factor;
                      engine.setBand(i, bands[i]);
                  }
              });
}

void dynamicBells(benchmark::State& state)
{
    dorven::EqEngine engine;
    for (int i = 0; i < 8; ++i)
    {
        // The static gain is 0, so what moves these bells is their range: -6 for even bands, +4
        // for odd ones.
        auto b = bell(logSpaced(i, 8, 60.0, 12000.0), 0.0, false);
        b.dynamic = true;
        b.threshold = -40.0f;
        b.range = i % 2 == 0 ? -6.0f : 4.0f;
        b.attack = 5.0f;
        b.release = 100.0f;
        engine.setBand(i, b);
    }
    prepare(engine);
    runEngine(state, engine, [](std::int64_t) {});
}

void steepCuts(benchmark::State& state)
{
    dorven::EqEngine engine;
    dorven::BandSettings low, high;
    low.used = high.used = true;
    low.type = dorven::lowCut;
    high.type = dorven::highCut;
    low.freq = 40.0f;
    high.freq = 15000.0f;
    low.q = high.q = 0.7071f;
    low.slope = high.slope = 96;
    // Only bands 0 and 1 are set; the others keep the state a new engine gives them.
    engine.setBand(0, low);
    engine.setBand(1, high);
    prepare(engine);
    runEngine(state, engine, [](std::int64_t) {});
}
} // namespace

BENCHMARK(staticBells)->ArgName("analog")->Arg(0)->Arg(1)->MinTime(1.0);
BENCHMARK(automatedBells)->ArgName("analog")->Arg(0)->Arg(1)->MinTime(1.0);
BENCHMARK(dynamicBells)->MinTime(1.0);
BENCHMARK(steepCuts)->MinTime(1.0);
