// The benchmarks' entry point: Google Benchmark's own, with the engine's vector level and the kind
// of FFT plans in the report's context ("simd: avx2", "fft_plans: measured"), so every run says
// what it measured. DORVEN_SIMD (avx512, avx2 or portable) chooses a lower level than the
// processor's best. The FFT plans are measured ones, as the application uses, kept as wisdom in
// DORVEN_BENCH_WISDOM (default: fft-plans.wisdom beside the benchmark); DORVEN_BENCH_FFT=estimate
// keeps the estimated plans the tests use.
#include <benchmark/benchmark.h>

#include "engine/FftPlans.h"
#include "engine/SimdLevel.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto level = dorven::simd::activeLevel();
    benchmark::AddCustomContext("simd", dorven::simd::levelName(level));
    benchmark::AddCustomContext("simd_supported", dorven::simd::levelName(dorven::simd::supportedLevel()));

    const char* fft = std::getenv("DORVEN_BENCH_FFT");
    bool measured = false;
    if (fft == nullptr || std::strcmp(fft, "estimate") != 0)
    {
        const char* path = std::getenv("DORVEN_BENCH_WISDOM");
        const auto wisdom =
            path != nullptr && *path != 0
                ? juce::File(path)
                : juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("fft-plans.wisdom");
        measured = dorven::fftplans::useMeasuredPlans(wisdom);
    }
    benchmark::AddCustomContext("fft_plans", measured ? "measured" : "estimated");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
