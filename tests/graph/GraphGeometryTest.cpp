#include "graph/GraphGeometry.h"
#include "graph/GraphHitTest.h"
#include "graph/GraphScale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorven;

namespace
{
GraphAxes fullAxes(float height = 300.0f, double range = 12.0)
{
    GraphAxes a;
    a.plot = { 6.0f, 6.0f, 1044.0f, height };
    a.range = range;
    return a;
}

juce::StringArray texts(const std::vector<FrequencyLabel>& labels)
{
    juce::StringArray out;
    for (const auto& l : labels)
        out.add(l.text);
    return out;
}
} // namespace

TEST(GraphGeometry, LayoutFigures)
{
    struct Case
    {
        float w, h;
        bool piano;
        juce::Rectangle<float> plot, piano_, scale;
    };
    const Case cases[] {
        // 300 px high with the piano: 22 px labels, a 14 px piano with a 2 px gap, plot 256 px from y 6.
        { 1112, 300, true, { 6, 6, 1044, 256 }, { 6, 264, 1044, 14 }, { 6, 278, 1044, 22 } },
        { 1112, 386, false, { 6, 6, 1044, 358 }, {}, { 6, 364, 1044, 22 } },
        // Too small: nothing negative, strips shrink first.
        { 40, 20, true, { 6, 6, 0, 0 }, { 6, 8, 0, 0 }, { 6, 6, 0, 14 } },
        { 0, 0, false, { 6, 6, 0, 0 }, {}, { 6, 6, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto l = computeGraphLayout(c.w, c.h, c.piano);
        EXPECT_EQ(l.plot, c.plot) << c.w << "x" << c.h;
        EXPECT_EQ(l.piano, c.piano_) << c.w << "x" << c.h;
        EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
    }
}

TEST(GraphGeometry, GridSpansTheZoomEvenlyOnTheLogAxis)
{
    const auto grid = buildFrequencyGrid(1044.0f, 10.0, 40000.0);
    ASSERT_EQ(grid.size(), 522u);
    EXPECT_DOUBLE_EQ(grid.front(), 10.0);
    EXPECT_NEAR(grid.back(), 40000.0, 1e-6);
    EXPECT_NEAR(grid[1] / grid[0], grid[300] / grid[299], 1e-12);
    EXPECT_EQ(buildFrequencyGrid(20.0f, 100.0, 200.0).size(), 64u); // at least 64 points
    for (double f : buildFrequencyGrid(0.0f, 10.0, 40000.0))
        EXPECT_TRUE(std::isfinite(f));
}

TEST(GraphGeometry, AxisMaps)
{
    auto a = fullAxes(300.0f, 30.0);
    EXPECT_FLOAT_EQ(a.frequencyToX(10.0), 6.0f);
    EXPECT_FLOAT_EQ(a.frequencyToX(40000.0), 1050.0f);
    EXPECT_FLOAT_EQ(a.frequencyToX(0.0), a.frequencyToX(1.0)); // below 1 Hz counts as 1 Hz
    EXPECT_NEAR(a.xToFrequency(a.frequencyToX(1234.5)), 1234.5, 1e-3);
    EXPECT_FLOAT_EQ(a.decibelsToY(0.0), 156.0f);
    EXPECT_FLOAT_EQ(a.decibelsToY(30.0), 6.0f + 16.0f); // +30 dB 16 px below the top at range 30
    EXPECT_FLOAT_EQ(a.decibelsToY(-30.0), 306.0f - 16.0f);
    EXPECT_NEAR(a.yToDecibels(a.decibelsToY(-7.25)), -7.25, 1e-4);
    EXPECT_FLOAT_EQ(a.spectrumToY(0.0f), 6.0f);
    EXPECT_FLOAT_EQ(a.spectrumToY(-90.0f), 306.0f);

    // A plot of 32 px (and smaller) still maps to finite decibels and back.
    for (float h : { 32.0f, 10.0f, 0.0f })
    {
        a.plot.setHeight(h);
        const double dB = a.yToDecibels(0.0f);
        EXPECT_TRUE(std::isfinite(dB)) << h;
        EXPECT_NEAR(a.decibelsToY(dB), 0.0f, 1e-3) << h;
    }
    a.plot.setWidth(0.0f);
    EXPECT_TRUE(std::isfinite(a.xToFrequency(6.5f)));

    EXPECT_EQ(displayRangeForIndex(-1), 3.0);
    EXPECT_EQ(displayRangeForIndex(1), 6.0);
    EXPECT_EQ(displayRangeForIndex(2), 12.0);
    EXPECT_EQ(displayRangeForIndex(9), 30.0);
}

TEST(GraphGeometry, ZoomRules)
{
    struct Case
    {
        double low, high, wantLow, wantHigh;
    };
    const Case cases[] {
        { 25000, 30000, 20000, 40000 }, { 100, 150, 100, 200 }, { 1, 40000, 10, 40000 },
        { 20, 20000, 20, 20000 },       { 100, 1e9, 100, 40000 }, { std::nan(""), 500, 10, 500 },
    };
    for (const auto& c : cases)
    {
        const auto [l, h] = limitZoom(c.low, c.high);
        EXPECT_DOUBLE_EQ(l, c.wantLow) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(h, c.wantHigh) << c.low << " " << c.high;
    }

    // Ctrl+wheel up over the middle of the full range: 11.97 octaves become 9.57 around the anchor.
    const double anchor = std::sqrt(10.0 * 40000.0);
    auto [l, h] = wheelZoom(10.0, 40000.0, anchor, 0.5, true);
    EXPECT_NEAR(std::log2(h / l), 0.8 * std::log2(4000.0), 1e-9);
    EXPECT_NEAR(std::sqrt(l * h), anchor, 1e-6);
    for (int i = 0; i < 40; ++i)
        std::tie(l, h) = wheelZoom(l, h, 1000.0, 0.5, true);
    EXPECT_NEAR(std::log2(h / l), 1.0, 1e-9);
    for (int i = 0; i < 40; ++i)
        std::tie(l, h) = wheelZoom(l, h, 1000.0, 0.5, false);
    EXPECT_NEAR(std::log2(h / l), std::log2(4000.0), 1e-9);
    EXPECT_GE(l, 10.0);
    EXPECT_LE(h, 40000.0 + 1e-6);

    // Panning keeps the span and stops at the edges.
    std::tie(l, h) = panZoom(100.0, 400.0, -50000.0f, 1000.0f);
    EXPECT_NEAR(l, 10000.0, 1e-6);
    EXPECT_NEAR(h, 40000.0, 1e-6);
    std::tie(l, h) = panZoom(100.0, 400.0, 50000.0f, 1000.0f);
    EXPECT_NEAR(l, 10.0, 1e-9);
    EXPECT_NEAR(h, 40.0, 1e-9);

    EXPECT_FALSE(isZoomedIn(10.05, 40000.0));
    EXPECT_TRUE(isZoomedIn(20.0, 20000.0));
}

TEST(GraphGeometry, HandlePointsAndPianoHelpers)
{
    auto a = fullAxes(300.0f, 3.0);
    BandSettings bell;
    bell.used = true;
    bell.gain = 30.0f;
    EXPECT_FLOAT_EQ(handlePoint(bell, a).y, 8.0f); // 2 px below the plot's top edge
    bell.gain = -30.0f;
    EXPECT_FLOAT_EQ(handlePoint(bell, a).y, 304.0f);
    BandSettings cut = bell;
    cut.type = lowCut;
    cut.gain = 12.0f;
    EXPECT_FLOAT_EQ(handlePoint(cut, a).y, a.decibelsToY(0.0)); // cuts sit on 0 dB
    cut.freq = 5.0f;
    EXPECT_LT(handlePoint(cut, a).x, a.plot.getX()); // x is not clamped

    for (int n : { 1, 3, 6, 8, 10, -2, -11 })
        EXPECT_TRUE(isBlackKey(n)) << n;
    for (int n : { 0, 2, 4, 5, 7, 9, 11, 60, -1, -12 })
        EXPECT_FALSE(isBlackKey(n)) << n;
    EXPECT_DOUBLE_EQ(midiNoteToHz(69.0), 440.0);
    EXPECT_NEAR(midiNoteToHz(60.0), 261.6256, 1e-4);
}

TEST(GraphScale, FrequencyLabelsDecibelLinesAndAnalyserLabels)
{
    // Wide plot: the 2s come first, then the 5s, then the 1s; 30 Hz and 40 Hz where room remains.
    const auto wide = texts(frequencyLabels(fullAxes()));
    EXPECT_EQ(wide.joinIntoString(","), "20,200,2k,20k,50,500,5k,100,1k,10k,30,300,3k,70,700,7k");
    // Narrow plot: crowded mantissas drop out, never the first ones.
    auto narrow = fullAxes();
    narrow.plot.setWidth(300.0f);
    EXPECT_EQ(texts(frequencyLabels(narrow)).joinIntoString(","), "20,200,2k,20k");

    const std::vector<double> thirty { -30, -24, -18, -12, -6, 0, 6, 12, 18, 24, 30 };
    EXPECT_EQ(decibelLineValues(30.0), thirty);
    EXPECT_EQ(decibelLineValues(3.0), (std::vector<double> { -3, -2, -1, 0, 1, 2, 3 }));
    EXPECT_EQ(decibelLineValues(12.0).size(), 9u);
    EXPECT_EQ(decibelLabelText(0.0), "0");
    EXPECT_EQ(decibelLabelText(6.0), "+6");
    EXPECT_EQ(decibelLabelText(-12.0), "-12");

    EXPECT_EQ(analyserLabelValues(-120.0f), (std::vector<int> { -20, -40, -60, -80, -100 }));
    EXPECT_EQ(analyserLabelValues(-60.0f), (std::vector<int> { -10, -20, -30, -40, -50 }));
    EXPECT_EQ(analyserLabelValues(-90.0f).back(), -80);
}

TEST(GraphHitTest, NearestHandleAndLasso)
{
    HandleSet set;
    set.used[2] = set.used[5] = set.used[9] = true;
    set.points[2] = { 100.0f, 100.0f };
    set.points[5] = { 110.0f, 100.0f };
    set.points[9] = { 300.0f, 50.0f };
    set.points[7] = { 105.0f, 100.0f }; // unused: never hit

    EXPECT_EQ(nearestHandle(set, -1, { 105.0f, 100.0f }), 2); // tie: lower index
    EXPECT_EQ(nearestHandle(set, 5, { 105.0f, 100.0f }), 5);  // primary counts 1 px nearer
    EXPECT_EQ(nearestHandle(set, -1, { 300.0f, 61.9f }), 9);
    EXPECT_EQ(nearestHandle(set, -1, { 300.0f, 62.0f }), -1); // 12 px away is a miss

    // Left and top edges included, right and bottom excluded; the base is kept.
    EXPECT_EQ(lassoSelection(set, { 100.0f, 100.0f, 10.0f, 10.0f }, {}), (std::vector<int> { 2 }));
    EXPECT_EQ(lassoSelection(set, { 90.0f, 90.0f, 10.0f, 10.0f }, {}), (std::vector<int> {}));
    EXPECT_EQ(lassoSelection(set, { 0.0f, 0.0f, 400.0f, 400.0f }, { 9, 30, 3 }), (std::vector<int> { 2, 3, 5, 9 }));

    // The label box goes left of a dot at the right edge and below a dot near the top.
    const juce::Rectangle<float> plot { 6.0f, 6.0f, 1044.0f, 300.0f };
    const auto right = bandLabelBox({ 1040.0f, 200.0f }, 150.0f, plot);
    EXPECT_FLOAT_EQ(right.getRight(), 1040.0f - 14.0f);
    EXPECT_FLOAT_EQ(right.getY(), 148.0f);
    const auto top = bandLabelBox({ 300.0f, 20.0f }, 150.0f, plot);
    EXPECT_FLOAT_EQ(top.getX(), 314.0f);
    EXPECT_FLOAT_EQ(top.getY(), 34.0f);
    const auto tiny = bandLabelBox({ 10.0f, 10.0f }, 150.0f, { 0.0f, 0.0f, 20.0f, 20.0f });
    EXPECT_LE(tiny.getWidth(), 12.0f);
    EXPECT_LE(tiny.getHeight(), 12.0f);
}

TEST(GraphHitTest, SpectrumPeakSearch)
{
    // A resonance at 1 kHz, 12 dB above a flat floor, -3 dB points a fifth of an octave apart.
    const auto resonance = [](double f)
    {
        const double octaves = std::log2(f / 1000.0);
        return (float) (-60.0 + 12.0 * std::exp(-octaves * octaves / (2.0 * 0.06 * 0.06)));
    };
    const auto peak = findSpectrumPeak(resonance, 950.0, 20.0, 20000.0);
    ASSERT_TRUE(peak.found);
    EXPECT_NEAR(peak.frequency, 1000.0, 1000.0 * (std::exp2(1.0 / 96.0) - 1.0));
    EXPECT_NEAR(peak.level, -48.0f, 0.1f);
    EXPECT_GT(peak.q, 4.0);
    EXPECT_LE(peak.q, 12.0);

    const auto flat = [](double) { return -60.0f; };
    EXPECT_FALSE(findSpectrumPeak(flat, 1000.0, 20.0, 20000.0).found);
    const auto rising = [](double f) { return (float) (20.0 * std::log10(f)); };
    EXPECT_FALSE(findSpectrumPeak(rising, 1000.0, 20.0, 20000.0).found); // the maximum is at the edge
    EXPECT_FALSE(findSpectrumPeak(resonance, 1000.0, 5000.0, 2000.0).found); // empty window
}
