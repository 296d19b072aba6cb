/*
 * Runs the whole engine on generated stereo signals and compares the output with the input, with a
 * second engine or with known levels. The helpers at the top build an engine from a list of bands,
 * which take the slots of their list positions, and feed it a signal in place, block by block. A
 * run can cover part of a signal, so a test can change settings between two runs while the engine
 * keeps its state. Exact comparisons are used where two paths must agree bit for bit, tolerances
 * where rounding or filter history may differ.
 */
#include <gtest/gtest.h>

#include "engine/EqEngine.h"
#include "engine/ParameterLayout.h"
#include "support/TestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

using dorven::BandSettings;
using dorven::EqEngine;
using dorven::GlobalSettings;
using dorven::test::usedBand;

namespace
{
// Noise at half scale, the same for the same length and seed. Tests rely on this when they build
// two signals separately and expect engines with equal settings to give equal samples.
struct Signal
{
    std::vector<float> left, right;
    explicit Signal(int length, std::uint32_t seed = 7) : left((size_t) length), right((size_t) length)
    {
        dorven::test::NoiseSource noise(seed);
        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = 0.5f * noise.next();
            right[(size_t) i] = 0.5f * noise.next();
        }
    }
};

// Runs the signal through the engine in blocks of the given size (stereo unless mono).
void run(EqEngine& engine, Signal& s, int blockSize, bool mono = false, int start = 0, int end = -1)
{
    // start and end are sample positions in the signal, not lengths, and a negative end means its
    // full length. The last block is shorter when the span is no multiple of blockSize. The engine
    // writes over the signal, so a test that needs the input later has to keep a copy.
    const int length = end < 0 ? (int) s.left.size() : end;
    for (int offset = start; offset < length; offset += blockSize)
    {
        const int n = std::min(blockSize, length - offset);
        float* channels[2] = { s.left.data() + offset, s.right.data() + offset };
        engine.process(channels, mono ? 1 : 2, n, nullptr, 0);
    }
}

std::unique_ptr<EqEngine> makeEngine(const std::vector<BandSettings>& bandList, GlobalSettings g = {},
                                     int channels = 2, double rate = 48000.0)
{
    auto engine = std::make_unique<EqEngine>();
    // Bands and globals go in before prepare, so the engine starts from them. A change made after
    // prepare is one to a running engine and may glide or fade.
    for (size_t i = 0; i < bandList.size(); ++i)
        engine->setBand((int) i, bandList[i]);
    engine->setGlobals(g);
    engine->prepare(rate, channels);
    return engine;
}

double rms(const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    // An empty range divides by 1 rather than 0 and gives 0.
    return std::sqrt(sum / std::max(1, to - from));
}

std::vector<float> sine(int length, double freq, double amplitude, double rate = 48000.0)
{
    std::vector<float> x((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * freq * i / rate));
    return x;
}
} // namespace

TEST(EqEngine, StaticSettingsGiveTheSameOutputForAnyBlockSize)
{
    using namespace dorven;
    std::vector<BandSettings> bandList {
        usedBand(bell, 120.0f, 6.0f, 1.0f),
        usedBand(lowShelf, 80.0f, -4.0f, 0.7f, 24),
        usedBand(highShelf, 9000.0f, 3.0f, 0.7f, 9),
        usedBand(lowCut, 30.0f, 0.0f, 0.7071f, 96),
        usedBand(highCut, 18000.0f, 0.0f, 0.7071f, 1000),
        usedBand(bell, 2000.0f, -5.0f, 4.0f, 12, placeMid),
        usedBand(bell, 5000.0f, 4.0f, 2.0f, 12, placeSide),
        usedBand(notch, 3000.0f, 0.0f, 8.0f, 12, placeLeft),
        usedBand(tiltShelf, 1000.0f, 3.0f, 0.7f, 6, placeRight),
        usedBand(flatTilt, 1000.0f, -2.0f),
        usedBand(allPass, 700.0f, 0.0f, 0.7f),
        usedBand(bell, 400.0f, 0.0f), // identity
    };
    bandList[0].analog = true;
    bandList[1].analog = true;
    GlobalSettings g;
    g.inputGainDb = -2.0f;
    g.outputGainDb = 1.5f;

    // One call with the whole signal is the reference. 2500 is no multiple of 32 (78 sub-blocks
    // and 4 samples), and blocks of 1 or 1000 samples also end inside a sub-block, so the output
    // must not depend on where calls are cut.
    Signal reference(2500);
    auto engine = makeEngine(bandList, g);
    run(*engine, reference, 2500);

    for (int blockSize : { 1, 32, 1000 })
    {
        Signal s(2500);
        auto other = makeEngine(bandList, g);
        run(*other, s, blockSize);
        for (size_t i = 0; i < s.left.size(); ++i)
        {
            ASSERT_EQ(s.left[i], reference.left[i]) << "block " << blockSize << " sample " << i;
            ASSERT_EQ(s.right[i], reference.right[i]) << "block " << blockSize << " sample " << i;
        }
    }
}

TEST(EqEngine, BypassGivesTheInputDelayedByTheLatencyBitForBit)
{
    using namespace dorven;
    for (int mode : { 0, 1 })
    {
        GlobalSettings g;
        g.mode = mode;
        g.bypass = true;
        // The input gain and both bands would be plain to hear if any of them reached the bypassed
        // output.
        g.inputGainDb = 6.0f;
        auto engine = makeEngine({ usedBand(bell, 1000.0f, 12.0f), usedBand(lowCut, 200.0f, 0.0f) }, g);
        const int latency = latencyForMode(mode, 1, false, 48000.0);
        ASSERT_EQ(engine->getAlignmentLatency(), latency);
        Signal input(6000, 3);
        Signal s = input;
        run(*engine, s, 512);
        for (int i = 0; i < 6000; ++i)
        {
            // Before the delay line has filled, the output is silence: the first latency samples
            // are exactly 0, then sample i is input sample i - latency.
            const float expectedL = i >= latency ? input.left[(size_t) (i - latency)] : 0.0f;
            const float expectedR = i >= latency ? input.right[(size_t) (i - latency)] : 0.0f;
            ASSERT_EQ(s.left[(size_t) i], expectedL) << "mode " << mode << " sample " << i;
            ASSERT_EQ(s.right[(size_t) i], expectedR) << "mode " << mode << " sample " << i;
        }
    }
}

TEST(EqEngine, SwitchingBypassOnReachesTheDrySignalWithin20Ms)
{
    using namespace dorven;
    GlobalSettings g;
    auto engine = makeEngine({ usedBand(bell, 1000.0f, 12.0f) }, g);
    Signal input(4800, 5);
    Signal s = input;
    run(*engine, s, 480, false, 0, 2400);
    g.bypass = true;
    engine->setGlobals(g);
    run(*engine, s, 480, false, 2400, 4800);
    // 960 samples are 20 ms at 48 kHz. Input and output are compared at the same index, which
    // holds because the default settings have no latency. The check at 100 samples into the change
    // then shows that bypass fades and does not jump.
    for (int i = 2400 + 960; i < 4800; ++i)
        ASSERT_EQ(s.left[(size_t) i], input.left[(size_t) i]) << i;
    EXPECT_NE(s.left[2400 + 100], input.left[2400 + 100]);
}

TEST(EqEngine, ProcessNeverAllocatesWhateverChanges)
{
    using namespace dorven;
    auto engine = makeEngine({ usedBand(bell, 1000.0f, 6.0f) });
    Signal s(48000, 11);
    float* channels[2] = { s.left.data(), s.right.data() };
    // The sidechain is the same memory as the main channels with left and right swapped, so its
    // samples change as blocks are processed. The test looks at the allocation count and not at
    // the sound.
    const float* sidechain[2] = { s.right.data(), s.left.data() };

    // Created after the engine and the buffers, so their allocations are not counted.
    dorven::test::AllocationCounter counter;
    int offset = 0;
    // The settings repeat with different periods, so 90 steps bring many combinations together.
    // Bands also keep what they were given earlier: band 4 is set to use the sidechain at step 4
    // and still does at step 5, where a null sidechain is passed.
    for (int step = 0; step < 90; ++step)
    {
        BandSettings b = usedBand(step % 10, 200.0f + 50.0f * step, (float) (step % 7) - 3.0f, 0.5f + 0.1f * step,
                                  slopeValues[(size_t) (step % (int) slopeValues.size())], step % 5);
        b.dynamic = step % 3 == 0;
        b.sidechain = step % 4 == 0;
        b.autoTiming = step % 6 == 0;
        b.freeTrigger = step % 5 == 0;
        b.enabled = step % 11 != 0;
        b.analog = step % 2 == 0;
        b.spectral = step % 7 == 0;
        engine->setBand(step % dorven::numBands, b);
        // Now and then a second band at once: the whole band chain hands over.
        if (step % 3 == 1)
            engine->setBand((step + 7) % dorven::numBands, usedBand(highCut, 9000.0f - 40.0f * step, 0.0f, 2.0f, 1000));
        GlobalSettings g;
        g.bypass = step % 17 == 5;
        g.invert = step % 9 == 0;
        g.inputGainDb = (float) (step % 5);
        g.character = step % 3;
        g.autoGain = step % 4 == 1;
        g.levelMatch = step % 8 == 2;
        // Thirty steps in each mode, so the mode changes at steps 30 and 60 while the bands go on
        // changing.
        g.mode = (step / 30) % 3;
        g.lpResolution = step % 3;
        engine->setGlobals(g);
        engine->soloBand.store(step % 13 == 0 ? step % dorven::numBands : -1);
        engine->listenBand.store(step % 19 == 0 ? step % dorven::numBands : -1);
        float* at[2] = { channels[0] + offset, channels[1] + offset };
        const float* sc[2] = { sidechain[0] + offset, sidechain[1] + offset };
        engine->process(at, 2, 500, step % 2 == 0 ? sc : nullptr, 2);
        // The position wraps at 40000, so a block ends at 40000 at the latest and stays inside the
        // 48000 samples. From step 80 on the input is audio that has been processed before.
        offset = (offset + 500) % 40000;
    }
    EXPECT_EQ(counter.count(), 0u);
}

TEST(EqEngine, MonoInputIgnoresRightAndSideBandsAndTreatsMidAsTheSignal)
{
    using namespace dorven;
    Signal input(4800, 9);
    {
        // Both bands have 12 dB of gain, yet the output must equal the input bit for bit: with one
        // channel there is neither a right nor a side part for them to work on.
        auto engine = makeEngine({ usedBand(bell, 1000.0f, 12.0f, 1.0f, 12, placeRight),
                                   usedBand(highShelf, 2000.0f, -12.0f, 0.7f, 12, placeSide) },
                                 {}, 1);
        Signal s = input;
        run(*engine, s, 256, true);
        for (size_t i = 0; i < s.left.size(); ++i)
            ASSERT_EQ(s.left[i], input.left[i]) << i;
    }
    {
        auto mid = makeEngine({ usedBand(bell, 1000.0f, 12.0f, 1.0f, 12, placeMid) }, {}, 1);
        auto stereo = makeEngine({ usedBand(bell, 1000.0f, 12.0f, 1.0f, 12, placeStereo) }, {}, 1);
        Signal a = input, b = input;
        run(*mid, a, 256, true);
        run(*stereo, b, 256, true);
        EXPECT_EQ(a.left, b.left);
        // Without this check the comparison above would also pass if neither band did anything.
        EXPECT_NE(a.left, input.left);
    }
}

TEST(EqEngine, MidAndSideBandsActOnlyOnTheirPart)
{
    using namespace dorven;
    // A mono-compatible input (L = R) has no side: a "Side" band leaves it alone, a "Mid" band does not.
    Signal input(4800, 2);
    input.right = input.left;
    auto side = makeEngine({ usedBand(bell, 1000.0f, 12.0f, 1.0f, 12, placeSide) });
    auto mid = makeEngine({ usedBand(bell, 1000.0f, 12.0f, 1.0f, 12, placeMid) });
    Signal a = input, b = input;
    run(*side, a, 512);
    run(*mid, b, 512);
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_NEAR(a.left[i], input.left[i], 1e-6f);
        // With equal channels the side part is zero and nothing can set left and right apart, so
        // they must match exactly. The comparison with the input has a tolerance, since splitting
        // into mid and side and joining again may round.
        ASSERT_EQ(a.left[i], a.right[i]);
        ASSERT_EQ(b.left[i], b.right[i]);
    }
    EXPECT_GT(rms(b.left, 1000, 4800), rms(input.left, 1000, 4800) * 1.2);
}

TEST(EqEngine, SoloOfALowCutPlaysWhatTheCutRemovesAndListenWins)
{
    using namespace dorven;
    const int length = 9600;
    auto lowTone = sine(length, 100.0, 0.5);
    auto highTone = sine(length, 8000.0, 0.5);
    auto play = [&](const std::vector<float>& tone, int solo, int listen, float level)
    {
        // Band 1 has 0 dB and so changes nothing in normal playback. It is there as the band to
        // listen to, at 5 kHz, far from the low tone.
        auto engine = makeEngine({ usedBand(lowCut, 1000.0f, 0.0f, 0.7071f, 24), usedBand(bell, 5000.0f, 0.0f) });
        engine->soloBand.store(solo);
        engine->listenBand.store(listen);
        engine->soloLevel.store(level);
        Signal s(length);
        s.left = tone;
        s.right = tone;
        run(*engine, s, 512);
        // The ratio of output to input level over the second half of the signal; the first 4800
        // samples are left out so that the filters' start does not count.
        return rms(s.left, 4800, length) / rms(tone, 4800, length);
    };
    EXPECT_NEAR(play(lowTone, 0, -1, 0.0f), 1.0, 0.02);    // the low tone is what the cut removes
    EXPECT_LT(play(highTone, 0, -1, 0.0f), 0.02);           // low-passed at 1 kHz
    EXPECT_NEAR(play(lowTone, 0, -1, -6.0206f), 0.5, 0.02); // solo level
    EXPECT_LT(play(lowTone, 0, 1, 0.0f), 0.05);             // listen (band pass at 5 kHz) wins over solo
    // 100 Hz lies about 3.3 octaves below the 1 kHz cut, so at 24 dB per octave some 80 dB are
    // gone and the ratio is near 0.0001.
    EXPECT_NEAR(play(lowTone, -1, -1, 0.0f), 0.0, 0.01);    // the cut itself
}

TEST(EqEngine, InvertGlidesThroughZeroOver20Ms)
{
    using namespace dorven;
    GlobalSettings g;
    auto engine = makeEngine({}, g);
    Signal s(4800);
    // On a constant input the output traces the gain itself. It runs from 1 to -1 over 960
    // samples, so after 240 it is 1 - 2 * 240 / 960 = 0.5 and the output 0.25; after 480 it is
    // zero. One sample moves the output by about 0.001, so the tolerance of 0.002 allows a shift
    // of about two samples.
    std::fill(s.left.begin(), s.left.end(), 0.5f);
    std::fill(s.right.begin(), s.right.end(), 0.5f);
    run(*engine, s, 480, false, 0, 480);
    g.invert = true;
    engine->setGlobals(g);
    run(*engine, s, 480, false, 480, 4800);
    EXPECT_FLOAT_EQ(s.left[479], 0.5f);
    EXPECT_NEAR(s.left[480 + 479], 0.0f, 0.002f);
    EXPECT_NEAR(s.left[480 + 240], 0.25f, 0.002f);
    EXPECT_FLOAT_EQ(s.left[480 + 960], -0.5f);
}

TEST(EqEngine, AlignmentRingsHoldTheLargestLatencyOfTheRate)
{
    using namespace dorven;
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto engine = makeEngine({}, {}, 2, rate);
        // The ring has to reach back by the full latency and still have room for the largest
        // chunk, or new input could overwrite samples not yet read.
        EXPECT_GT(engine->getRingLength(), latencyForMode(2, 2, true, rate) + EqEngine::maxChunk) << rate;
    }
    // A rate of 0 is replaced by 48 kHz, so an engine prepared without a usable rate still has
    // valid lengths.
    auto fallback = makeEngine({}, {}, 2, 0.0);
    EXPECT_EQ(fallback->getSampleRate(), 48000.0);
}

TEST(EqEngine, ModeChangeFadesOutMutesForTheNewLatencyAndFadesIn)
{
    using namespace dorven;
    GlobalSettings g;
    auto engine = makeEngine({ usedBand(bell, 1000.0f, 3.0f) }, g);
    // A continuous input; out[i] is the engine's output for in[i].
    const int total = 48000 * 12;
    Signal input(total, 4);
    Signal s = input;
    int done = 0;
    // Moves through the signal without gaps; done is the position of the next sample and ties
    // output indices to input indices.
    auto step = [&](int n)
    {
        run(*engine, s, 512, false, done, done + n);
        done += n;
    };
    step(4096);
    EXPECT_EQ(engine->getTransitionState(), 0);

    // "Linear Phase" High with a spectral band: the largest latency at this rate.
    g.mode = 2;
    g.lpResolution = 2;
    // Bypass makes the outcome exact: after the transition the output can be compared with the
    // delayed input bit for bit, whatever the bands do.
    g.bypass = true;
    engine->setGlobals(g);
    BandSettings spectral = usedBand(bell, 3000.0f, 0.0f);
    spectral.dynamic = true;
    spectral.spectral = true;
    engine->setBand(1, spectral);
    const int switchedAt = done;
    step(2048);
    const int latency = latencyForMode(2, 2, true, 48000.0);
    EXPECT_EQ(engine->getAlignmentLatency(), latency);

    // Fades out over 15 ms, then silent at least while the new latency passes.
    EXPECT_LT(std::abs(s.left[(size_t) switchedAt + 700]), std::abs(input.left[(size_t) switchedAt + 700]) + 1e-6f);
    step(latency);
    // 720 samples are the 15 ms fade, and 32 more allow for one sub-block. The runs so far cover
    // 2048 + latency samples after the switch, so the range checked, which ends at 752 + latency,
    // has been processed.
    const int silentFrom = switchedAt + 720 + 32;
    for (int i = silentFrom; i < silentFrom + latency; ++i)
        ASSERT_EQ(s.left[(size_t) i], 0.0f) << i;

    // Once the new configuration is ready it fades in; bypassed, the output is the input delayed by
    // the new latency.
    while (engine->getTransitionState() != 0 && done + 4096 < total)
    {
        step(512);
        if (engine->getTransitionState() == 2)
            juce::Thread::sleep(1);
    }
    ASSERT_EQ(engine->getTransitionState(), 0);
    const int from = done;
    step(4096);
    for (int i = from; i < done; ++i)
        ASSERT_EQ(s.left[(size_t) i], input.left[(size_t) (i - latency)]) << i;
}

TEST(EqEngine, DenormalInputComesOutFlushed)
{
    using namespace dorven;
    auto engine = makeEngine({ usedBand(bell, 100.0f, 12.0f, 0.5f), usedBand(lowShelf, 50.0f, 6.0f, 0.7f, 24) });
    Signal s(4096);
    // 1e-39 is below the smallest normal float, about 1.18e-38. The low shelf doubles a constant
    // to about 2e-39, which is still subnormal, so the output passes only if such values are
    // flushed.
    std::fill(s.left.begin(), s.left.end(), 1.0e-39f);
    std::fill(s.right.begin(), s.right.end(), -1.0e-39f);
    run(*engine, s, 512);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        ASSERT_NE(std::fpclassify(s.left[i]), FP_SUBNORMAL) << i;
        ASSERT_NE(std::fpclassify(s.right[i]), FP_SUBNORMAL) << i;
    }
}

TEST(EqEngine, OnlyChangesThatMoveTheLatencyStartATransition)
{
    using namespace dorven;
    // A row gives mode and resolution before and after the change, and whether a transition must
    // follow. Resolution counts in mode 2 alone: 2/0 to 2/1 starts one, while 1/0 to 1/2 and 0/0
    // to 0/2 do not.
    struct Case
    {
        int mode, resolution, newMode, newResolution;
        bool transition;
    };
    const Case cases[] = {
        { 1, 0, 1, 2, false }, // resolution in "Natural Phase": nothing
        { 2, 0, 2, 1, true },  // resolution in "Linear Phase"
        { 0, 1, 1, 1, true },
        { 2, 1, 0, 1, true },
        { 0, 0, 0, 2, false },
    };
    for (const auto& c : cases)
    {
        GlobalSettings g;
        g.mode = c.mode;
        g.lpResolution = c.resolution;
        auto engine = makeEngine({ usedBand(bell, 1000.0f, 3.0f) }, g);
        Signal s(2048);
        run(*engine, s, 512, false, 0, 1024);
        g.mode = c.newMode;
        g.lpResolution = c.newResolution;
        engine->setGlobals(g);
        run(*engine, s, 512, false, 1024, 2048);
        // Read 1024 samples after the change, about 21 ms. That is past the 15 ms fade-out, but a
        // transition that has started must not be over yet.
        EXPECT_EQ(engine->getTransitionState() != 0, c.transition)
            << c.mode << "/" << c.resolution << " -> " << c.newMode << "/" << c.newResolution;
    }
}

TEST(EqEngine, ChangesAfterASettledStretchTakeEffect)
{
    using namespace dorven;
    const int total = 9600 + 48000;
    Signal input(total, 21);
    // The engines differ in the gain of band 0. Once the first is changed to -6 dB, the last 4800
    // samples must agree with the engine that had -6 dB all along, within 1e-4 because their
    // filters have different histories.
    auto a = makeEngine({ usedBand(bell, 1000.0f, 6.0f), usedBand(highShelf, 6000.0f, -3.0f, 0.7f) });
    auto b = makeEngine({ usedBand(bell, 1000.0f, -6.0f), usedBand(highShelf, 6000.0f, -3.0f, 0.7f) });
    Signal sa = input, sb = input;
    run(*a, sa, 512, false, 0, 9600); // long enough for every band to settle
    a->setBand(0, usedBand(bell, 1000.0f, -6.0f));
    run(*a, sa, 512, false, 9600, total);
    run(*b, sb, 512);
    for (int i = total - 4800; i < total; ++i)
        ASSERT_NEAR(sa.left[(size_t) i], sb.left[(size_t) i], 1e-4f) << i;

    // A learn started on a settled band runs its detector.
    Signal sc = input;
    run(*b, sc, 512, false, 0, 9600);
    b->getBandMonitor(1).startLearning();
    // One second at 48 kHz, enough for the learn to be complete. Band 1 is a plain shelf without
    // dynamics, so its detector has to run for the learn alone.
    run(*b, sc, 512, false, 9600, total);
    EXPECT_GE(b->getBandMonitor(1).learnProgress(), 0.99);
}

// The interface's views: each band's monitor and spectral row show that band's own dynamics, and a
// learn started through the engine records the engine's rate.
TEST(EqEngine, BandMonitorsAndSpectralTableShowEachBandsOwnValues)
{
    using namespace dorven;
    const double rate = 44100.0;
    BandSettings iir = usedBand(bell, 1000.0f, 0.0f);
    iir.dynamic = true; // threshold -30 dB, range -6 dB
    BandSettings spectral = usedBand(bell, 1000.0f, 0.0f);
    spectral.dynamic = spectral.spectral = true;
    // Empty entries keep slots unused, so the bands sit at 3, 5 and 7. A monitor or table row read
    // from the wrong slot would show another band's values or none.
    auto engine = makeEngine({ {}, {}, {}, iir, {}, spectral, {}, usedBand(bell, 200.0f, 2.0f) }, {}, 2, rate);
    engine->getBandMonitor(7).startLearning();
    EXPECT_EQ(engine->getBandMonitor(7).learnSampleRate(), rate);

    // Starts empty and takes the sine instead of noise. run goes by the size of left, so it covers
    // one second at 44.1 kHz.
    Signal s(0);
    s.left = sine((int) rate, 1000.0, 0.5, rate);
    s.right = s.left;
    run(*engine, s, 512);

    const EqEngine& view = *engine;
    const int at1k = gridIndex(1000.0);
    // The tone peaks near -6 dB, far above the -30 dB threshold, so the band reaches its full
    // range of -6 dB.
    EXPECT_NEAR(view.getBandMonitor(3).displayGainDb(), -6.0f, 0.05f);
    EXPECT_LT(view.getBandMonitor(5).displayGainDb(), -3.0f);
    EXPECT_LT(view.spectralGainDb(5, at1k), -3.0f);
    EXPECT_EQ(view.spectralGainDb(3, at1k), 0.0f);
    EXPECT_EQ(view.getBandMonitor(7).displayGainDb(), 0.0f); // learning changes no gain
    EXPECT_GE(view.getBandMonitor(7).learnProgress(), 0.95);
    EXPECT_EQ(view.getBandMonitor(3).histogramTotal(), 0u);
    // The row is written through a bare pointer, so the buffer must hold gridSize values
    // beforehand.
    std::vector<float> row((size_t) gridSize);
    view.copySpectralGainRow(5, row.data());
    EXPECT_EQ(row[(size_t) at1k], view.spectralGainDb(5, at1k));
}

// With dynamic, mid/side and left/right bands among plain stereo ones, the bands run band by band
// over whole chunks; a threshold learn on a dynamic mid band (which changes nothing in the signal
// and nothing in how that band runs) keeps the other engine on the sub-block pass. Both give the same samples, also across a gain
// glide and a dynamic band switched on and off while running.
TEST(EqEngine, BandsRunByChunkGiveTheSubBlockPassSamples)
{
    using namespace dorven;
    auto dynamicBand = [](BandSettings b, float threshold, float range) {
        b.dynamic = true;
        b.threshold = threshold;
        b.range = range;
        b.attack = 3.0f;
        b.release = 60.0f;
        return b;
    };
    std::vector<BandSettings> bandList {
        usedBand(lowCut, 30.0f, 0.0f, 0.7071f, 24),
        dynamicBand(usedBand(bell, 200.0f, 2.0f, 1.0f), -30.0f, -6.0f),
        usedBand(bell, 800.0f, 3.0f, 2.0f, 12, placeMid),
        usedBand(highShelf, 6000.0f, -2.0f, 0.7f, 12, placeSide),
        dynamicBand(usedBand(bell, 2500.0f, 0.0f, 1.5f, 12, placeMid), -25.0f, 5.0f),
        usedBand(bell, 1200.0f, -4.0f, 1.0f),
        usedBand(notch, 3000.0f, 0.0f, 8.0f, 12, placeLeft),
        dynamicBand(usedBand(lowShelf, 150.0f, 0.0f, 0.7f, 12, placeSide), -35.0f, -4.0f),
        usedBand(bell, 5000.0f, 4.0f, 2.0f),
        usedBand(tiltShelf, 1000.0f, 1.0f, 0.7f, 6, placeRight),
        usedBand(highCut, 18000.0f, 0.0f, 0.7071f, 48),
    };
    const int length = 36000;
    Signal byChunk(length), bySubBlock(length);
    auto a = makeEngine(bandList);
    auto b = makeEngine(bandList);
    // Band 4 is the dynamic mid bell. The learn is what puts this engine on the other pass, so it
    // has to start before the first block.
    b->getBandMonitor(4).startLearning();
    auto glided = bandList;
    glided[5].gain = 2.0f;
    glided[1].dynamic = false;
    // Becomes band 11, one past the original list.
    glided.push_back(dynamicBand(usedBand(bell, 9000.0f, 0.0f, 2.0f), -40.0f, -8.0f));
    const int changes[] = { 0, 9000, 24000, length };
    for (int step = 0; step < 3; ++step)
    {
        // The first and last stretch use the original bands, the middle one the changed set. Band
        // 5 glides from -4 to 2 dB and back, band 1 loses its dynamics and regains them, and band
        // 11 comes in and is cleared again by default settings.
        for (auto* engine : { a.get(), b.get() })
            for (size_t i = 0; i < glided.size(); ++i)
                engine->setBand((int) i, step == 1 ? glided[i] : (i < bandList.size() ? bandList[i] : BandSettings {}));
        run(*a, byChunk, 512, false, changes[step], changes[step + 1]);
        run(*b, bySubBlock, 512, false, changes[step], changes[step + 1]);
    }
    // 36000 samples are 0.75 s, too short for the learn to finish. Had it ended, both engines
    // could have run the same pass and equal samples would prove nothing.
    ASSERT_TRUE(b->getBandMonitor(4).isLearning());
    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ(byChunk.left[(size_t) i], bySubBlock.left[(size_t) i]) << "sample " << i;
        ASSERT_EQ(byChunk.right[(size_t) i], bySubBlock.right[(size_t) i]) << "sample " << i;
    }
}
