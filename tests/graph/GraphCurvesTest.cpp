#include "engine/AnalysisGrid.h"
#include "graph/GraphCurves.h"
#include "graph/GraphGeometry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

using namespace dorven;
using dorven::test::usedBand;

namespace
{
// Plain values in place of the processor and engine.
struct FakeSource : GraphCurveSource
{
    double rate = 48000.0;
    std::array<BandSettings, numBands> records {};
    std::array<float, numBands> dynamicGain {};
    std::array<std::array<float, 240>, numBands> spectral {};
    std::optional<std::uint32_t> version; // none: the records are read at every update
    mutable int reads = 0;                // effectiveBand calls

    double sampleRate() const override { return rate; }
    std::optional<std::uint32_t> bandsVersion() const override { return version; }
    BandSettings effectiveBand(int b) const override
    {
        ++reads;
        return records[(size_t) b];
    }
    float dynamicGainDb(int b) const override { return dynamicGain[(size_t) b]; }
    void spectralGainRow(int b, float* out) const override
    {
        std::copy(spectral[(size_t) b].begin(), spectral[(size_t) b].end(), out);
    }
};

size_t indexNear(const std::vector<double>& grid, double hz)
{
    size_t best = 0;
    for (size_t i = 0; i < grid.size(); ++i)
        if (std::abs(std::log(grid[i] / hz)) < std::abs(std::log(grid[best] / hz)))
            best = i;
    return best;
}

class GraphCurvesTest : public ::testing::Test
{
protected:
    FakeSource source;
    GraphCurves curves;
    std::vector<double> grid = buildFrequencyGrid(1044.0f, 10.0, 40000.0);
    bool update(bool force = false) { return curves.update(source, grid, 12.0, force); }
    float sumAt(int sum, double hz) { return curves.sumCurves[(size_t) sum][indexNear(grid, hz)]; }
};
} // namespace

TEST_F(GraphCurvesTest, SumsFollowPlacementsAndSkipDisabledBands)
{
    struct Case
    {
        int placement;
        bool enabled;
        float main, side, left, right; // expected dB at 1 kHz in each sum
        bool sideFlag, leftFlag, rightFlag, midFlag;
    };
    const Case cases[] {
        { placeStereo, true, 6, 6, 6, 6, false, false, false, false },
        { placeLeft, true, 0, 0, 6, 0, false, true, false, false },
        { placeRight, true, 0, 0, 0, 6, false, false, true, false },
        { placeMid, true, 6, 0, 0, 0, false, false, false, true },
        { placeSide, true, 0, 6, 0, 0, true, false, false, false },
        { placeStereo, false, 0, 0, 0, 0, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        source.records = {};
        source.records[3] = usedBand(bell, 1000.0f, 6.0f, 1.0f, 12, c.placement);
        source.records[3].enabled = c.enabled;
        EXPECT_TRUE(update());
        const auto p = juce::String(c.placement) + (c.enabled ? "" : " disabled");
        EXPECT_NEAR(sumAt(GraphCurves::sumMain, 1000.0), c.main, 0.05) << p;
        EXPECT_NEAR(sumAt(GraphCurves::sumSide, 1000.0), c.side, 0.05) << p;
        EXPECT_NEAR(sumAt(GraphCurves::sumLeft, 1000.0), c.left, 0.05) << p;
        EXPECT_NEAR(sumAt(GraphCurves::sumRight, 1000.0), c.right, 0.05) << p;
        const auto& f = curves.sumFlags;
        EXPECT_TRUE(f.main);
        EXPECT_EQ(f.side, c.sideFlag) << p;
        EXPECT_EQ(f.left, c.leftFlag) << p;
        EXPECT_EQ(f.right, c.rightFlag) << p;
        EXPECT_EQ(f.mid, c.midFlag) << p;
        // A disabled band keeps its own curve.
        EXPECT_NEAR(curves.bandCurves[3][indexNear(grid, 1000.0)], 6.0f, 0.05f) << p;
    }

    // Two stereo bands add up.
    source.records[3] = usedBand(bell, 1000.0f, 6.0f);
    source.records[7] = usedBand(bell, 1000.0f, -2.0f);
    update();
    EXPECT_NEAR(sumAt(GraphCurves::sumMain, 1000.0), 4.0f, 0.05f);
}

TEST_F(GraphCurvesTest, OnlyChangedBandsAreRecomputed)
{
    source.records[0] = usedBand(bell, 200.0f, 3.0f);
    source.records[1] = usedBand(bell, 2000.0f, -3.0f);
    EXPECT_TRUE(update(true));
    EXPECT_EQ(curves.curvesComputedLastUpdate, 2);

    EXPECT_FALSE(update()); // nothing moved: no recompute, no repaint
    EXPECT_EQ(curves.curvesComputedLastUpdate, 0);

    source.records[1].q = 2.0f;
    EXPECT_TRUE(update());
    EXPECT_EQ(curves.curvesComputedLastUpdate, 1);

    // Freeing a band recomputes nothing but drops it from the sums.
    source.records[0].used = false;
    EXPECT_TRUE(update());
    EXPECT_EQ(curves.curvesComputedLastUpdate, 0);
    EXPECT_NEAR(sumAt(GraphCurves::sumMain, 200.0), 0.0f, 0.05f);

    // A new sample rate or display range forces every curve.
    source.rate = 44100.0;
    EXPECT_TRUE(update());
    EXPECT_EQ(curves.curvesComputedLastUpdate, 1);
    EXPECT_TRUE(curves.update(source, grid, 30.0, false));
    EXPECT_EQ(curves.curvesComputedLastUpdate, 1);
}

// A source whose version stands still is not read at all (the processor's moves with any parameter);
// a dynamic band's gain still is, and a new version, a new rate or a forced update read every band.
TEST_F(GraphCurvesTest, BandsAreReadOnlyWhenTheirVersionMoved)
{
    source.version = 7;
    source.records[3] = usedBand(bell, 1000.0f, 6.0f);
    source.records[5] = usedBand(bell, 4000.0f, 0.0f);
    source.records[5].dynamic = true;
    EXPECT_TRUE(update());
    source.reads = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(update());
    EXPECT_EQ(source.reads, 0);
    source.dynamicGain[5] = -3.0f;
    EXPECT_TRUE(update());
    EXPECT_LT(sumAt(GraphCurves::sumMain, 4000.0), -2.0f);

    source.records[3].gain = -6.0f;
    EXPECT_FALSE(update()); // the same version: the record is taken as it was
    source.version = 8;
    EXPECT_TRUE(update());
    EXPECT_EQ(source.reads, numBands);
    EXPECT_NEAR(sumAt(GraphCurves::sumMain, 1000.0), -6.0f, 0.3f); // with the dynamic band's skirt
    source.rate = 44100.0;
    EXPECT_TRUE(update());
    EXPECT_FALSE(update());
    EXPECT_TRUE(update(true));
    EXPECT_EQ(source.reads, 3 * numBands);
}

TEST_F(GraphCurvesTest, DynamicBandRepaintsOnlyWhenItsGainMovesBeyondTolerance)
{
    auto band = usedBand(bell, 1000.0f, -3.0f);
    band.dynamic = true;
    band.range = -6.0f;
    source.records[4] = band;
    update(true);
    const auto at = indexNear(grid, 1000.0);
    EXPECT_NEAR(curves.rangeCurves[4][at], -9.0f, 0.05f);
    EXPECT_NEAR(curves.liveCurves[4][at], -3.0f, 0.05f);

    source.dynamicGain[4] = -0.015f; // within 0.02 dB of the drawn state
    EXPECT_FALSE(update());
    EXPECT_EQ(curves.curvesComputedLastUpdate, 0);
    EXPECT_FLOAT_EQ(curves.liveGains[4], 0.0f);

    source.dynamicGain[4] = -2.0f;
    EXPECT_TRUE(update());
    EXPECT_EQ(curves.curvesComputedLastUpdate, 1);
    EXPECT_FLOAT_EQ(curves.liveGains[4], -2.0f);
    EXPECT_NEAR(curves.liveCurves[4][at], -5.0f, 0.05f);
    EXPECT_NEAR(sumAt(GraphCurves::sumMain, 1000.0), -5.0f, 0.05f); // the sum follows the live curve

    source.dynamicGain[4] = std::nanf(""); // a non-number reads as no change
    EXPECT_TRUE(update());
    EXPECT_TRUE(std::isfinite(curves.liveCurves[4][at]));
}

TEST_F(GraphCurvesTest, SpectralBandLiveCurveInterpolatesTheGainTable)
{
    auto band = usedBand(bell, 1000.0f, 0.0f);
    band.dynamic = true;
    band.spectral = true;
    source.records[2] = band;
    update(true);
    EXPECT_FALSE(update());

    for (int k = 0; k < gridSize; ++k)
        source.spectral[2][(size_t) k] = (float) -k * 0.1f; // -0.1 dB per grid step
    EXPECT_TRUE(update());
    const auto i = indexNear(grid, 2000.0);
    const double q = 24.0 * std::log2(grid[i] / 20.0);
    EXPECT_NEAR(curves.liveCurves[2][i], curves.bandCurves[2][i] - 0.1 * q, 1e-3);
    // Below 20 Hz the first entry, at the top the last interval.
    EXPECT_NEAR(curves.liveCurves[2][0], curves.bandCurves[2][0], 1e-4);
    EXPECT_NEAR(curves.liveCurves[2].back(), curves.bandCurves[2].back() - 0.1f * 238.999f, 1e-3);
    EXPECT_FALSE(update()); // the same table again: no repaint
}

TEST_F(GraphCurvesTest, CurvesStayFiniteAboveNyquistAndAtExtremes)
{
    source.rate = 44100.0;
    BandSettings cut;
    cut.used = true;
    cut.type = highCut;
    cut.freq = 40000.0f;
    cut.slope = 1000;
    source.records[0] = cut;
    auto wild = usedBand(bell, 10.0f, 30.0f);
    wild.q = 40.0f;
    source.records[1] = wild;
    update(true);
    for (int b : { 0, 1 })
    {
        ASSERT_EQ(curves.bandCurves[(size_t) b].size(), grid.size());
        for (float v : curves.bandCurves[(size_t) b])
            EXPECT_TRUE(std::isfinite(v));
    }
    // The cache's fast evaluation matches the plain per-frequency response.
    std::vector<float> plain;
    GraphCurves::computeBandCurve(plain, filterSpecOf(wild), grid, 44100.0);
    for (size_t i = 0; i < grid.size(); i += 37)
        EXPECT_NEAR(plain[i], curves.bandCurves[1][i], 1e-3);
}

// A spectral band's live curve and gain are compared with what was last drawn, not with the last
// tick: a slow drift of steps below the tolerance still reaches the picture.
TEST_F(GraphCurvesTest, SpectralBandDriftingSlowlyIsRedrawn)
{
    auto band = usedBand(bell, 1000.0f, 0.0f);
    band.dynamic = true;
    band.spectral = true;
    source.records[2] = band;
    update(true);
    int redraws = 0;
    for (int tick = 1; tick <= 40; ++tick)
    {
        source.spectral[2].fill(-0.015f * (float) tick);
        source.dynamicGain[2] = -0.015f * (float) tick;
        redraws += update() ? 1 : 0;
    }
    EXPECT_GT(redraws, 0);
    const auto at = indexNear(grid, 1000.0);
    EXPECT_NEAR(sumAt(GraphCurves::sumMain, 1000.0), curves.bandCurves[2][at] - 0.6f, GraphCurves::liveTolerance);
    EXPECT_NEAR(curves.liveCurves[2][at], sumAt(GraphCurves::sumMain, 1000.0), 1e-6);
    EXPECT_NEAR(curves.liveGains[2], -0.6f, GraphCurves::liveTolerance);
}
