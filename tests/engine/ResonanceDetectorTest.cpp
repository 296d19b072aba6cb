/*
 * Feeds synthetic sines over noise to the resonance detector and checks which peaks it reports and
 * which bands they become. The order is reset with a rate, then addSamples, then detect, which can
 * be called repeatedly with other settings on the same collected frames. The conversion to bands
 * is static and is tested with peaks written by hand.
 */
#include <gtest/gtest.h>

#include "engine/ResonanceDetector.h"
#include "support/TestSupport.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Tone
{
    double hz;
    float amplitude;
};

// Three seconds of quiet white noise with the given sines on top.
void feed(dorven::ResonanceDetector& detector, const std::vector<Tone>& tones, double seconds = 3.0)
{
    // The generator is new for each call, so tests of equal length get the same noise floor.
    dorven::test::NoiseSource noise;
    const int total = (int) (seconds * rate);
    std::vector<float> block(4800);
    // Whole blocks are sent, so a length between two blocks is rounded up. Three seconds are
    // exactly 30 blocks of 4800.
    for (int start = 0; start < total; start += (int) block.size())
    {
        for (size_t i = 0; i < block.size(); ++i)
        {
            // Time counts from the start of the feed, not of the block, so the sines run on
            // without a jump that would spread their energy over other bins.
            const double t = (double) (start + (int) i) / rate;
            double v = 0.05 * noise.next();
            for (const auto& tone : tones)
                v += tone.amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * tone.hz * t);
            block[i] = (float) v;
        }
        detector.addSamples(block.data(), (int) block.size());
    }
}
} // namespace

TEST(ResonanceDetector, ASingleSineGivesOnePeakWithinABin)
{
    dorven::ResonanceDetector detector;
    detector.reset(rate);
    feed(detector, { { 1000.0, 0.1f } });
    EXPECT_EQ(detector.totalSamples(), 144000);

    const dorven::ResonanceDetector::Settings settings;
    const auto peaks = detector.detect(settings);
    ASSERT_EQ(peaks.size(), 1u);
    // One bin is 48000 / 16384 = 2.93 Hz wide.
    EXPECT_NEAR(peaks[0].frequency, 1000.0, rate / 16384.0);
    EXPECT_GT(peaks[0].depth, 20.0);
    EXPECT_EQ(peaks[0].q, 16.0);
}

TEST(ResonanceDetector, CloseCandidatesKeepOnlyTheDeeper)
{
    struct Case
    {
        double octavesApart;
        size_t expectedPeaks;
    };
    // An eighth of an octave puts the second sine at 1090.5 Hz, where the stronger one suppresses
    // it; a quarter puts it at 1189.2 Hz and both stay.
    for (const Case c : { Case { 1.0 / 8.0, 1u }, Case { 1.0 / 4.0, 2u } })
    {
        dorven::ResonanceDetector detector;
        detector.reset(rate);
        const double upper = 1000.0 * std::exp2(c.octavesApart);
        feed(detector, { { 1000.0, 0.1f }, { upper, 0.03f } });
        const auto peaks = detector.detect({});
        ASSERT_EQ(peaks.size(), c.expectedPeaks) << c.octavesApart;
        EXPECT_NEAR(peaks[0].frequency, 1000.0, 3.0);
        if (c.expectedPeaks == 2)
        {
            EXPECT_NEAR(peaks[1].frequency, upper, 3.0);
        }
    }
}

TEST(ResonanceDetector, MaxPeaksRangeAndOrder)
{
    dorven::ResonanceDetector detector;
    detector.reset(rate);
    std::vector<Tone> tones;
    // The tones run from 100 Hz to 2263 Hz, all inside the range searched below, so only maxPeaks
    // removes any. The six kept are those from 400 Hz up, hence the offset of 4.
    for (int i = 0; i < 10; ++i) // ten sines half an octave apart, the deepest at the top
        tones.push_back({ 100.0 * std::exp2(i * 0.5), 0.01f * (float) (i + 1) });
    feed(detector, tones);

    dorven::ResonanceDetector::Settings settings;
    settings.lowHz = 60.0;
    settings.highHz = 5000.0;
    settings.maxPeaks = 6;
    const auto peaks = detector.detect(settings);
    ASSERT_EQ(peaks.size(), 6u);
    // The six deepest are the six highest tones, returned lowest first.
    for (size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i].frequency, tones[i + 4].hz, 3.0) << i;

    settings.maxPeaks = 0;
    EXPECT_TRUE(detector.detect(settings).empty());

    settings.maxPeaks = 6;
    // A range with its ends reversed gives no peaks; the ends are not swapped.
    settings.lowHz = 4000.0;
    settings.highHz = 3000.0;
    EXPECT_TRUE(detector.detect(settings).empty());
}

TEST(ResonanceDetector, NothingBeforeTheFirstFrameAndResetRate)
{
    dorven::ResonanceDetector detector;
    detector.reset(0.0);
    EXPECT_EQ(detector.sampleRate(), 48000.0);
    // One sample short of a frame. The next sample completes the first frame at 16384, and the
    // second needs only 8192 more, since frames overlap by half.
    std::vector<float> samples(16383, 0.5f);
    detector.addSamples(samples.data(), (int) samples.size());
    EXPECT_EQ(detector.frames(), 0);
    EXPECT_TRUE(detector.detect({}).empty());
    detector.addSamples(samples.data(), 1);
    EXPECT_EQ(detector.frames(), 1);
    detector.addSamples(samples.data(), 8192);
    EXPECT_EQ(detector.frames(), 2);
}

TEST(ResonanceDetector, PeaksBecomeLimitedBellCuts)
{
    const dorven::ResonanceDetector::Settings settings; // depth x 0.7, at most 9 dB
    // A peak holds frequency, depth and Q. A depth of 6 dB gives a cut of 6 * 0.7 = 4.2 dB; 20 dB
    // would give 14 and is held at 9.
    const std::vector<dorven::ResonanceDetector::Peak> peaks = { { 500.0, 6.0, 8.0 }, { 3000.0, 20.0, 16.0 } };
    const auto bands = dorven::ResonanceDetector::toBands(peaks, settings);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_TRUE(bands[0].used);
    EXPECT_TRUE(bands[0].enabled);
    EXPECT_EQ(bands[0].type, dorven::bell);
    EXPECT_FLOAT_EQ(bands[0].freq, 500.0f);
    EXPECT_FLOAT_EQ(bands[0].gain, -4.2f);
    EXPECT_FLOAT_EQ(bands[0].q, 8.0f);
    EXPECT_FLOAT_EQ(bands[1].gain, -9.0f);
    EXPECT_EQ(bands[1].slope, 12);
    EXPECT_FALSE(bands[1].dynamic);
    EXPECT_FALSE(bands[1].analog);
}
