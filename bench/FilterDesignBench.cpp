#include <benchmark/benchmark.h>

#include "engine/FilterDesign.h"

namespace
{
// One design per iteration; the frequency moves a little each time, as for a gliding band.
void designFilter(benchmark::State& state)
{
    dorven::FilterSpec spec;
    spec.type = (int) state.range(0);
    spec.slope = (int) state.range(1);
    spec.analog = state.range(2) != 0;
    spec.gain = 6.0;
    spec.q = 1.2;
    double freq = 800.0;
    for (auto _ : state)
    {
        freq = freq > 1200.0 ? 800.0 : freq * 1.001;
        spec.freq = freq;
        auto cascade = dorven::designBandFilter(spec, 48000.0);
        benchmark::DoNotOptimize(cascade);
    }
    state.SetLabel(std::to_string(spec.type) + " slope " + std::to_string(spec.slope)
                   + (spec.analog ? " analog" : ""));
}

void shapeArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "type", "slope", "analog" });
    b->Args({ 10, 12, 0 }); // no such shape: the cost of an empty design, for comparison
    for (int type = 0; type <= 9; ++type)
        for (int analog : { 0, 1 })
            b->Args({ type, 12, analog });
    for (int type : { 1, 7 })
        for (int slope : { 6, 48, 96 })
            for (int analog : { 0, 1 })
                b->Args({ type, slope, analog });
    for (int type : { 3, 4 })
        for (int slope : { 3, 6, 15, 24, 48, 96, 1000 })
            b->Args({ type, slope, 0 });
}
} // namespace

BENCHMARK(designFilter)->Apply(shapeArguments);
