#include <gtest/gtest.h>

#include "engine/AnalysisGrid.h"
#include "engine/BellRefinement.h"
#include "engine/EqMatchFit.h"

#include <cmath>
#include <vector>

using namespace dorven;

namespace
{
constexpr double rate = 48000.0;

double weightedError(const std::vector<float>& target, const std::vector<float>& weights,
                     const std::vector<BandSettings>& bells, bool analog)
{
    auto bands = bells;
    for (auto& band : bands)
        band.analog = analog;
    const auto sum = bandsResponse(bands, rate);
    double error = 0.0;
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        if (f >= 25.0 && f <= 18000.0)
            error +=
                (double) weights[(size_t) k] * std::pow((double) target[(size_t) k] - (double) sum[(size_t) k], 2.0);
    }
    return error;
}

struct TargetCase
{
    const char* name;
    double (*dB)(double hz);
    double gainLimit;
    bool analog;
};
} // namespace

// From the greedy fit the refinement lowers the weighted squared error over every point, keeps the
// bells' count and their analog flag clear, holds gains to the limit and Q to 0.4..6, and never moves
// a bell out of the run of weighted points it started in: here the points from 3 to 5 kHz are left
// out, as a sketch leaves out a cut's stop band.
TEST(BellRefinement, LowersTheErrorWithinItsBounds)
{
    const TargetCase cases[] {
        { "Ramp", [](double hz) { return 2.0 + 2.0 * std::log2(hz / 30.0) / std::log2(19000.0 / 30.0); }, 30.0, true },
        { "Wiggles", [](double hz) { return 3.0 * std::sin(2.0 * 3.14159265358979 * std::log2(hz / 30.0) / 2.5); },
          30.0, false },
        // Far beyond what the gains may give: they stop at the limit.
        { "Plateau40", [](double hz) { return hz > 300.0 && hz < 2500.0 ? 40.0 : 0.0; }, 12.0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> target((size_t) gridSize), weights((size_t) gridSize, 1.0f);
        for (int k = 0; k < gridSize; ++k)
        {
            const double f = gridFrequency(k);
            target[(size_t) k] = (float) c.dB(f);
            if (f > 3000.0 && f < 5000.0)
                weights[(size_t) k] = 0.0f;
        }
        const auto greedy = fitBells(target, 8, rate, &weights, c.analog);
        ASSERT_FALSE(greedy.empty());
        const auto refined = refineBells(greedy, target, weights, rate, c.gainLimit, c.analog);
        ASSERT_EQ(refined.size(), greedy.size());
        EXPECT_LT(weightedError(target, weights, refined, c.analog), weightedError(target, weights, greedy, c.analog));
        for (size_t b = 0; b < refined.size(); ++b)
        {
            const auto& band = refined[b];
            EXPECT_EQ(band.type, bell);
            EXPECT_FALSE(band.analog);
            EXPECT_LE(std::abs(band.gain), c.gainLimit + 1e-4);
            EXPECT_GE(band.q, 0.4f - 1e-5f);
            EXPECT_LE(band.q, 6.0f + 1e-4f);
            const bool startedBelow = greedy[b].freq < 3000.0f;
            EXPECT_EQ(band.freq < 3000.0f, startedBelow)
                << "bell " << b << " from " << greedy[b].freq << " to " << band.freq;
            EXPECT_TRUE(band.freq <= 3000.0f || band.freq >= 5000.0f) << band.freq;
            EXPECT_GE(band.freq, 25.0f);
            EXPECT_LE(band.freq, 18000.0f);
        }
    }
}

TEST(BellRefinement, LeavesMalformedInputAlone)
{
    BandSettings one;
    one.type = bell;
    one.freq = 1000.0f;
    one.gain = 3.0f;
    one.analog = true;
    const std::vector<float> weights((size_t) gridSize, 1.0f), target((size_t) gridSize, 6.0f);
    EXPECT_TRUE(refineBells({}, target, weights, rate, 30.0, true).empty());
    for (const auto& [t, w] :
         { std::make_pair(std::vector<float>(10, 6.0f), weights), std::make_pair(target, std::vector<float>(10, 1.0f)),
           std::make_pair(std::vector<float>((size_t) gridSize, NAN), weights) })
    {
        const auto same = refineBells({ one }, t, w, rate, 30.0, true);
        ASSERT_EQ(same.size(), 1u);
        EXPECT_EQ(same[0].gain, one.gain);
        EXPECT_EQ(same[0].freq, one.freq);
        EXPECT_FALSE(same[0].analog);
    }
}
