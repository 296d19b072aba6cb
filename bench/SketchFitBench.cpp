// The sketch's fit on mouse-up, on the message thread: the greedy bell fit alone and with the
// least-squares refinement after it, for eight bells on a drawing with several wiggles and on a hump
// drawn across a brickwall high cut at 6.6 kHz (its stop band left out), analog-matched curves.
#include <benchmark/benchmark.h>

#include "engine/AnalysisGrid.h"
#include "engine/BellRefinement.h"
#include "engine/EqMatchFit.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct SketchTarget
{
    std::vector<float> target, weights;
};

SketchTarget makeTarget(bool overCut)
{
    SketchTarget t { std::vector<float>((size_t) dorven::gridSize),
                     std::vector<float>((size_t) dorven::gridSize, 0.0f) };
    dorven::BandSettings cut;
    cut.type = dorven::highCut;
    cut.freq = 6600.0f;
    cut.slope = 1000;
    cut.analog = true;
    const auto cutDb = dorven::bandsResponse({ cut }, rate);
    for (int k = 0; k < dorven::gridSize; ++k)
    {
        const double f = dorven::gridFrequency(k), octaves = std::log2(f / 30.0);
        double drawn = 3.0 * std::sin(2.0 * 3.14159265358979 * octaves / 2.5);
        if (overCut)
        {
            const double u = std::log2(f / 1400.0);
            drawn = 4.5 * std::exp(-u * u / 4.0);
            if (cutDb[(size_t) k] < -0.5f)
                continue;
        }
        t.target[(size_t) k] = (float) (drawn - (overCut ? cutDb[(size_t) k] : 0.0f));
        t.weights[(size_t) k] = 1.0f;
    }
    return t;
}

void sketchFit(benchmark::State& state)
{
    const bool refine = state.range(0) != 0;
    const auto t = makeTarget(state.range(1) != 0);
    size_t bells = 0;
    for (auto _ : state)
    {
        auto fitted = dorven::fitBells(t.target, 8, rate, &t.weights, true);
        if (refine)
            fitted = dorven::refineBells(std::move(fitted), t.target, t.weights, rate, 30.0, true);
        bells = fitted.size();
        benchmark::DoNotOptimize(fitted.data());
    }
    state.counters["bells"] = (double) bells;
    state.SetLabel(std::string(refine ? "refined" : "greedy")
                   + (state.range(1) != 0 ? ", hump over cut" : ", wiggles"));
}
} // namespace

BENCHMARK(sketchFit)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
