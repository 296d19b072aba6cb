// The benchmarks' entry point: Google Benchmark's own, with the engine's vector level in the
// report's context ("simd: avx2"), so every run says which kernels it measured. DORVEN_SIMD
// (avx512, avx2 or portable) chooses a lower level than the processor's best.
#include <benchmark/benchmark.h>

#include "engine/SimdLevel.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto level = dorven::simd::activeLevel();
    benchmark::AddCustomContext("simd", dorven::simd::levelName(level));
    benchmark::AddCustomContext("simd_supported", dorven::simd::levelName(dorven::simd::supportedLevel()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
