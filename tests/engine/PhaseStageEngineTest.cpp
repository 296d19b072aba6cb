/*
 * Feeds noise through a whole engine and checks the delay, the gains it reports and its behaviour
 * while settings change. Settings are handed over with setBand and setGlobals, and process then
 * works on the buffers in place. Kernels are built on another thread, so the tests that change
 * modes sleep between blocks to give it real time. The last test checks that the processor passes
 * the same latencies on to the host.
 */
#include <gtest/gtest.h>

#include "engine/EqEngine.h"
#include "engine/PluginProcessor.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// The phase stage, spectral dynamics, character, automatic gain and level match inside the engine.
namespace
{
using dorven::BandSettings;
using dorven::EqEngine;
using dorven::GlobalSettings;
using dorven::test::usedBand;

// Both channels draw in turn from one seeded source, so left and right differ but the same seed
// and length repeat the same signal.
struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo(int length, std::uint32_t seed = 3) : left((size_t) length), right((size_t) length)
    {
        dorven::test::NoiseSource noise(seed);
        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = 0.4f * noise.next();
            right[(size_t) i] = 0.4f * noise.next();
        }
    }
};

// Overwrites the signal with the output, so callers that need the input keep a copy. The last
// block is cut to fit: 7280 samples in blocks of 441 give 16 full blocks and one of 224.
void run(EqEngine& engine, Stereo& s, int from, int to, int block = 441)
{
    for (int offset = from; offset < to; offset += block)
    {
        float* channels[2] = { s.left.data() + offset, s.right.data() + offset };
        engine.process(channels, 2, std::min(block, to - offset), nullptr, 0);
    }
}
} // namespace

// With no band acting, every mode gives the input delayed by exactly the reported latency.
TEST(PhaseStageEngine, NoActiveBandIsTheInputDelayedByTheLatency)
{
    struct Case
    {
        int mode, resolution;
        bool spectralBand;
        int latency;
    };
    // A phase mode delays by half its kernel plus one block: 2048 / 2 + 256 = 1280 for mode 1,
    // 16384 / 2 + 1024 = 9216 for mode 2 at resolution 1. The spectral stage adds 2048 at this
    // rate, hence 1280 + 2048 = 3328 in the last case.
    const Case cases[] = { { 1, 1, false, 1280 }, { 2, 0, false, 5120 }, { 2, 1, false, 9216 },
                           { 2, 2, false, 17408 }, { 0, 1, true, 2048 }, { 1, 0, true, 3328 } };
    for (const auto& c : cases)
    {
        GlobalSettings g;
        g.mode = c.mode;
        g.lpResolution = c.resolution;
        auto engine = std::make_unique<EqEngine>();
        if (c.spectralBand)
        {
            // Needs the spectral stage (enabled is not looked at) but does not act.
            BandSettings b = usedBand(dorven::bell, 1000.0f, 3.0f);
            b.dynamic = b.spectral = true;
            b.enabled = false;
            engine->setBand(6, b);
        }
        // The settings go in before prepare, so the latency already belongs to this configuration
        // when it is checked, before any block has run.
        engine->setGlobals(g);
        engine->prepare(48000.0, 2);
        ASSERT_EQ(engine->getAlignmentLatency(), c.latency);
        EXPECT_EQ(dorven::latencyForMode(c.mode, c.resolution, c.spectralBand, 48000.0), c.latency);

        const Stereo input(c.latency + 6000);
        Stereo s = input;
        run(*engine, s, 0, (int) s.left.size());
        double worst = 0.0;
        // The first latency samples have no input sample to compare with; the 6000 after them do.
        for (size_t i = (size_t) c.latency; i < s.left.size(); ++i)
        {
            worst = std::max(worst, (double) std::abs(s.left[i] - input.left[i - (size_t) c.latency]));
            worst = std::max(worst, (double) std::abs(s.right[i] - input.right[i - (size_t) c.latency]));
        }
        EXPECT_LT(worst, 1e-6) << c.mode << " " << c.resolution << " " << c.spectralBand;
    }
}

// Mode and resolution switches, kernel swaps and spectral bands coming and going never allocate on
// the calling (audio) thread; the builder does the allocating.
TEST(PhaseStageEngine, ProcessNeverAllocatesAcrossReconfigurations)
{
    auto engine = std::make_unique<EqEngine>();
    engine->setBand(0, usedBand(dorven::bell, 1000.0f, 6.0f));
    GlobalSettings g;
    g.mode = 1;
    engine->setGlobals(g);
    engine->prepare(48000.0, 2);
    Stereo s(48000);
    const Stereo keep = s;

    const int modes[][2] = { { 1, 1 }, { 2, 0 }, { 2, 2 }, { 1, 2 }, { 0, 1 }, { 2, 1 } };
    int transitions = 0;
    // Starts after the engine is prepared and the signal is allocated, so only the loop below is
    // counted.
    dorven::test::AllocationCounter counter;
    // Each mode and resolution pair runs for 60 steps: step 125, for example, uses modes[2], which
    // is mode 2 at resolution 2.
    for (int step = 0; step < 6 * 60; ++step)
    {
        const auto& m = modes[step / 60];
        g.mode = m[0];
        g.lpResolution = m[1];
        g.levelMatch = step % 3 == 0;
        g.autoGain = step % 5 == 0;
        g.character = step % 3;
        engine->setGlobals(g);
        BandSettings b = usedBand(dorven::bell, 200.0f + 10.0f * (float) step, (float) (step % 9) - 4.0f);
        engine->setBand(1 + step % 4, b); // a new kernel for nearly every block
        BandSettings spectral = usedBand(dorven::bell, 3000.0f, 2.0f);
        spectral.dynamic = spectral.spectral = true;
        // The spectral band switches every 20 steps, so it comes or goes within each mode as well
        // as around the mode changes.
        spectral.used = (step / 20) % 2 == 1;
        engine->setBand(10, spectral);
        if (engine->getTransitionState() != 0)
            ++transitions;
        // The 40 windows of 1024 samples end at 40960, inside the 48000 available. Each step
        // processes four blocks of 256.
        run(*engine, s, (step % 40) * 1024, (step % 40) * 1024 + 1024, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(counter.count(), 0u);
    // A count of zero would prove little if nothing had been reconfigured, so transitions and
    // published kernels must both have occurred.
    EXPECT_GT(transitions, 0);
    EXPECT_GT(engine->phaseStageForTests().getKernelsPublished(), 0);
}

// Level match keeps its gain while a configuration change fades, mutes and fades back in.
TEST(PhaseStageEngine, LevelMatchHoldsDuringAModeChange)
{
    auto engine = std::make_unique<EqEngine>();
    GlobalSettings g;
    g.inputGainDb = 6.0f;
    g.levelMatch = true;
    engine->setGlobals(g);
    engine->prepare(48000.0, 2);
    // Signal for the builder to finish within: far more than a loaded machine needs.
    Stereo s(48000 * 40);
    // Four seconds let the match settle: the input gain raises the level by 6 dB, so the gain that
    // undoes it is -6 dB.
    run(*engine, s, 0, 48000 * 4, 512);
    EXPECT_NEAR(engine->getLevelMatchDb(), -6.0f, 0.3f);

    g.mode = 2;
    g.lpResolution = 2;
    engine->setGlobals(g);
    int offset = 48000 * 4;
    float held = engine->getLevelMatchDb();
    bool sawTransition = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // 36 seconds of signal remain, 3375 blocks of 512. Running out of signal or time ends the loop
    // without a return to state 0, and the checks after it then fail.
    while (std::chrono::steady_clock::now() < deadline && offset + 512 <= (int) s.left.size())
    {
        run(*engine, s, offset, offset + 512, 512);
        offset += 512;
        // State 0 alone is not the end, since the transition may not have begun yet.
        if (engine->getTransitionState() == 0 && sawTransition)
            break;
        if (engine->getTransitionState() != 0)
        {
            sawTransition = true;
            // Exact equality, because the gain must be frozen during the transition, not merely
            // close.
            ASSERT_EQ(engine->getLevelMatchDb(), held);
        }
        else
        {
            // The match may still move until the transition starts, so the value to hold is the
            // one after the last ordinary block.
            held = engine->getLevelMatchDb();
        }
        // Blocks here run much faster than real time; the pause keeps the signal from being used
        // up before the builder delivers.
        if (engine->getTransitionState() == 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_EQ(engine->getTransitionState(), 0);
    EXPECT_NEAR(engine->getLevelMatchDb(), -6.0f, 0.3f);
}

TEST(PhaseStageEngine, AutoGainFollowsTheBands)
{
    auto engine = std::make_unique<EqEngine>();
    // A high shelf at 10 Hz lifts nearly the whole spectrum by its 12 dB, so the automatic gain
    // should come out near -12 dB.
    BandSettings shelf = usedBand(dorven::bell, 10.0f, 12.0f);
    shelf.type = dorven::highShelf;
    shelf.q = 0.7071f;
    engine->setBand(0, shelf);
    GlobalSettings g;
    g.autoGain = true;
    engine->setGlobals(g);
    engine->prepare(48000.0, 2);
    Stereo s(4096);
    run(*engine, s, 0, 4096);
    EXPECT_NEAR(engine->getAutoGainDb(), -12.0f, 0.5f);
    g.autoGain = false;
    engine->setGlobals(g);
    run(*engine, s, 0, 1024);
    // Switched off, the gain must be exactly 0 within these 1024 samples, not just fading towards
    // it.
    EXPECT_EQ(engine->getAutoGainDb(), 0.0f);
}

// The processor reports the real latency of the mode, resolution and spectral bands.
TEST(PhaseStageEngine, ProcessorReportsTheLatency)
{
    DorvenAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    EXPECT_EQ(p.getLatencySamples(), 0);
    struct Case
    {
        float mode, resolution, spectral;
        int latency;
    };
    // All cases use the same processor, so each is reached by a change from the one before. The
    // last adds both delays: 17408 + 2048 = 19456.
    for (const auto& c : { Case { 1, 0, 0, 1280 }, Case { 2, 0, 0, 5120 }, Case { 2, 1, 0, 9216 },
                           Case { 2, 2, 0, 17408 }, Case { 0, 2, 1, 2048 }, Case { 2, 2, 1, 19456 } })
    {
        dorven::setParameterValue(p.apvts, "mode", c.mode);
        dorven::setParameterValue(p.apvts, "lpres", c.resolution);
        // The three switches move together, so a spectral value of 0 also takes the band out
        // again.
        for (const char* suffix : { "used", "dyn", "spec" })
            dorven::setParameterValue(p.apvts, dorven::bandParameterId(2, suffix), c.spectral);
        EXPECT_EQ(p.computeLatencySamples(), c.latency);
        // Called directly so that the host latency is updated here, without waiting for a message
        // loop to deliver the update.
        p.handleAsyncUpdate();
        EXPECT_EQ(p.getLatencySamples(), c.latency);
    }
}
