// The frequency graph's costs on its 33 ms refresh: one full paint of the editor-sized graph in
// JUCE's software renderer, one curve update after all 24 bands changed, and an idle tick.
#include <benchmark/benchmark.h>

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "graph/FrequencyGraph.h"
#include "graph/editing/BandActions.h"

#include <cmath>
#include <memory>

namespace
{
struct GraphRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    DorvenAudioProcessor processor;
    dorven::BandActions actions { processor };
    std::unique_ptr<dorven::FrequencyGraph> graph;

    GraphRig()
    {
        processor.prepareToPlay(48000.0, 512);
        // 24 bands of every shape as a mix would place them (cuts and shelves at the ends, the
        // others between), slopes up to brickwall; band 5 is a dynamic bell.
        static constexpr int shapes[dorven::numBands] { 3, 1, 0, 5, 0, 0, 7, 0, 6, 0, 9, 0,
                                                        5, 0, 8, 0, 0, 5, 0, 0, 0, 0, 2, 4 };
        for (int b = 0; b < dorven::numBands; ++b)
        {
            dorven::BandSettings band;
            band.used = true;
            band.type = shapes[b];
            band.freq = (float) (30.0 * std::pow(600.0, b / 23.0));
            band.gain = (float) ((b % 5) - 2) * 3.0f;
            band.q = 0.7f + 0.1f * (float) (b % 7);
            band.slope = dorven::slopeValues[(size_t) (b % 13)];
            band.placement = b % 5;
            band.dynamic = b == 5;
            band.threshold = -40.0f;
            band.range = -9.0f;
            dorven::writeBandSettings(processor.apvts, b, band);
        }
        dorven::ui::setBool(processor.uiState, dorven::ui::analyzerSC, true);
        graph = std::make_unique<dorven::FrequencyGraph>(processor, actions);
        graph->setBounds(0, 0, 1112, 386);
        graph->stopTimer();
        actions.selection.set({ 5, 9 }, 5);

        // Loud noise through the processor: both taps fill and the dynamic band moves.
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        juce::Random random(7);
        processor.sidechainActive.store(true);
        for (int block = 0; block < 64; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(c, i, random.nextFloat() * 0.8f - 0.4f);
            processor.processBlock(buffer, midi);
            const float* channels[] { buffer.getReadPointer(0) };
            processor.sidechainTap.pushMono(channels, 1, 512);
            graph->timerCallback();
        }
        processor.sidechainActive.store(true);
    }
};

GraphRig& rig()
{
    static GraphRig instance;
    return instance;
}

// Every layer drawn, the static background included (as after a resize, zoom or skin change).
void GraphFullPaint(benchmark::State& state)
{
    auto& r = rig();
    juce::Image image(juce::Image::ARGB, 1112, 386, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        r.graph->invalidateLayers();
        juce::Graphics g(image);
        r.graph->paint(g);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}
BENCHMARK(GraphFullPaint)->Unit(benchmark::kMillisecond);

// The repaint of a running analyser: the static layers and the unchanged curves come from their caches.
void GraphRepaint(benchmark::State& state)
{
    auto& r = rig();
    juce::Image image(juce::Image::ARGB, 1112, 386, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        r.graph->paint(g);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}
BENCHMARK(GraphRepaint)->Unit(benchmark::kMillisecond);

void GraphUpdateCurvesAll24Changed(benchmark::State& state)
{
    auto& r = rig();
    for (auto _ : state)
    {
        // The global analog switch is copied into every effective band: all 24 records change.
        state.PauseTiming();
        const bool analog = r.processor.apvts.getRawParameterValue("analog")->load() >= 0.5f;
        dorven::setParameterValue(r.processor.apvts, "analog", analog ? 0.0f : 1.0f);
        state.ResumeTiming();
        r.graph->updateCurves(false);
    }
    if (r.graph->getCurves().curvesComputedLastUpdate < dorven::numBands)
        state.SkipWithError("not every band was recomputed");
}
BENCHMARK(GraphUpdateCurvesAll24Changed)->Unit(benchmark::kMillisecond);

void GraphIdleTick(benchmark::State& state)
{
    auto& r = rig();
    r.graph->timerCallback(); // drains whatever the taps still hold
    for (auto _ : state)
        r.graph->timerCallback();
}
BENCHMARK(GraphIdleTick)->Unit(benchmark::kMicrosecond);
} // namespace
