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

// A drawn curve: its height in dB at a frequency, over the span the stroke covers.
struct Drawing
{
    const char* name;
    double fromHz, toHz;
    double (*dB)(double hz);
};

constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// 0 at u = 0 rising smoothly to 1 at u = 1.
double rise(double u)
{
    const double s = std::sin(0.5 * juce::MathConstants<double>::pi * juce::jlimit(0.0, 1.0, u));
    return s * s;
}

const Drawing drawings[] {
    // A slow wave between +2 and +4 dB.
    { "Wave", 30.0, 19000.0, [](double hz) { return 3.0 + std::sin(twoPi * std::log2(hz / 30.0) / 6.0); } },
    // A straight line on the graph from +2 to +4 dB.
    { "Ramp", 30.0, 19000.0, [](double hz) { return 2.0 + 2.0 * std::log2(hz / 30.0) / std::log2(19000.0 / 30.0); } },
    // 0 dB at 40 Hz, +4.5 dB from 1 to 2 kHz, back to 0 dB at 12 kHz.
    { "Hump", 40.0, 12000.0,
      [](double hz) {
          return hz < 2000.0 ? 4.5 * rise(std::log2(hz / 40.0) / std::log2(1000.0 / 40.0))
                             : 4.5 * rise(std::log2(12000.0 / hz) / std::log2(12000.0 / 2000.0));
      } },
    // Flat with a -5 dB dip around 250 Hz.
    { "Dip", 30.0, 19000.0,
      [](double hz) {
          const double octaves = std::log2(hz / 250.0);
          return -5.0 * std::exp(-octaves * octaves / (2.0 * 0.8 * 0.8));
      } },
    // A shallow -1.5 dB dip around 2 kHz, an octave wide.
    { "ShallowDip", 30.0, 19000.0,
      [](double hz) {
          const double octaves = std::log2(hz / 2000.0);
          return -1.5 * std::exp(-octaves * octaves / 2.0);
      } },
    // Several wiggles of 3 dB about +1 dB, one every 2.5 octaves.
    { "Wiggles", 30.0, 19000.0, [](double hz) { return 1.0 + 3.0 * std::sin(twoPi * std::log2(hz / 30.0) / 2.5); } },
};

struct CutCase
{
    const char* name;
    int type;
    float freq;
    int slope;
};

const CutCase cutCases[] {
    { "BrickwallHighCut6k6", highCut, 6600.0f, 1000 },
    { "BrickwallLowCut300", lowCut, 300.0f, 1000 },
    { "HighCut96At3k", highCut, 3000.0f, 96 },
    { "LowCut24At120", lowCut, 120.0f, 24 },
    { "NoCut", bell, 1000.0f, 12 },
};

void PrintTo(const Drawing& d, std::ostream* out)
{
    *out << d.name;
}

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class GraphSketchTest : public GraphFixture, public ::testing::WithParamInterface<std::tuple<Drawing, CutCase>>
{
protected:
    // One stroke along a drawing, a point every 3 px.
    void sketch(const Drawing& d)
    {
        graph->setSketchMode(true);
        std::vector<juce::Point<float>> points;
        for (float x = graph->frequencyToX(d.fromHz); x <= graph->frequencyToX(d.toHz); x += 3.0f)
            points.push_back({ x, graph->decibelsToY(d.dB(graph->xToFrequency(x))) });
        graph->mouseDown(event(*graph, points.front(), points.front(), false));
        for (auto p : points)
            graph->mouseDrag(event(*graph, p, points.front(), true));
        graph->mouseUp(event(*graph, points.back(), points.front(), true));
    }
};

// The largest distance from the drawing over a set of points, and where it lies.
struct Miss
{
    double dB = 0.0, hz = 0.0;
    void add(double miss, double at)
    {
        if (miss > dB)
            std::tie(dB, hz) = std::make_pair(miss, at);
    }
};
} // namespace

// After a sketch the summed curve, as the bands sound (their effective records: analog-matched when
// the global setting is on), follows the drawing within 1.5 dB wherever no cut is at work, both on
// the analysis grid and on the points the graph draws, and no bell lies where a cut is at work: no
// bell lifts what the cut takes away or boosts against its knee. The graph's own grid is coarser than
// a steep cut, so the test runs on graphs of a few sizes, and once with digital curves.
TEST_P(GraphSketchTest, FollowsTheDrawingOutsideTheStopBand)
{
    const auto& [d, c] = GetParam();
    struct View
    {
        juce::Point<int> size;
        bool analog;
    };
    for (const auto view : { View { { 1112, 386 }, true }, View { { 980, 300 }, true }, View { { 800, 300 }, true },
                             View { { 1112, 386 }, false } })
    {
        SCOPED_TRACE(view.size.toString() + (view.analog ? " analog" : " digital"));
        for (int b = 0; b < numBands; ++b)
            place(b, BandSettings {});
        place(0, c.type, c.freq, 0.0f, c.slope);
        setParameterValue(processor->apvts, "analog", view.analog ? 1.0f : 0.0f);
        makeGraph(view.size.x, view.size.y);
        sketch(d);

        const double rate = processor->currentSampleRate();
        const auto cut = bandsResponse({ processor->getEffectiveBand(0) }, rate);
        std::vector<BandSettings> all;
        for (int b = 0; b < numBands; ++b)
            if (band(b).used)
                all.push_back(processor->getEffectiveBand(b));
        ASSERT_GT(all.size(), 1u);
        EXPECT_LE(all.size(), 9u);
        for (int b = 1; b < numBands; ++b)
            if (band(b).used)
            {
                EXPECT_EQ(band(b).type, bell);
                EXPECT_GT(cut[(size_t) gridIndex(band(b).freq)], -3.0f)
                    << "bell " << b << " at " << band(b).freq << " Hz, " << band(b).gain << " dB";
            }

        // The stroke's ends and where the cut is at work are left out.
        const auto checked = [&](double f, float cutDb) {
            return f >= d.fromHz * 1.1 && f <= d.toHz / 1.1 && cutDb >= -0.2f;
        };
        Miss analysis, drawn;
        const auto sum = bandsResponse(all, rate);
        for (int k = 0; k < gridSize; ++k)
            if (checked(gridFrequency(k), cut[(size_t) k]))
                analysis.add(std::abs(sum[(size_t) k] - d.dB(gridFrequency(k))), gridFrequency(k));
        const auto& grid = graph->getGrid();
        const auto& curves = graph->getCurves();
        for (size_t i = 0; i < grid.size(); ++i)
            if (checked(grid[i], curves.bandCurves[0][i]))
                drawn.add(std::abs(curves.sumCurves[GraphCurves::sumMain][i] - d.dB(grid[i])), grid[i]);
        EXPECT_LE(analysis.dB, 1.5) << "analysis grid, at " << analysis.hz << " Hz";
        EXPECT_LE(drawn.dB, 1.5) << "drawn curve, at " << drawn.hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, GraphSketchTest,
                         ::testing::Combine(::testing::ValuesIn(drawings), ::testing::ValuesIn(cutCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Over" + std::get<1>(info.param).name;
                         });
