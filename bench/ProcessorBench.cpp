// The whole processor as a host sees it: DorvenAudioProcessor::processBlock with everything it runs
// (parameters, taps, level meters, loudness meter, the engine) on stereo 48 kHz audio in 512-frame
// blocks, as time per stereo frame. The audio is the WAV file named by DORVEN_BENCH_INPUT
// (bench/compare-with-peer.sh gives the file it also gives the peer equaliser), else generated
// pink noise. The analyser taps are emptied as an open editor would, so they keep writing.
#include <benchmark/benchmark.h>

#include "FrameTime.h"
#include "PinkNoise.h"
#include "Profiling.h"

#include "engine/PluginProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct Input
{
    juce::AudioBuffer<float> audio;
    double rate = 48000.0;

    Input()
    {
        if (const char* path = std::getenv("DORVEN_BENCH_INPUT"); path != nullptr && *path != 0)
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
            if (reader != nullptr && reader->numChannels >= 1 && reader->lengthInSamples > blockSize)
            {
                const int frames = (int) std::min<juce::int64>(reader->lengthInSamples, (juce::int64) 60 * 192000);
                audio.setSize(2, frames);
                reader->read(&audio, 0, frames, 0, true, true);
                rate = reader->sampleRate;
                return;
            }
        }
        // 20 s of pink noise.
        const int frames = 20 * 48000;
        audio.setSize(2, frames);
        fillPinkNoise(audio.getWritePointer(0), audio.getWritePointer(1), frames);
    }
};

const Input& input()
{
    static const Input in;
    return in;
}

void set(DorvenAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p.apvts.getParameter(id));
    jassert(parameter != nullptr);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

void setBand(DorvenAudioProcessor& p, int band, const char* suffix, float value)
{
    set(p, dorven::bandParameterId(band, suffix), value);
}

double bellFrequency(int i)
{
    return 30.0 * std::pow(16000.0 / 30.0, i / 23.0);
}

enum class Bands
{
    none,
    bells,    // 24 static bells: log-spaced 30 Hz to 16 kHz, alternately +6.02 and -6.02 dB, Q 1
    dynamic,  // the same 24 as IIR dynamic bells (threshold -40 dB, range -6 / +4 dB)
    spectral, // the same 24 as spectral bands
};

struct Setup
{
    Bands bands = Bands::bells;
    int mode = 0;
    int resolution = 1;
};

// A processor as a host holds it: parameters written through the parameter objects, prepared at
// the rate for 512-frame blocks; global analog off.
std::unique_ptr<DorvenAudioProcessor> makeProcessor(const Setup& setup, double rate)
{
    // Kept to the end of the program: shutting JUCE down from an exit handler would come too late.
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(gui);
    auto p = std::make_unique<DorvenAudioProcessor>();
    set(*p, "analog", 0.0f);
    set(*p, "mode", (float) setup.mode);
    set(*p, "lpres", (float) setup.resolution);
    if (setup.bands != Bands::none)
        for (int i = 0; i < dorven::numBands; ++i)
        {
            setBand(*p, i, "used", 1.0f);
            setBand(*p, i, "type", (float) dorven::bell);
            setBand(*p, i, "freq", (float) bellFrequency(i));
            setBand(*p, i, "gain", i % 2 == 0 ? 6.02f : -6.02f);
            setBand(*p, i, "q", 1.0f);
            if (setup.bands != Bands::bells)
            {
                setBand(*p, i, "dyn", 1.0f);
                setBand(*p, i, "thr", -40.0f);
                setBand(*p, i, "range", i % 2 == 0 ? -6.0f : 4.0f);
                setBand(*p, i, "att", 5.0f);
                setBand(*p, i, "rel", 100.0f);
                setBand(*p, i, "spec", setup.bands == Bands::spectral ? 1.0f : 0.0f);
            }
        }
    p->setRateAndBufferSizeDetails(rate, blockSize);
    p->prepareToPlay(rate, blockSize);
    return p;
}

// Empties the taps an open editor reads, so that they keep writing rather than dropping (the
// samples are let go without the reader's copy, which is the message thread's work).
struct TapReader
{
    void drain(DorvenAudioProcessor& p)
    {
        for (auto* tap : { &p.preTap, &p.postTap, &p.matchInputTap, &p.resonanceTap, &p.instanceTap })
            if (tap->enabled.load(std::memory_order_relaxed))
                tap->fifo.finishedRead(tap->fifo.getNumReady());
        for (auto* levels : { &p.inputLevels, &p.outputLevels })
            for (int c = 0; c < 2; ++c)
                benchmark::DoNotOptimize(levels->take(c));
    }
};

// Feeds the input in 512-frame blocks, looping over it.
struct Feeder
{
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
    void next()
    {
        const auto& in = input().audio;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, in, c, position, blockSize);
        position += blockSize;
        if (position + blockSize > in.getNumSamples())
            position = 0;
    }
};

void processor(benchmark::State& state, Setup setup, bool automate)
{
    auto p = makeProcessor(setup, 48000.0);
    Feeder feed;
    TapReader reader;
    std::vector<juce::RangedAudioParameter*> frequencies;
    for (int i = 0; i < dorven::numBands; ++i)
        frequencies.push_back(dynamic_cast<juce::RangedAudioParameter*>(
            p->apvts.getParameter(dorven::bandParameterId(i, "freq"))));
    // Settle: the first kernel, the detectors.
    for (int i = 0; i < 200; ++i)
    {
        feed.next();
        p->processBlock(feed.buffer, feed.midi);
    }
    std::int64_t block = 0;
    {
        const ProfiledRegion profiled;
        for (auto _ : state)
        {
            if (automate)
            {
                // Every frequency moves at every block, up and down by 3 %, as host automation.
                const double factor = block % 2 == 0 ? 1.03 : 1.0;
                for (int i = 0; i < dorven::numBands; ++i)
                    frequencies[(size_t) i]->setValueNotifyingHost(
                        frequencies[(size_t) i]->convertTo0to1((float) (bellFrequency(i) * factor)));
            }
            feed.next();
            p->processBlock(feed.buffer, feed.midi);
            benchmark::DoNotOptimize(feed.buffer.getReadPointer(0));
            if (++block % 64 == 0)
                reader.drain(*p);
        }
    }
    reportTimePerFrame(state, blockSize);
    state.counters["latency"] = p->getLatencySamples();
}

// The block that applies a mode change (Zero Latency to Linear Phase Medium and back), as a
// multiple of an ordinary block of the mode it changes to; the time is that block's.
void processorModeChange(benchmark::State& state)
{
    const double rate = (double) state.range(0);
    auto p = makeProcessor({}, rate);
    Feeder feed;
    TapReader reader;
    using Clock = std::chrono::steady_clock;
    auto timedBlock = [&]
    {
        feed.next();
        const auto start = Clock::now();
        p->processBlock(feed.buffer, feed.midi);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        reader.drain(*p);
        return seconds;
    };
    for (int i = 0; i < 100; ++i)
        timedBlock();

    double ratioSum = 0.0;
    int mode = 0;
    for (auto _ : state)
    {
        mode = mode == 0 ? 2 : 0;
        set(*p, "mode", (float) mode);
        double applying = 0.0;
        for (int guard = 0; guard < 100000; ++guard)
        {
            const int before = p->engine.getTransitionState();
            const double t = timedBlock();
            if (before == 1 && p->engine.getTransitionState() == 2)
                applying = t;
            if (p->engine.getTransitionState() == 2)
                std::this_thread::sleep_for(std::chrono::microseconds(200)); // the builder's kernel
            if (applying > 0.0 && p->engine.getTransitionState() == 0)
                break;
        }
        // Ordinary blocks of the new mode: the median of 31.
        std::vector<double> ordinary;
        for (int i = 0; i < 31; ++i)
            ordinary.push_back(timedBlock());
        std::nth_element(ordinary.begin(), ordinary.begin() + 15, ordinary.end());
        ratioSum += applying / ordinary[15];
        state.SetIterationTime(applying);
    }
    state.counters["x_ordinary_block"] = ratioSum / (double) state.iterations();
}

// The block of an idle stand-alone app: silence in, no band, the file players there without a
// file, the graph's two analyser taps on. Argument cold 1: a sweep through 8 MB (more than a core's own caches hold) before each block,
// as the 10 ms between two device blocks leave the caches to other work. Only the block is timed.
void processorIdle(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    auto p = makeProcessor({ Bands::none, 0, 1 }, 48000.0);
    p->createFilePlayers();
    p->prepareToPlay(48000.0, blockSize);
    p->preTap.enabled.store(true);
    p->postTap.enabled.store(true);
    TapReader reader;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::vector<std::uint64_t> sweep(cold ? (8u << 20) / sizeof(std::uint64_t) : 0u, 1u);
    std::uint64_t sum = 0;
    std::int64_t block = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < sweep.size(); i += 8)
            sum += sweep[i]++;
        buffer.clear();
        const auto start = std::chrono::steady_clock::now();
        p->processBlock(buffer, midi);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (++block % 64 == 0)
            reader.drain(*p);
    }
    benchmark::DoNotOptimize(sum);
    reportTimePerFrame(state, blockSize);
}

void processorNoBands(benchmark::State& s) { processor(s, { Bands::none, 0, 1 }, false); }
void processorStaticBells(benchmark::State& s) { processor(s, { Bands::bells, 0, 1 }, false); }
void processorAutomatedBells(benchmark::State& s) { processor(s, { Bands::bells, 0, 1 }, true); }
void processorLinearPhase(benchmark::State& s) { processor(s, { Bands::bells, 2, (int) s.range(0) }, false); }
void processorLinearPhaseLowNoBands(benchmark::State& s) { processor(s, { Bands::none, 2, 0 }, false); }
void processorNaturalPhase(benchmark::State& s) { processor(s, { Bands::bells, 1, 1 }, false); }
void processorDynamicBells(benchmark::State& s) { processor(s, { Bands::dynamic, 0, 1 }, false); }
void processorSpectralBands(benchmark::State& s) { processor(s, { Bands::spectral, 0, 1 }, false); }
} // namespace

BENCHMARK(processorNoBands)->MinTime(1.0);
BENCHMARK(processorIdle)->ArgName("cold")->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(processorIdle)->ArgName("cold")->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(processorStaticBells)->MinTime(1.0);
BENCHMARK(processorAutomatedBells)->MinTime(1.0);
BENCHMARK(processorLinearPhase)->ArgName("res")->Arg(0)->Arg(1)->Arg(2)->MinTime(1.0);
BENCHMARK(processorLinearPhaseLowNoBands)->MinTime(1.0);
BENCHMARK(processorNaturalPhase)->MinTime(1.0);
BENCHMARK(processorDynamicBells)->MinTime(1.0);
BENCHMARK(processorSpectralBands)->MinTime(1.0);
BENCHMARK(processorModeChange)->ArgName("rate")->Arg(48000)->Arg(192000)->UseManualTime()->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
