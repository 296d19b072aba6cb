#include "GraphFixture.h"

#include "engine/AnalysisGrid.h"
#include "engine/EqMatchFit.h"

#include <cmath>

using namespace dorven;
using namespace dorven::test;

namespace
{
juce::MouseEvent event(juce::Component& c, juce::Point<float> p, juce::Point<float> down, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             p,
             leftButton,
             1.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &c,
             &c,
             now,
             down,
             now,
             1,
             dragged };
}

class GraphSketchTest : public GraphFixture
{
protected:
    // The stroke's height in dB at a frequency: a slow wave between +2 and +4 dB.
    static double drawnAt(double hz)
    {
        return 3.0 + std::sin(2.0 * juce::MathConstants<double>::pi * std::log2(hz / 30.0) / 6.0);
    }

    // One stroke from fromHz to toHz along drawnAt, a point every 3 px.
    void sketch(double fromHz, double toHz)
    {
        graph->setSketchMode(true);
        std::vector<juce::Point<float>> points;
        for (float x = graph->frequencyToX(fromHz); x <= graph->frequencyToX(toHz); x += 3.0f)
            points.push_back({ x, graph->decibelsToY(drawnAt(graph->xToFrequency(x))) });
        graph->mouseDown(event(*graph, points.front(), points.front(), false));
        for (auto p : points)
            graph->mouseDrag(event(*graph, p, points.front(), true));
        graph->mouseUp(event(*graph, points.back(), points.front(), true));
    }
};

struct CutCase
{
    const char* name;
    int type;
    float freq;
    int slope;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class GraphSketchOverCutTest : public GraphSketchTest, public ::testing::WithParamInterface<CutCase>
{};
} // namespace

// A stroke over a steep cut follows the drawing where the cut passes and places nothing where it is
// at work: no bell lifts what the cut takes away or boosts against its knee. The graph's own grid is
// coarser than a steep cut, so the test runs on graphs of a few sizes.
TEST_P(GraphSketchOverCutTest, FollowsTheDrawingOutsideTheStopBand)
{
    const auto& c = GetParam();
    const double fromHz = 30.0, toHz = 19000.0;
    for (const auto size : { juce::Point<int>(1112, 386), juce::Point<int>(980, 300), juce::Point<int>(800, 300) })
    {
        SCOPED_TRACE(size.toString());
        for (int b = 0; b < numBands; ++b)
            place(b, BandSettings {});
        place(0, c.type, c.freq, 0.0f, c.slope);
        makeGraph(size.x, size.y);
        sketch(fromHz, toHz);

        const auto cut = bandsResponse({ band(0) }, processor->currentSampleRate());
        std::vector<BandSettings> all;
        for (int b = 0; b < numBands; ++b)
            if (band(b).used)
                all.push_back(band(b));
        ASSERT_GT(all.size(), 1u);
        const auto sum = bandsResponse(all, processor->currentSampleRate());
        for (int b = 1; b < numBands; ++b)
            if (band(b).used)
            {
                EXPECT_EQ(band(b).type, bell);
                EXPECT_GT(cut[(size_t) gridIndex(band(b).freq)], -3.0f)
                    << "bell " << b << " at " << band(b).freq << " Hz, " << band(b).gain << " dB";
            }
        double worst = 0.0, worstHz = 0.0;
        for (int k = 0; k < gridSize; ++k)
        {
            const double f = gridFrequency(k);
            if (f < fromHz * 1.1 || f > toHz / 1.1 || cut[(size_t) k] < -0.2f)
                continue; // the stroke's ends and where the cut is at work
            const double miss = std::abs(sum[(size_t) k] - drawnAt(f));
            if (miss > worst)
                std::tie(worst, worstHz) = std::make_pair(miss, f);
        }
        EXPECT_LE(worst, 1.5) << "at " << worstHz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, GraphSketchOverCutTest,
                         ::testing::Values(CutCase { "BrickwallHighCut6k6", highCut, 6600.0f, 1000 },
                                           CutCase { "BrickwallLowCut300", lowCut, 300.0f, 1000 },
                                           CutCase { "HighCut96At3k", highCut, 3000.0f, 96 },
                                           CutCase { "LowCut24At120", lowCut, 120.0f, 24 },
                                           CutCase { "NoCut", bell, 1000.0f, 12 }),
                         [](const auto& info) { return std::string(info.param.name); });
