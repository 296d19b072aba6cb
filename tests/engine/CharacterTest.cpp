/*
 * Checks the engine's level-related parts away from the full signal path: the character stage with
 * its curves and 20 ms fades, the gain estimate drawn from band settings, and the matcher that
 * follows processed against dry level. Audio goes in as stereo sub-blocks of 32 samples and is
 * changed in place, so time is counted in sub-blocks: 1500 make one second at 48 kHz. The stage
 * and the matcher carry state from call to call, so the steps within their tests depend on their
 * order.
 */
#include <gtest/gtest.h>

#include "engine/AutoGain.h"
#include "engine/CharacterStage.h"
#include "engine/LevelMatch.h"
#include "support/TestSupport.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
using dorven::BandSettings;
using dorven::test::usedBand;

// The pointers in channels refer to the object's own arrays. A copy would keep pointing at the
// samples of the original, so the tests build it in place and hand on channels.
struct SubBlock
{
    double left[32] {}, right[32] {};
    double* channels[2] { left, right };
    void fill(double value)
    {
        for (int i = 0; i < 32; ++i)
            left[i] = right[i] = value;
    }
};
} // namespace

TEST(Character, CurvesAtKnownPoints)
{
    struct Case
    {
        int character;
        double in, out;
    };
    for (const auto& c : { Case { 1, 1.0, 0.663 }, Case { 1, 0.5, 0.440 }, Case { 2, 1.0, 0.509 }, Case { 2, 0.5, 0.371 },
                           Case { 0, 0.7, 0.7 }, Case { 1, 0.0, 0.0 }, Case { 2, 0.0, 0.0 } })
        EXPECT_NEAR(dorven::CharacterStage::shape(c.character, c.in), c.out, 5e-4) << c.character << " " << c.in;

    // Small signals pass at unity gain.
    for (int character : { 1, 2 })
        EXPECT_NEAR(dorven::CharacterStage::shape(character, 1e-4) / 1e-4, 1.0, 1e-3);
}

TEST(Character, ChangesFadeOutThenIn)
{
    dorven::CharacterStage stage;
    stage.prepare(48000.0, 0);
    SubBlock b;

    // "Clean" to "Warm": the first sub-block passes unchanged, then the curve fades in over 20 ms.
    b.fill(0.5);
    stage.process(b.channels, 2, 32, 2);
    EXPECT_EQ(b.left[31], 0.5);
    EXPECT_EQ(stage.characterInEffect(), 2);
    int subBlocks = 0;
    // The limit of 1000 turns a fade that never completes into a failed count instead of an
    // endless loop.
    while (stage.mix() < 1.0 && subBlocks < 1000)
    {
        stage.process(b.channels, 2, 32, 2);
        ++subBlocks;
    }
    EXPECT_EQ(subBlocks, 30); // 960 samples = 20 ms

    // "Warm" to "Subtle": 20 ms out, switch, 20 ms in.
    subBlocks = 0;
    while (stage.characterInEffect() == 2 && subBlocks < 1000)
    {
        stage.process(b.channels, 2, 32, 1);
        ++subBlocks;
    }
    EXPECT_EQ(subBlocks, 30);
    EXPECT_EQ(stage.mix(), 0.0);
    subBlocks = 0;
    while (stage.mix() < 1.0 && subBlocks < 1000)
    {
        stage.process(b.channels, 2, 32, 1);
        ++subBlocks;
    }
    EXPECT_EQ(subBlocks, 30);

    // The loops above ran the curve over its own output again and again, so fresh input is needed
    // here. With the mix at 1 the first sample already has to show the full curve: 1.0 gives
    // 0.663.
    b.fill(1.0);
    stage.process(b.channels, 2, 32, 1);
    EXPECT_NEAR(b.right[0], 0.663, 5e-4);
}

TEST(Character, WarmRemovesTheOffsetOfItsBias)
{
    dorven::CharacterStage stage;
    stage.prepare(48000.0, 2);
    SubBlock b;
    double last = 1.0;
    for (int i = 0; i < 48000 / 32; ++i) // one second of a constant 0.5
    {
        b.fill(0.5);
        stage.process(b.channels, 2, 32, 2);
        last = b.left[31];
    }
    EXPECT_LT(std::abs(last), 1e-3);

    // A sine passes with the curve's shape, centred on zero.
    double sum = 0.0;
    // 3000 sub-blocks are two seconds. The sum restarts at sub-block 1500 and so covers the last
    // 48000 samples, 100 whole cycles of the 100 Hz sine; the input itself adds up to zero there,
    // and sum / 48000 is the offset the stage leaves.
    for (int i = 0; i < 2 * 48000 / 32; ++i)
    {
        if (i == 48000 / 32)
            sum = 0.0; // the blocker has settled after the step from the constant
        for (int j = 0; j < 32; ++j)
            b.left[j] = b.right[j] = 0.8 * std::sin(2.0 * 3.141592653589793 * 100.0 * (i * 32 + j) / 48000.0);
        stage.process(b.channels, 2, 32, 2);
        for (double v : b.left)
            sum += v;
    }
    EXPECT_LT(std::abs(sum / 48000.0), 2e-3);
}

TEST(AutoGain, Cases)
{
    // low and high bound the estimate in dB; equal bounds ask for one value. A shelf at 10 Hz
    // moves nearly the whole audible range, so the estimate is close to its negated gain, but it
    // stops at 24 dB either way: +30 gives -24.
    struct Case
    {
        const char* name;
        std::vector<BandSettings> bands;
        double low, high;
    };
    auto disabled = usedBand(dorven::bell, 1000.0, 12.0);
    disabled.enabled = false;
    auto unused = usedBand(dorven::bell, 1000.0, 12.0);
    unused.used = false;
    const Case cases[] = {
        { "no bands", {}, 0.0, 0.0 },
        { "shelf +12 at 10 Hz", { usedBand(dorven::highShelf, 10.0, 12.0, 0.7071) }, -12.2, -11.5 },
        { "shelf +30 at 10 Hz", { usedBand(dorven::highShelf, 10.0, 30.0, 0.7071) }, -24.0, -24.0 },
        { "shelf -30 at 10 Hz", { usedBand(dorven::highShelf, 10.0, -30.0, 0.7071) }, 24.0, 24.0 },
        { "narrow bell +6", { usedBand(dorven::bell, 1000.0, 6.0, 8.0) }, -0.5, -0.01 },
        { "disabled and unused", { disabled, unused }, 0.0, 0.0 },
        { "shapes without gain",
          { usedBand(dorven::lowCut, 200.0, 12.0), usedBand(dorven::highCut, 2000.0, 12.0),
            usedBand(dorven::notch, 1000.0, 12.0), usedBand(dorven::bandPass, 1000.0, 12.0),
            usedBand(dorven::allPass, 1000.0, 12.0) },
          0.0,
          0.0 },
        { "two opposite bells",
          { usedBand(dorven::bell, 1000.0, 6.0), usedBand(dorven::bell, 1000.0, -6.0) },
          -1e-9,
          1e-9 },
    };
    dorven::AutoGain estimator;
    estimator.prepare(48000.0);
    for (const auto& c : cases)
    {
        std::array<BandSettings, dorven::numBands> bands {};
        // Bands land in slots 0, 3, 6 and so on with default ones between, so the estimator has to
        // look past gaps. The longest case has five bands and reaches slot 12, which numBands must
        // allow.
        for (size_t i = 0; i < c.bands.size(); ++i)
            bands[i * 3] = c.bands[i];
        const double dB = estimator.estimate(bands.data());
        EXPECT_GE(dB, c.low - 1e-9) << c.name;
        EXPECT_LE(dB, c.high + 1e-9) << c.name;
        EXPECT_NEAR(dorven::AutoGain::estimate(bands.data(), 48000.0), dB, 1e-12) << c.name;
    }
}

TEST(AutoGain, EstimateDoesNotAllocate)
{
    dorven::AutoGain estimator;
    estimator.prepare(96000.0);
    std::array<BandSettings, dorven::numBands> bands {};
    for (int i = 0; i < dorven::numBands; ++i)
        bands[(size_t) i] = usedBand(i % 2 ? dorven::lowShelf : dorven::bell, 50.0 * (i + 1), 3.0);
    // Counting starts after prepare and the band array are done, so the count covers the estimate
    // alone.
    dorven::test::AllocationCounter counter;
    const double dB = estimator.estimate(bands.data());
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_LT(dB, 0.0);
}

namespace
{
// Feeds level match with noise as dry and gain x noise as processed, for the given time.
void runLevelMatch(dorven::LevelMatch& match, double processedGain, double seconds, bool on, bool hold,
                   dorven::test::NoiseSource& noise, double* lastRatio = nullptr)
{
    SubBlock dry, work;
    const double* dryChannels[2] = { dry.left, dry.right };
    const int subBlocks = (int) (seconds * 48000.0 / 32.0);
    for (int s = 0; s < subBlocks; ++s)
    {
        for (int i = 0; i < 32; ++i)
        {
            dry.left[i] = 0.3 * noise.next();
            dry.right[i] = 0.3 * noise.next();
            work.left[i] = dry.left[i] * processedGain;
            work.right[i] = dry.right[i] * processedGain;
        }
        // The matcher scales work in place, so the ratio taken afterwards is processedGain times
        // the gain applied to the last sample. Each pass overwrites it, and the caller gets the
        // value of the final sub-block.
        match.process(work.channels, dryChannels, 2, 32, on, hold);
        if (lastRatio != nullptr)
            *lastRatio = dry.left[31] != 0.0 ? work.left[31] / dry.left[31] : 0.0;
    }
}
} // namespace

TEST(LevelMatch, SettlesHoldsAndGlidesBack)
{
    dorven::LevelMatch match;
    match.prepare(48000.0);
    dorven::test::NoiseSource noise(5);
    const double plusSix = std::pow(10.0, 6.0 / 20.0);

    runLevelMatch(match, plusSix, 5.0, true, false, noise);
    EXPECT_NEAR(match.getGainDb(), -6.0, 0.3);

    // Held (solo, listen or a configuration change): the gain does not move.
    const double held = match.getGain();
    runLevelMatch(match, 4.0, 1.0, true, true, noise);
    EXPECT_EQ(match.getGain(), held);

    // Off: a 300 ms glide back to unity, snapping once within 1e-4, then no change at all.
    const double start = match.getGain() - 1.0;
    runLevelMatch(match, 1.0, 0.3, false, false, noise);
    EXPECT_NEAR((match.getGain() - 1.0) / start, std::exp(-1.0), 0.01);
    runLevelMatch(match, 1.0, 5.0, false, false, noise);
    EXPECT_EQ(match.getGain(), 1.0);
    EXPECT_EQ(match.getGainDb(), 0.0f);
    double ratio = 0.0;
    // Halving is exact in floating point, so the ratio is 0.5 to the last bit if the gain applied
    // is exactly 1.
    runLevelMatch(match, 0.5, 0.01, false, false, noise, &ratio);
    EXPECT_EQ(ratio, 0.5);
}

TEST(LevelMatch, SilenceHoldsTheGain)
{
    dorven::LevelMatch match;
    match.prepare(48000.0);
    dorven::test::NoiseSource noise(8);
    runLevelMatch(match, 0.5, 3.0, true, false, noise);
    const double settled = match.getGain();
    EXPECT_NEAR(settled, 2.0, 0.1);

    SubBlock dry, work;
    const double* dryChannels[2] = { dry.left, dry.right };
    // Both buffers are zero and stay zero for 48000 sub-blocks, 32 seconds. With no level on
    // either side there is no ratio to follow, so the gain must stay finite and where it settled.
    for (int s = 0; s < 48000; ++s)
        match.process(work.channels, dryChannels, 2, 32, true, false);
    EXPECT_TRUE(std::isfinite(match.getGain()));
    EXPECT_NEAR(match.getGain(), settled, 1e-3);
}
