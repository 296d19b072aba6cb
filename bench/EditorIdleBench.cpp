// The interface's work while nothing moves: the stand-alone editor at its default size with the
// default analyser, silent blocks through the processor (48 kHz, 512 frames, as the stand-alone
// app's device gives them), and every poll of the interface driven by its frame clock at 100 frames
// a second, as JUCE's frame timer runs on a display that reports no refresh rate. Time per frame
// (the blocks between frames are not timed). Argument cold 1: a sweep through 8 MB (more than a core's own caches hold) before each
// frame, as the 10 ms between two frames leave the caches to other work.
#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "editor/theme/UiTimer.h"
#include "engine/PluginProcessor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
void editorIdleFrame(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    std::vector<std::uint64_t> sweep(cold ? (8u << 20) / sizeof(std::uint64_t) : 0u, 1u);
    std::uint64_t sum = 0;
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(gui);
    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    dorven::theme::UiTimer::FrameSource frames(*editor);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    double now = juce::Time::getMillisecondCounterHiRes();
    double audioClock = now;
    const auto advance = [&] {
        now += 10.0;
        for (; audioClock < now; audioClock += 512.0 * 1000.0 / 48000.0)
        {
            buffer.clear();
            processor.processBlock(buffer, midi);
        }
    };
    // Three seconds to settle: the analysers fall to the floor, the meters to rest.
    for (int frame = 0; frame < 300; ++frame)
    {
        advance();
        dorven::theme::UiTimer::deliverFrame(now);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        advance();
        for (size_t i = 0; i < sweep.size(); i += 8)
            sum += sweep[i]++;
        state.ResumeTiming();
        dorven::theme::UiTimer::deliverFrame(now);
    }
    benchmark::DoNotOptimize(sum);
    editor.reset();
}
} // namespace

BENCHMARK(editorIdleFrame)->ArgName("cold")->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(editorIdleFrame)->ArgName("cold")->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5000);
