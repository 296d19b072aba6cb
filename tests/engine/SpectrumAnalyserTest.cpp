#include <gtest/gtest.h>

#include "engine/SpectrumAnalyser.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

void pushSine(dorven::AudioTap& tap, double hz, float amplitude, int count, double& phase)
{
    std::vector<float> block((size_t) count);
    for (auto& s : block)
    {
        s = amplitude * (float) std::sin(phase);
        phase += 2.0 * juce::MathConstants<double>::pi * hz / rate;
    }
    const float* channels[] = { block.data() };
    tap.pushMono(channels, 1, count);
}

void pushSilence(dorven::AudioTap& tap, int count)
{
    std::vector<float> block((size_t) count, 0.0f);
    const float* channels[] = { block.data() };
    tap.pushMono(channels, 1, count);
}

// Bin 100 of a 4096-point frame at 48 kHz.
const double binCentre = 100.0 * rate / 4096.0;
} // namespace

TEST(SpectrumAnalyser, OrderIsLimitedAndSetsSizes)
{
    dorven::SpectrumAnalyser a;
    EXPECT_EQ(a.getOrder(), 12);
    EXPECT_EQ(a.getFftSize(), 4096);
    EXPECT_EQ(a.getHop(), 1024);
    a.setOrder(9);
    EXPECT_EQ(a.getOrder(), 10);
    EXPECT_EQ(a.getFftSize(), 1024);
    EXPECT_EQ(a.getHop(), 256);
    EXPECT_EQ(a.getShown().size(), 513u);
    a.setOrder(20);
    EXPECT_EQ(a.getOrder(), 14);
    EXPECT_EQ(a.getFftSize(), 16384);
    EXPECT_EQ(a.getHop(), 4096);
}

TEST(SpectrumAnalyser, FullScaleSineAtABinCentreReadsZeroDb)
{
    dorven::SpectrumAnalyser a;
    dorven::AudioTap tap;
    double phase = 0.0;
    pushSine(tap, binCentre, 1.0f, 4096, phase);
    ASSERT_TRUE(a.pull(tap, rate));
    EXPECT_NEAR(a.levelAt(binCentre), 0.0f, 0.01f);
    EXPECT_LT(a.levelAt(binCentre * 3.0), -60.0f);
    EXPECT_NEAR(a.maxLevelIn(binCentre * 0.9, binCentre * 1.1), 0.0f, 0.01f);
}

// The shown level falls by hop x fallRate / rate per frame (0.853 dB at 1024 / 40 / 48000), hold keeps
// the maximum, and a fall rate of 0 freezes the curve.
TEST(SpectrumAnalyser, FallHoldAndFreeze)
{
    for (const float fallRate : { 40.0f, 0.0f })
    {
        dorven::SpectrumAnalyser a;
        a.fallRate = fallRate;
        a.setHold(true);
        dorven::AudioTap tap;
        double phase = 0.0;
        pushSine(tap, binCentre, 1.0f, 4096, phase);
        a.pull(tap, rate);

        std::vector<float> levels;
        for (int frame = 0; frame < 8; ++frame)
        {
            pushSilence(tap, 1024);
            // From the fourth silent frame the window is all silence: frozen, nothing moves.
            ASSERT_EQ(a.pull(tap, rate), fallRate > 0.0f || frame < 3) << frame;
            levels.push_back(a.levelAt(binCentre));
        }
        if (fallRate > 0.0f)
        {
            // From the fourth silent frame the ring holds only silence: a pure fall per frame.
            for (size_t i = 4; i < levels.size(); ++i)
                EXPECT_NEAR(levels[i - 1] - levels[i], 1024.0f * 40.0f / 48000.0f, 1e-3f);
        }
        else
        {
            for (const float level : levels)
                EXPECT_NEAR(level, 0.0f, 0.01f);
        }
        EXPECT_NEAR(a.holdLevelAt(binCentre), 0.0f, 0.01f);
        a.setHold(false);
        EXPECT_EQ(a.holdLevelAt(binCentre), -150.0f);
    }
}

// A window of digital silence skips the transform; one sample in it must still be analysed.
TEST(SpectrumAnalyser, ASingleSampleInASilentWindowIsAnalysed)
{
    dorven::SpectrumAnalyser a;
    dorven::AudioTap tap;
    pushSilence(tap, 4096);
    EXPECT_FALSE(a.pull(tap, rate)); // on the floor already: nothing to draw
    EXPECT_EQ(a.levelAt(binCentre), -150.0f);

    // An impulse at the middle of the last window: flat at the window's gain, 2 / 2048 (-60.2 dB).
    std::vector<float> block(4096, 0.0f);
    block[2047] = 1.0f;
    const float* channels[] = { block.data() };
    tap.pushMono(channels, 1, 4096);
    ASSERT_TRUE(a.pull(tap, rate));
    for (const double hz : { 100.0, binCentre, 10000.0 })
        EXPECT_NEAR(a.levelAt(hz), -60.2f, 0.1f) << hz;
}

// Silence that is already drawn is no new frame: once the shown curve lies on the floor, frames of
// digital silence change nothing (the graph then neither compares nor repaints its curves), while
// the hold curve keeps its peaks.
TEST(SpectrumAnalyser, SilenceOnTheFloorChangesNothing)
{
    dorven::SpectrumAnalyser a;
    a.setHold(true);
    a.fallRate = 120.0f; // 2.56 dB a frame
    dorven::AudioTap tap;
    pushSilence(tap, 4 * 4096);
    EXPECT_FALSE(a.pull(tap, rate));

    double phase = 0.0;
    pushSine(tap, binCentre, 1.0f, 4096, phase);
    ASSERT_TRUE(a.pull(tap, rate));
    int falling = 0;
    for (int block = 0; block < 200; ++block)
    {
        pushSilence(tap, 1024);
        if (a.pull(tap, rate))
            ++falling;
        else if (a.levelAt(binCentre) > -150.0f)
            ADD_FAILURE() << "a silent frame left the curve above the floor at block " << block;
    }
    // Three frames still hold part of the sine, then 150 dB of fall at 2.56 dB a frame.
    EXPECT_NEAR(falling, 3 + 59, 2);
    EXPECT_EQ(a.levelAt(binCentre), -150.0f);
    EXPECT_EQ(a.maxLevelIn(20.0, 20000.0), -150.0f);
    EXPECT_NEAR(a.holdLevelAt(binCentre), 0.0f, 0.01f);

    // Sound again: drawn at once.
    pushSine(tap, binCentre, 1.0f, 1024, phase);
    EXPECT_TRUE(a.pull(tap, rate));
    EXPECT_GT(a.levelAt(binCentre), -40.0f);
}

TEST(SpectrumAnalyser, APullComputesAtMostEightFrames)
{
    dorven::SpectrumAnalyser a;
    dorven::AudioTap tap;
    double phase = 0.0;
    pushSine(tap, binCentre, 1.0f, 4096, phase);
    a.pull(tap, rate);

    pushSilence(tap, 20 * 1024);
    EXPECT_TRUE(a.pull(tap, rate));
    // Eight frames of fall, not twenty (the first three still see part of the sine).
    EXPECT_NEAR(a.levelAt(binCentre), -8.0f * 1024.0f * 40.0f / 48000.0f, 0.1f);
    EXPECT_EQ(tap.fifo.getNumReady(), 0);

    pushSilence(tap, 1000);
    EXPECT_FALSE(a.pull(tap, rate));
}

TEST(SpectrumAnalyser, LookUpsAtAndBeyondTheEnds)
{
    dorven::SpectrumAnalyser a;
    a.setOrder(10);
    dorven::AudioTap tap;
    std::vector<float> dc(1024, 0.5f); // bin 0 reads 0 dB
    const float* channels[] = { dc.data() };
    tap.pushMono(channels, 1, 1024);
    ASSERT_TRUE(a.pull(tap, rate));

    const auto& shown = a.getShown();
    EXPECT_NEAR(shown[0], 0.0f, 0.01f);
    EXPECT_EQ(a.levelAt(-500.0), shown[0]);
    EXPECT_EQ(a.levelAt(1.0e6), shown.back());

    // A span reaching below 0 Hz starts at bin 0.
    EXPECT_NEAR(a.maxLevelIn(-200.0, 100.0), 0.0f, 0.01f);

    // Narrower than a bin (46.9 Hz): the interpolated value at the geometric centre.
    const double low = 100.0, high = 110.0;
    EXPECT_EQ(a.maxLevelIn(low, high), a.levelAt(std::sqrt(low * high)));
}
