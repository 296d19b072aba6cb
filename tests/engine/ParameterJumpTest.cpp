// Abrupt changes of many band values at once (a preset load, an undo step, A/B, automation) while
// noise plays: the output never rises more than 6 dB above the louder steady output of the
// settings before and after the change.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace dorven::test
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr double floorDb = -60.0; // below this, peaks compare as equal (numerical dust, not sound)

double toDb(double x) { return 20.0 * std::log10(std::max(x, 1e-30)); }

struct Scene
{
    std::array<BandSettings, numBands> bands {};
    int mode = 0;
};

// A processor with its sidechain bus on, fed block by block with noise that depends only on the
// block's number: white noise at -20 dBFS on the main input, on the sidechain noise whose level
// moves from block to block so that keyed bands open and close.
class Rig
{
public:
    explicit Rig(const Scene& scene)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference(1) = juce::AudioChannelSet::stereo();
        processor.setBusesLayout(layout);
        apply(scene);
        processor.prepareToPlay(rate, block);
    }

    // As the editor writes them: band after band, then the mode.
    void apply(const Scene& scene)
    {
        for (int band = 0; band < numBands; ++band)
            writeBandSettings(processor.apvts, band, scene.bands[(size_t) band]);
        setParameterValue(processor.apvts, "mode", (float) scene.mode);
    }

    // Processes block number b and returns its output peak.
    double process(int b)
    {
        juce::Random noise((juce::int64) b * 7919 + 17);
        const float sidechainLevel = 0.5f * (1.0f + (float) std::sin(0.37 * b));
        for (int ch = 0; ch < 4; ++ch)
            for (int j = 0; j < block; ++j)
                buffer.setSample(ch, j, (ch < 2 ? 0.1f : sidechainLevel) * (2.0f * noise.nextFloat() - 1.0f));
        processor.processBlock(buffer, midi);
        // While the engine is muted (a mode change) or a kernel is being designed, time passes as
        // it would in a host, so that the kernel builder keeps up with the audio.
        const auto& phase = processor.engine.phaseStageForTests();
        if (processor.engine.getTransitionState() == 2 || ! phase.hasServed(phase.requestsPosted()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return std::max(buffer.getMagnitude(0, 0, block), buffer.getMagnitude(1, 0, block));
    }

    DorvenAudioProcessor processor;

private:
    juce::AudioBuffer<float> buffer { 4, block };
    juce::MidiBuffer midi;
};

float logUniform(juce::Random& random, float low, float high)
{
    return low * std::pow(high / low, random.nextFloat());
}

BandSettings randomBand(juce::Random& random)
{
    BandSettings b;
    b.used = true;
    b.enabled = random.nextFloat() < 0.9f;
    b.type = random.nextInt(10);
    b.freq = logUniform(random, 10.0f, 40000.0f);
    b.gain = -30.0f + 60.0f * random.nextFloat();
    b.q = logUniform(random, 0.025f, 40.0f);
    b.slope = slopeValues[(size_t) random.nextInt((int) slopeValues.size())];
    b.placement = random.nextFloat() < 0.6f ? placeStereo : random.nextInt(5);
    b.dynamic = random.nextFloat() < 0.4f;
    b.threshold = -60.0f + 55.0f * random.nextFloat();
    b.range = -30.0f + 60.0f * random.nextFloat();
    b.attack = logUniform(random, 0.1f, 50.0f);
    b.release = logUniform(random, 5.0f, 300.0f);
    b.sidechain = random.nextBool();
    b.autoTiming = random.nextFloat() < 0.2f;
    b.freeTrigger = random.nextFloat() < 0.2f;
    b.triggerLow = logUniform(random, 20.0f, 20000.0f);
    b.triggerHigh = logUniform(random, 20.0f, 20000.0f);
    b.spectral = random.nextFloat() < 0.15f;
    return b;
}

// The largest static boost of the bands over the audio band, with the full positive range of each
// dynamic band added (every band counted as stereo).
double largestBoostDb(const Scene& scene, double* worstFrequency = nullptr)
{
    double largest = -1e9;
    for (int k = 0; k <= 200; ++k)
    {
        const double f = 10.0 * std::pow(2390.0, k / 200.0);
        double sum = 0.0;
        for (const auto& b : scene.bands)
            if (b.used && b.enabled)
                sum += designBandFilter(filterSpecOf(b), rate).magnitudeDb(f, rate)
                       + (b.dynamic && isGainType(b.type) ? std::max(0.0f, b.range) : 0.0);
        if (sum > largest)
        {
            largest = sum;
            if (worstFrequency != nullptr)
                *worstFrequency = f;
        }
    }
    return largest;
}

// Gains, ranges and Qs are brought down, band by band at the worst frequency, until the scene
// boosts by at most +28 dB.
void limitBoost(Scene& scene)
{
    for (int step = 0; step < 400; ++step)
    {
        double f = 1000.0;
        if (largestBoostDb(scene, &f) <= 28.0)
            return;
        BandSettings* loudest = nullptr;
        double loudestDb = -1e9;
        for (auto& b : scene.bands)
            if (b.used && b.enabled)
            {
                const double dB = designBandFilter(filterSpecOf(b), rate).magnitudeDb(f, rate)
                                + (b.dynamic && isGainType(b.type) ? std::max(0.0f, b.range) : 0.0);
                if (dB > loudestDb)
                {
                    loudestDb = dB;
                    loudest = &b;
                }
            }
        if (loudest == nullptr)
            return;
        if (loudest->dynamic && loudest->range > 1.0f)
            loudest->range *= 0.5f;
        else if (isGainType(loudest->type) && loudest->gain > 1.0f)
            loudest->gain *= 0.5f;
        else
            loudest->q = std::max(0.025f, loudest->q * 0.5f);
    }
}

Scene randomScene(juce::Random& random)
{
    Scene scene;
    const int count = 1 + random.nextInt(numBands);
    for (int i = 0; i < count; ++i)
        scene.bands[(size_t) random.nextInt(numBands)] = randomBand(random);
    scene.mode = random.nextFloat() < 0.7f ? 0 : 1 + random.nextInt(2);
    limitBoost(scene);
    return scene;
}

// Jumps from a scene: many bands replaced, switched or given a few new field values at once,
// sometimes a new mode.
Scene jumpFrom(const Scene& from, juce::Random& random)
{
    Scene to = from;
    // Now and then a single band changes (a knob, a shape or slope picked in the band editor).
    const int single = random.nextFloat() < 0.3f ? random.nextInt(numBands) : -1;
    for (int i = 0; i < numBands; ++i)
    {
        auto& b = to.bands[(size_t) i];
        if (single >= 0 ? i != single : random.nextFloat() < 0.4f)
            continue;
        const BandSettings fresh = randomBand(random);
        const float pick = random.nextFloat();
        if (pick < 0.2f)
            b = fresh;
        else if (pick < 0.3f)
            b = BandSettings(); // freed
        else if (pick < 0.55f)
        {
            // A nudge, as a knob moves between two blocks: small enough to glide, or just not.
            b.freq = juce::jlimit(10.0f, 40000.0f, b.freq * std::pow(2.0f, 0.4f * (random.nextFloat() - 0.5f)));
            b.gain = juce::jlimit(-30.0f, 30.0f, b.gain + 8.0f * (random.nextFloat() - 0.5f));
            b.q = juce::jlimit(0.025f, 40.0f, b.q * std::pow(2.0f, random.nextFloat() - 0.5f));
            b.range = juce::jlimit(-30.0f, 30.0f, b.range + 8.0f * (random.nextFloat() - 0.5f));
        }
        else
        {
            for (int n = 1 + random.nextInt(4); n > 0; --n)
                switch (random.nextInt(8))
                {
                    case 0: b.used = ! b.used; break;
                    case 1: b.type = fresh.type; break;
                    case 2: b.freq = fresh.freq; break;
                    case 3: b.gain = fresh.gain; break;
                    case 4: b.q = fresh.q; break;
                    case 5: b.slope = fresh.slope; break;
                    case 6: b.placement = fresh.placement; break;
                    default:
                        b.dynamic = fresh.dynamic;
                        b.range = fresh.range;
                        b.threshold = fresh.threshold;
                        b.sidechain = fresh.sidechain;
                        b.spectral = fresh.spectral;
                        break;
                }
        }
    }
    if (random.nextFloat() < 0.15f)
        to.mode = random.nextInt(3);
    limitBoost(to);
    return to;
}

// Warm-up blocks before a change, blocks compared after the writes ended.
constexpr int warmBlocks = 60, windowBlocks = 80;
} // namespace

// The property: random jumps of every band field (every shape and slope, Brickwall, Q up to 40,
// placements, dynamics keyed by the input or the sidechain, spectral bands, mode changes), written
// band by band from this thread, the message thread, while another thread processes blocks.
TEST(ParameterJumps, RandomJumpsStayWithinTheSteadyOutputOfBothSettings)
{
    juce::Random random(20240601);
    for (int trial = 0; trial < 20; ++trial)
    {
        const Scene before = randomScene(random);
        const Scene after = jumpFrom(before, random);
        Rig moving(before);
        std::vector<double> peaks(2000, 0.0);
        std::atomic<int> processed { 0 }, stopAt { (int) peaks.size() };
        std::atomic<bool> writing { false };
        std::thread audio([&] {
            for (int b = 0; b < stopAt.load(); ++b)
            {
                peaks[(size_t) b] = moving.process(b);
                processed.store(b + 1);
                // Blocks come about as often as a host's while the edit is written.
                if (writing.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (processed.load() < warmBlocks)
            std::this_thread::yield();
        const int from = processed.load();
        writing.store(true);
        moving.apply(after);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        writing.store(false);
        const int end = std::min((int) peaks.size(), processed.load() + windowBlocks);
        stopAt.store(end);
        audio.join();

        Rig steadyBefore(before), steadyAfter(after);
        double moved = 0.0, held = 0.0, movedLast = 0.0, afterLast = 0.0;
        for (int b = 0; b < end; ++b)
        {
            const double a = steadyBefore.process(b), c = steadyAfter.process(b);
            if (b >= from)
            {
                held = std::max({ held, a, c });
                moved = std::max(moved, peaks[(size_t) b]);
            }
            if (b >= end - 10)
            {
                movedLast = std::max(movedLast, peaks[(size_t) b]);
                afterLast = std::max(afterLast, c);
            }
        }
        EXPECT_LE(toDb(moved), std::max(toDb(held), floorDb) + 6.0)
            << "trial " << trial << ": blocks " << from << " to " << end << ", steady before and after peak at "
            << toDb(held) << " dBFS";
        // And the change did arrive: the last blocks come close to what the settings after give (a
        // band switched on from rest, a resonance low down, takes its time to ring up).
        EXPECT_GE(std::max(toDb(movedLast), floorDb), std::max(toDb(afterLast), floorDb) - 12.0) << "trial " << trial;
    }
}

// One 48 dB/oct High Cut at Q 40 whose frequency jumps between 10 Hz and 40 kHz every block.
TEST(ParameterJumps, AResonantSteepCutJumpingEveryBlockStaysWithinItsSteadyOutput)
{
    Scene low, high;
    low.bands[0] = usedBand(highCut, 10.0f, 0.0f, 40.0f, 48);
    high.bands[0] = usedBand(highCut, 40000.0f, 0.0f, 40.0f, 48);
    Rig lowRig(low), highRig(high), jumping(low);
    double held = 0.0, moved = 0.0;
    for (int b = 0; b < 240; ++b)
    {
        if (b >= 40)
            setParameterValue(jumping.processor.apvts, bandParameterId(0, "freq"), b % 2 == 0 ? 10.0f : 40000.0f);
        const double l = lowRig.process(b), h = highRig.process(b), m = jumping.process(b);
        if (b >= 40)
        {
            held = std::max({ held, l, h });
            moved = std::max(moved, m);
        }
    }
    EXPECT_LE(toDb(moved), toDb(held) + 6.0) << "steady outputs peak at " << toDb(held) << " dBFS";
}

// Automation that sweeps a resonant band an octave up, block by block, slowly or fast: every step
// glides or hands over, and the output stays within what the band gives steady along the way.
TEST(ParameterJumps, SweepsOfResonantBandsStayWithinTheirSteadyOutput)
{
    struct Case
    {
        const char* name;
        BandSettings band;
        double seconds; // for the octave
    };
    const Case cases[] = {
        { "bell +18 dB, Q 40, slowly", usedBand(bell, 500.0f, 18.0f, 40.0f), 0.5 },
        { "bell +18 dB, Q 40, fast", usedBand(bell, 500.0f, 18.0f, 40.0f), 0.05 },
        { "High Cut 96 dB/oct, Q 40, slowly", usedBand(highCut, 500.0f, 0.0f, 40.0f, 96), 0.5 },
        { "High Cut 96 dB/oct, Q 40, fast", usedBand(highCut, 500.0f, 0.0f, 40.0f, 96), 0.05 },
        { "Brickwall Low Cut, fast", usedBand(lowCut, 500.0f, 0.0f, 1.0f, 1000), 0.05 },
        { "High Cut 12 dB/oct, Q 2, fast", usedBand(highCut, 500.0f, 0.0f, 2.0f, 12), 0.05 },
    };
    for (const auto& c : cases)
    {
        const int steps = std::max(1, (int) std::lround(c.seconds * rate / block));
        const int start = 40, end = start + steps + 40;
        std::vector<std::unique_ptr<Rig>> steady;
        for (double octave : { 0.0, 0.5, 1.0 })
        {
            Scene scene;
            scene.bands[0] = c.band;
            scene.bands[0].freq = c.band.freq * (float) std::pow(2.0, octave);
            steady.push_back(std::make_unique<Rig>(scene));
        }
        Scene first;
        first.bands[0] = c.band;
        Rig moving(first);
        double held = 0.0, moved = 0.0;
        for (int b = 0; b < end; ++b)
        {
            if (b >= start && b <= start + steps)
                setParameterValue(moving.processor.apvts, bandParameterId(0, "freq"),
                                  c.band.freq * (float) std::pow(2.0, (b - start) / (double) steps));
            const double m = moving.process(b);
            for (auto& rig : steady)
            {
                const double p = rig->process(b);
                if (b >= start)
                    held = std::max(held, p);
            }
            if (b >= start)
                moved = std::max(moved, m);
        }
        EXPECT_LE(toDb(moved), toDb(held) + 6.0) << c.name << ": steady peaks reach " << toDb(held) << " dBFS";
    }
}
} // namespace dorven::test
