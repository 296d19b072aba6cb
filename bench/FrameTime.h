#pragma once

#include <benchmark/benchmark.h>

// Adds the time per stereo frame to a benchmark's report, in seconds, which Google Benchmark
// prints with its prefix ("per_frame=7.3ns"). framesPerIteration: frames one iteration processes.
inline void reportTimePerFrame(benchmark::State& state, double framesPerIteration)
{
    state.counters["per_frame"] = benchmark::Counter((double) state.iterations() * framesPerIteration,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
