/*
 * Steps a band processor block by block and reads back its smoothed values, filter design, output
 * ramp and dynamic gain. Time is counted in samples at 48 kHz, so glides, crossfades and fades are
 * checked by the number of blocks run. A helper owns the processor and steps it either without
 * audio, which is enough for the ramps, or with a sine, which the level detector needs. Both ways
 * keep one order: the block update first, then the audio if there is any, and the dynamic gain
 * last.
 */
#include <gtest/gtest.h>

#include "engine/BandProcessor.h"
#include "support/TestSupport.h"

#include <cmath>
#include <vector>

using dorven::BandProcessor;
using dorven::BandSettings;
using dorven::test::usedBand;

namespace
{
constexpr double rate = 48000.0;
// 32 divides both ramp lengths: 30 ms is 1440 samples or 45 blocks and 20 ms is 960 samples or 30
// blocks, so these ramps end exactly on a block border.
constexpr int sub = 32;

struct Band
{
    BandProcessor p;
    explicit Band(const BandSettings& b)
    {
        // The settings go in before prepare, so the band starts on them and a later setSettings is
        // the change under test.
        p.setSettings(b);
        p.prepare(rate);
    }
    // Moves the ramps on by count times size samples without calling process, so the detector gets
    // no signal here.
    void blocks(int count, int size = sub)
    {
        for (int i = 0; i < count; ++i)
        {
            p.updateBlock(size);
            p.updateDynamicGain();
        }
    }
    // Runs a sine (amplitude, Hz) through the band for the given time; optional sidechain.
    void play(double amplitude, double freq, double seconds, const double* sidechainAmplitude = nullptr)
    {
        // The loop runs whole blocks, so a length that is no multiple of 32 is rounded up. 0.5 s
        // is 24000 samples or 750 blocks.
        const int total = (int) (seconds * rate);
        double l[sub], r[sub], sl[sub], sr[sub];
        for (int start = 0; start < total; start += sub)
        {
            for (int j = 0; j < sub; ++j)
            {
                // The phase carries on from earlier blocks and calls, so two plays in a row join
                // without a jump in the tone.
                const double v = std::sin(2.0 * juce::MathConstants<double>::pi * freq * (phase + j) / rate);
                l[j] = r[j] = amplitude * v;
                sl[j] = sr[j] = sidechainAmplitude != nullptr ? *sidechainAmplitude * v : 0.0;
            }
            phase += sub;
            double* ch[2] = { l, r };
            const double* sc[2] = { sl, sr };
            p.updateBlock(sub);
            // A null pointer means no sidechain and passes zero channels; a pointer to 0.0 passes
            // two silent channels. The band treats the two differently, as the sidechain test
            // shows.
            p.process(ch, 2, sub, sidechainAmplitude != nullptr ? sc : nullptr, sidechainAmplitude != nullptr ? 2 : 0);
            p.updateDynamicGain();
        }
    }
    long phase = 0;
};
} // namespace

TEST(BandProcessor, GainComputerKneeAndRange)
{
    // With over = level - threshold, the change is 0 up to over = -3, then (over + 3)^2 / 12 up to
    // over = 3, then one dB per dB. At over = 3 the curve gives 36 / 12 = 3, so the two parts meet
    // without a step. The size of the range caps the result and its sign sets the direction, so a
    // range of 0 gives 0.
    struct Case
    {
        double level, threshold, range, expected;
    };
    const Case cases[] = {
        { -40.0, -30.0, -6.0, 0.0 },         // below the knee
        { -33.0, -30.0, -6.0, 0.0 },         // knee starts
        { -31.0, -30.0, -6.0, -1.0 / 3.0 },  // (2)^2 / 12
        { -30.0, -30.0, -6.0, -0.75 },       // (3)^2 / 12
        { -27.0, -30.0, -6.0, -3.0 },        // knee ends: one dB per dB
        { -26.0, -30.0, -6.0, -4.0 },
        { -20.0, -30.0, -6.0, -6.0 },        // limited by the range
        { -31.0, -30.0, 6.0, 1.0 / 3.0 },    // a positive range boosts by the same rule
        { -20.0, -30.0, 6.0, 6.0 },
        { -10.0, -30.0, -30.0, -20.0 },
        { -10.0, -30.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(dorven::dynamicGainDb(c.level, c.threshold, c.range), c.expected, 1e-12)
            << c.level << " " << c.threshold << " " << c.range;
}

TEST(BandProcessor, GainGlidesLinearlyInDbOverExactly30MsWithoutCrossfade)
{
    Band band(usedBand(dorven::bell, 1000.0f, 0.0f));
    band.blocks(1);
    band.p.setSettings(usedBand(dorven::bell, 1000.0f, 12.0f));
    // The first block should reach 12 * 32 / 1440 = 0.267 dB. The processor glides over all 12 dB
    // by itself, although needsHandover asks for a handover at a 7 dB move of a bell.
    const int steps = (int) std::floor(0.03 * rate); // 1440 samples
    for (int done = sub; done <= steps; done += sub)
    {
        band.blocks(1);
        ASSERT_NEAR(band.p.getSmoothedGain(), 12.0 * done / steps, 1e-9) << done;
        ASSERT_EQ(band.p.getCrossfadePosition(), 1.0);
        if (done < steps)
        {
            ASSERT_LT(band.p.getSmoothedGain(), 12.0);
        }
    }
    // The end must be the target itself, with no rounding left over from the steps.
    EXPECT_EQ(band.p.getSmoothedGain(), 12.0);
}

TEST(BandProcessor, FrequencyAndQGlideGeometricallyOver30Ms)
{
    Band band(usedBand(dorven::bell, 1000.0f, 6.0f, 1.0f));
    band.blocks(1);
    band.p.setSettings(usedBand(dorven::bell, 4000.0f, 6.0f, 4.0f));
    band.blocks(45, 16); // 720 samples = half of the glide
    // Halfway through a geometric glide lies the geometric mean: sqrt(1000 * 4000) = 2000 Hz and
    // sqrt(1 * 4) = 2. A linear glide would stand at 2500 Hz and 2.5.
    EXPECT_NEAR(band.p.getSmoothedFrequency(), 2000.0, 2000.0 * 1e-6);
    EXPECT_NEAR(band.p.getSmoothedQ(), 2.0, 2.0 * 1e-6);
    // 89 blocks of 16 make 1424 samples, one block short of the end. The smaller block also shows
    // that the glide counts samples and not blocks.
    band.blocks(44, 16);
    EXPECT_LT(band.p.getSmoothedFrequency(), 4000.0);
    band.blocks(1, 16);
    EXPECT_EQ(band.p.getSmoothedFrequency(), 4000.0);
    EXPECT_EQ(band.p.getSmoothedQ(), 4.0);
    EXPECT_EQ(band.p.getCrossfadePosition(), 1.0);
}

TEST(BandProcessor, ShapeChangeCrossfadesOver30MsAndASecondChangeWaits)
{
    Band band(usedBand(dorven::bell, 1000.0f, 6.0f));
    band.blocks(2);
    auto shelf = usedBand(dorven::bell, 1000.0f, 6.0f);
    shelf.type = dorven::lowShelf;
    band.p.setSettings(shelf);
    band.blocks(1);
    EXPECT_EQ(band.p.getDesignedShape(), dorven::lowShelf);
    EXPECT_NEAR(band.p.getCrossfadePosition(), 32.0 / 1440.0, 1e-12);

    auto high = shelf;
    high.type = dorven::highShelf;
    // Set while the first crossfade runs, so it must not replace the design that is being faded
    // in.
    band.p.setSettings(high);
    band.blocks(43); // 44 x 32 = 1408 samples: still crossfading
    EXPECT_EQ(band.p.getDesignedShape(), dorven::lowShelf);
    EXPECT_LT(band.p.getCrossfadePosition(), 1.0);
    band.blocks(1); // 1440: the first crossfade is done
    EXPECT_EQ(band.p.getCrossfadePosition(), 1.0);
    band.blocks(1); // the waiting change starts its own crossfade
    EXPECT_EQ(band.p.getDesignedShape(), dorven::highShelf);
    EXPECT_LT(band.p.getCrossfadePosition(), 1.0);
}

TEST(BandProcessor, ShelfSlopeRedesignsOnlyWhenTheOrderChanges)
{
    auto shelf = usedBand(dorven::bell, 300.0f, 6.0f, 0.7f);
    shelf.type = dorven::lowShelf;
    shelf.slope = 6;
    Band band(shelf);
    band.blocks(2);
    shelf.slope = 9; // same order
    band.p.setSettings(shelf);
    band.blocks(1);
    // The filter is still the one made for slope 6, so the designed slope can differ from the
    // setting while the order is the same.
    EXPECT_EQ(band.p.getDesignedSlope(), 6);
    EXPECT_EQ(band.p.getCrossfadePosition(), 1.0);
    shelf.slope = 12; // second order: redesign with a crossfade
    band.p.setSettings(shelf);
    band.blocks(1);
    EXPECT_EQ(band.p.getDesignedSlope(), 12);
    EXPECT_LT(band.p.getCrossfadePosition(), 1.0);
    // A second-order shelf fits in a single section.
    EXPECT_EQ(band.p.getFilter().numSections, 1);
}

TEST(BandProcessor, SwitchingOnFromSilenceJumpsAndFadesInOver20Ms)
{
    BandSettings off = usedBand(dorven::bell, 1000.0f, 0.0f);
    off.used = false;
    Band band(off);
    band.blocks(2);
    band.p.setSettings(usedBand(dorven::bell, 5000.0f, 6.0f, 2.0f));
    // The band was silent until now, so frequency and gain may jump to their new values and only
    // the output ramp moves, 32 of its 960 samples in the first block.
    band.blocks(1);
    EXPECT_EQ(band.p.getSmoothedFrequency(), 5000.0);
    EXPECT_EQ(band.p.getSmoothedGain(), 6.0);
    EXPECT_NEAR(band.p.getRampCurrent(), 32.0 / 960.0, 1e-12);
    // With the block above this makes 30 blocks, the full 960 samples.
    band.blocks(29);
    EXPECT_EQ(band.p.getRampCurrent(), 1.0);
}

TEST(BandProcessor, PlacementChangeFadesOutSwitchesAtSilenceAndFadesIn)
{
    Band band(usedBand(dorven::bell, 1000.0f, 6.0f));
    band.blocks(1);
    auto left = usedBand(dorven::bell, 1000.0f, 6.0f);
    left.placement = dorven::placeLeft;
    band.p.setSettings(left);
    // The target drops within setSettings itself, before another block runs.
    EXPECT_EQ(band.p.getRampTarget(), 0.0);
    band.blocks(30); // 960 samples: silent
    EXPECT_EQ(band.p.getRampCurrent(), 0.0);
    // At zero the old placement still holds. The next block switches it and starts the way back
    // up, so the switch falls where the ramp is at 0.
    EXPECT_EQ(band.p.getPlacementInEffect(), dorven::placeStereo);
    band.blocks(1);
    EXPECT_EQ(band.p.getPlacementInEffect(), dorven::placeLeft);
    EXPECT_GT(band.p.getRampCurrent(), 0.0);
}

TEST(BandProcessor, DynamicBellCutsOrBoostsByTheLevelInTheBand)
{
    auto dyn = usedBand(dorven::bell, 1000.0f, 0.0f);
    dyn.dynamic = true;
    dyn.threshold = -30.0f;
    dyn.range = -6.0f;
    // Amplitude 0.5 peaks near -6 dB, 24 dB over the threshold and far more than a 6 dB range lets
    // through. 0.0005 peaks near -66 dB, well below the start of the knee at -33 dB.
    struct Case
    {
        double amplitude;
        float range;
        double expected;
    };
    // A steady tone at the band's frequency: loud gives the full range, quiet nothing.
    for (const Case c : { Case { 0.5, -6.0f, -6.0 }, Case { 0.5, 6.0f, 6.0 }, Case { 0.0005, -6.0f, 0.0 } })
    {
        dyn.range = c.range;
        // A new band for each case, so no level or gain carries over from the last one.
        Band band(dyn);
        band.play(c.amplitude, 1000.0, 0.5);
        EXPECT_NEAR(band.p.getDynamicGainDb(), c.expected, 1e-9) << c.amplitude << " " << c.range;
        EXPECT_NEAR(band.p.getMonitor().displayGainDb(), c.expected, 1e-6);
    }
}

TEST(BandProcessor, SidechainKeyedBandWithoutSidechainHearsItsOwnInput)
{
    // Threshold and range keep their defaults, with which this tone reaches a full -6 dB.
    auto dyn = usedBand(dorven::bell, 1000.0f, 0.0f);
    dyn.dynamic = true;
    dyn.sidechain = true;
    {
        Band band(dyn);
        band.play(0.5, 1000.0, 0.3);
        EXPECT_NEAR(band.p.getDynamicGainDb(), -6.0, 1e-9);
    }
    {
        Band band(dyn); // a silent sidechain keys nothing
        const double silent = 0.0;
        band.play(0.5, 1000.0, 0.3, &silent);
        EXPECT_NEAR(band.p.getDynamicGainDb(), 0.0, 1e-9);
    }
}

TEST(BandProcessor, AutoTimingAttack2MsReleaseFrom30TowardsMs600)
{
    auto dyn = usedBand(dorven::bell, 1000.0f, 0.0f);
    dyn.dynamic = true;
    dyn.autoTiming = true;
    Band band(dyn);
    EXPECT_EQ(band.p.getAttackMs(), 2.0);
    EXPECT_EQ(band.p.getReleaseMs(), 30.0);
    band.play(0.5, 1000.0, 0.5);
    // 315 is the middle of 30 and 600, so half a second covers half of the climb. The next 0.6 s
    // takes it close to the top.
    EXPECT_NEAR(band.p.getReleaseMs(), 315.0, 15.0); // half a second above the threshold
    band.play(0.5, 1000.0, 0.6);
    EXPECT_GT(band.p.getReleaseMs(), 580.0);
    band.play(0.0, 1000.0, 4.2); // four seconds below it bring it back
    EXPECT_LT(band.p.getReleaseMs(), 40.0);
}

TEST(BandProcessor, ThresholdLearnCountsLevelsAboveMinus80AndSuggests)
{
    BandProcessor p;
    p.prepare(rate);
    auto& m = p.getMonitor();
    EXPECT_FALSE(m.suggestThreshold().has_value()); // empty histogram: no suggestion
    m.startLearning();
    EXPECT_EQ(m.learnSampleRate(), rate); // the band's rate, recorded at the start
    m.addLearnedLevel(-90.0, 32);
    m.addLearnedLevel(-80.0, 32); // at -80 dB: not counted
    EXPECT_FALSE(m.suggestThreshold().has_value());
    EXPECT_EQ(m.learnProgress(), 0.0);
    for (int i = 0; i < 10; ++i)
    {
        m.addLearnedLevel(-20.0, 32);
        m.addLearnedLevel(-10.0, 32);
    }
    // Each level weighs as many samples as it is given with: 20 calls of 32 make 640. Divided by
    // the rate that is a progress of about 0.0133.
    EXPECT_EQ(m.histogramTotal(), 20u * 32u);
    EXPECT_NEAR(m.learnProgress(), 20.0 * 32.0 / rate, 1e-12);
    // Bins are 0.5 dB wide from -80 dB up, and a percentile answers with the middle of its bin.
    // -20 dB falls into bin 120, whose middle is -80 + 120.5 * 0.5 = -19.75.
    EXPECT_DOUBLE_EQ(m.levelPercentile(0.5), -19.75);
    EXPECT_DOUBLE_EQ(m.levelPercentile(0.95), -9.75);
    ASSERT_TRUE(m.suggestThreshold().has_value());
    // The mean is -14.75, midway between two steps, and it goes to the lower one.
    EXPECT_FLOAT_EQ(*m.suggestThreshold(), -15.0f); // (-9.75 - 19.75) / 2 to the nearest 0.5 dB
    m.addLearnedLevel(40.0, 32); // above the top bin: counts into bin 179
    // The middle of bin 179 is -80 + 179.5 * 0.5 = 9.75.
    EXPECT_DOUBLE_EQ(m.levelPercentile(1.0), 9.75);

    // A new learn starts from nothing.
    m.startLearning();
    EXPECT_EQ(m.histogramTotal(), 0u);
    EXPECT_FALSE(m.suggestThreshold().has_value());
}

TEST(BandProcessor, LearningOnAPlainBandRunsTheDetectorWithoutChangingTheGain)
{
    Band band(usedBand(dorven::bell, 1000.0f, 3.0f));
    auto& monitor = band.p.getMonitor();
    monitor.startLearning();
    band.play(0.5, 1000.0, 1.0);
    // One second is 1500 blocks or exactly 48000 samples, so progress gets to 1.0 only if every
    // block from the first on was counted.
    EXPECT_GE(monitor.learnProgress(), 1.0);
    EXPECT_TRUE(monitor.suggestThreshold().has_value());
    EXPECT_EQ(band.p.getDynamicGainDb(), 0.0);
    monitor.stopLearning();
    EXPECT_FALSE(monitor.isLearning());
}
