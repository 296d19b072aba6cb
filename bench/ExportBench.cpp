// Offline export of a 3-minute stereo 48 kHz file through 24 bands: time per export and the factor
// over real time ("x_realtime"), in Zero Latency and Linear Phase Medium, for a mixed and a static
// band set. The export's cost is the engine's: reading and writing the files is about 5 % of it.
#include <benchmark/benchmark.h>

#include "standalone/OfflineRenderer.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double rate = 48000.0;
constexpr double seconds = 180.0;

// A 24-bit stereo file of pink-ish noise with a slow level change, written once per run.
const juce::File& sourceFile()
{
    static const juce::File file = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("dorven-export-bench.wav");
        const int frames = (int) (seconds * rate);
        if (f.existsAsFile() && f.getSize() > (juce::int64) frames * 6)
            return f;
        f.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(new juce::FileOutputStream(f), rate, 2, 24, {}, 0));
        juce::AudioBuffer<float> block(2, 4800);
        std::uint32_t seed = 98765u;
        double state[2] {};
        for (int pos = 0; pos < frames; pos += block.getNumSamples())
        {
            const float level = 0.2f + 0.15f * (float) std::sin(pos / rate * 0.5);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    const double white = (double) (seed >> 8) / 8388608.0 - 1.0;
                    state[c] = 0.97 * state[c] + 0.3 * white;
                    block.setSample(c, i, level * (float) state[c]);
                }
            writer->writeFromAudioSampleBuffer(block, 0, block.getNumSamples());
        }
        return f;
    }();
    return file;
}

// 24 used bands over the spectrum: bells, shelves, notches and cuts; in the mixed set some are on
// mid or side and four are dynamic, in the static set all are static stereo bands.
std::array<dorven::BandSettings, dorven::numBands> bands(bool mixed)
{
    std::array<dorven::BandSettings, dorven::numBands> all {};
    const int types[] = { dorven::bell, dorven::bell, dorven::lowShelf, dorven::bell, dorven::highShelf, dorven::notch };
    for (int i = 0; i < dorven::numBands; ++i)
    {
        auto& b = all[(size_t) i];
        b.used = true;
        b.type = types[i % 6];
        b.freq = (float) (30.0 * std::pow(16000.0 / 30.0, i / 23.0));
        b.gain = (float) ((i % 2 == 0 ? 1.0 : -1.0) * (1.0 + i % 5));
        b.q = 0.7f + 0.1f * (float) (i % 7);
        b.placement = ! mixed ? dorven::placeStereo
                              : (i % 8 == 3 ? dorven::placeMid : (i % 8 == 7 ? dorven::placeSide : dorven::placeStereo));
        b.dynamic = mixed && i % 6 == 1;
        b.threshold = -30.0f;
        b.range = -6.0f;
    }
    all[0].type = dorven::lowCut;
    all[0].freq = 25.0f;
    all[23].type = dorven::highCut;
    all[23].freq = 19000.0f;
    return all;
}

void exportFile(benchmark::State& state, int mode, int resolution, bool mixed)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    dorven::OfflineRenderer::Job job;
    job.sourcePath = sourceFile().getFullPathName();
    job.targetPath = sourceFile().getSiblingFile("dorven-export-bench-out.wav").getFullPathName();
    job.bands = bands(mixed);
    job.globals.mode = mode;
    job.globals.lpResolution = resolution;

    double total = 0.0;
    for (auto _ : state)
    {
        juce::String message;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (! dorven::OfflineRenderer::render(job, formats, nullptr, {}, message))
            state.SkipWithError(message.toRawUTF8());
        total += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds * (double) state.iterations() / total);
    juce::File(job.targetPath).deleteFile();
}
} // namespace

BENCHMARK_CAPTURE(exportFile, ZeroLatencyMixed, 0, 1, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(exportFile, LinearPhaseMediumMixed, 2, 1, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(exportFile, ZeroLatencyStatic, 0, 1, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(exportFile, LinearPhaseMediumStatic, 2, 1, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
