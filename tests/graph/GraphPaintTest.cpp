#include "GraphFixture.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "graph/GraphCurvePainter.h"
#include "graph/GraphOverlayPainter.h"
#include "graph/GraphPainter.h"
#include "state/Translations.h"

#include <cmath>

using namespace dorven;
using namespace dorven::test;

namespace
{
int alphaAt(const juce::Image& image, float x, float y)
{
    return image.getPixelAt(juce::roundToInt(x), juce::roundToInt(y)).getAlpha();
}

// Mean alpha of a column over the plot's height, skipping the rows of the decibel lines' labels.
double columnAlpha(const juce::Image& image, float x, juce::Rectangle<float> plot)
{
    double sum = 0.0;
    int n = 0;
    for (int y = (int) plot.getY() + 10; y < (int) plot.getBottom() - 10; ++y, ++n)
        sum += image.getPixelAt(juce::roundToInt(x), y).getAlpha();
    return sum / std::max(1, n);
}

bool differs(juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs(a.getRed() - b.getRed()) > tolerance || std::abs(a.getGreen() - b.getGreen()) > tolerance
           || std::abs(a.getBlue() - b.getBlue()) > tolerance || std::abs(a.getAlpha() - b.getAlpha()) > tolerance;
}

// Pixels of the area that differ between two images.
int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += differs(a.getPixelAt(x, y), b.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

class GraphPaintTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        theme::setSkin("classic", false);
        GraphFixture::SetUp();
    }
};
} // namespace

TEST_F(GraphPaintTest, NyquistShadingAt44100)
{
    const auto plot = graph->getPlotArea();
    const float x21k = graph->frequencyToX(21000.0), x23k = graph->frequencyToX(23000.0);
    auto image = shot();
    EXPECT_NEAR(columnAlpha(image, x23k, plot), columnAlpha(image, x21k, plot), 3.0); // 48 kHz: 23 kHz is audible

    processor->prepareToPlay(44100.0, 512);
    tick();
    image = shot();
    EXPECT_GT(columnAlpha(image, x23k, plot), columnAlpha(image, x21k, plot) + 20.0);

    // Every spectrum line stops at half the sample rate.
    juce::Image scratch(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(scratch);
    const auto line = GraphPainter(g, *graph).spectrumPath(graph->getPostAnalyser(), false);
    ASSERT_FALSE(line.isEmpty());
    EXPECT_LE(line.getBounds().getRight(), graph->frequencyToX(22050.0) + 0.01f);
    EXPECT_GT(line.getBounds().getRight(), graph->frequencyToX(22050.0) - 3.0f);
}

TEST_F(GraphPaintTest, DecibelLinesFollowTheDisplayRange)
{
    const float x = graph->frequencyToX(14.5); // between frequency lines, left of the tips
    for (int index : { 0, 3 })
    {
        ui::setInt(processor->uiState, ui::displayRange, index);
        tick();
        const auto image = shot();
        const double range = graph->getDisplayRange();
        const double step = index == 0 ? 1.0 : 6.0;
        for (double t = -range; t <= range + 1e-6; t += step)
        {
            if (std::abs(t) < 1e-6)
                continue; // the summed curve lies on the 0 dB line
            const float y = (float) juce::roundToInt(graph->decibelsToY(t));
            EXPECT_GT(alphaAt(image, x, y), alphaAt(image, x, y + 2.0f) + 6) << "range " << range << " line " << t;
        }
        // Half a step away there is no line.
        const float between = (float) juce::roundToInt(graph->decibelsToY(step * 1.5));
        EXPECT_LE(std::abs(alphaAt(image, x, between) - alphaAt(image, x, between + 2.0f)), 3) << range;
    }
}

TEST_F(GraphPaintTest, PianoKeyOfTheHoveredBand)
{
    place(0, bell, 440.0f, 3.0f);
    place(1, bell, 466.1638f, -3.0f); // A#4, a black key
    graph->setPianoVisible(true);
    tick();
    const auto piano = graph->getPianoArea();
    ASSERT_GT(piano.getHeight(), 10.0f);
    const auto keyCentre = [&](int note) { return graph->frequencyToX(midiNoteToHz(note)); };
    const auto colourNear = [](juce::Colour pixel, juce::Colour band)
    { return ! differs(pixel.withAlpha((juce::uint8) 255), band.withAlpha((juce::uint8) 255), 40); };

    mouseMove(*graph, handleOf(0));
    ASSERT_EQ(graph->getHoverBand(), 0);
    auto image = shot();
    EXPECT_TRUE(colourNear(image.getPixelAt(juce::roundToInt(keyCentre(69)), juce::roundToInt(piano.getCentreY())),
                           theme::bandColour(0)));
    EXPECT_FALSE(colourNear(image.getPixelAt(juce::roundToInt(keyCentre(67)), juce::roundToInt(piano.getCentreY())),
                            theme::bandColour(0)));

    // A lit black key covers the strip's full height; an unlit one only its top 65 %.
    const auto lowRow = juce::roundToInt(piano.getBottom() - 2.0f);
    const auto unlit = image.getPixelAt(juce::roundToInt(keyCentre(70)), lowRow);
    mouseMove(*graph, handleOf(1));
    image = shot();
    EXPECT_TRUE(colourNear(image.getPixelAt(juce::roundToInt(keyCentre(70)), lowRow), theme::bandColour(1)));
    EXPECT_FALSE(colourNear(unlit, theme::bandColour(1)));
}

TEST_F(GraphPaintTest, DisabledBandIsAFaintDashedCurve)
{
    graph->setBounds(0, 0, 1112, 386);
    const auto baseline = shot();
    place(0, bell, 1000.0f, 9.0f);
    set(0, "q", 0.3f); // a wide bell: a long stretch of the curve well above 0 dB
    tick();

    const auto sampleCurve = [&](const juce::Image& image)
    {
        const auto& curve = graph->getCurves().bandCurves[0];
        const auto plot = graph->getPlotArea();
        int drawn = 0, gaps = 0;
        for (size_t i = 0; i < curve.size(); ++i)
        {
            if (curve[i] < 6.0f)
                continue;
            const float x = plot.getX() + (float) i * plot.getWidth() / (float) (curve.size() - 1);
            const auto p = juce::Point<int>(juce::roundToInt(x), juce::roundToInt(graph->decibelsToY(curve[i])));
            if (std::abs(p.x - handleOf(0).x) < 40)
                continue; // away from the handle and its label
            const bool changed = differs(image.getPixelAt(p.x, p.y), baseline.getPixelAt(p.x, p.y), 10);
            (changed ? drawn : gaps) += 1;
        }
        return std::pair<int, int>(drawn, gaps);
    };

    const auto [enabledDrawn, enabledGaps] = sampleCurve(shot());
    EXPECT_GT(enabledDrawn, 40);
    EXPECT_EQ(enabledGaps, 0);

    set(0, "on", 0.0f);
    tick();
    const auto [disabledDrawn, disabledGaps] = sampleCurve(shot());
    EXPECT_GT(disabledDrawn, 10);
    EXPECT_GT(disabledGaps, 10);
}

TEST_F(GraphPaintTest, LegendCases)
{
    struct Case
    {
        std::vector<int> placements;
        int rows; // legend rows drawn (0: no legend)
        bool mid;
    };
    const Case cases[] {
        { { placeStereo, placeStereo }, 0, false },
        { { placeLeft }, 2, false },
        { { placeLeft, placeMid }, 2, true },
        { { placeLeft, placeRight, placeSide }, 4, false },
    };
    const auto plot = graph->getPlotArea();
    for (const auto& c : cases)
    {
        for (int b = 0; b < numBands; ++b)
            set(b, "used", 0.0f);
        tick();
        // Baseline: the same bands in stereo draw no legend.
        for (size_t i = 0; i < c.placements.size(); ++i)
            place((int) i, bell, 2000.0f * (float) (i + 1), 2.0f);
        tick();
        const auto baseline = shot();
        for (size_t i = 0; i < c.placements.size(); ++i)
            set((int) i, "place", (float) c.placements[i]);
        tick();
        const auto image = shot();
        EXPECT_EQ(graph->getCurves().sumFlags.mid, c.mid);
        for (int row = 0; row < 4; ++row)
        {
            const juce::Rectangle<int>
                area(juce::roundToInt(plot.getX() + 12.0f), juce::roundToInt(plot.getY() + 10.0f + 16.0f * (float) row), 110, 14);
            EXPECT_EQ(changedPixels(image, baseline, area) > 20, row < c.rows) << "placements " << c.placements.size()
                                                                               << " row " << row;
        }
    }
    EXPECT_EQ(GraphCurvePainter::mainLegendName(false), "STEREO / MID");
    EXPECT_EQ(GraphCurvePainter::mainLegendName(true), "STEREO + MID");
}

TEST_F(GraphPaintTest, SoloBadgeFollowsWhatWasLastDrawn)
{
    place(0, bell, 1000.0f, 3.0f);
    tick();
    shot();
    EXPECT_TRUE(graph->getSoloBadgeArea().isEmpty());
    processor->engine.soloBand.store(0);
    shot();
    const auto badge = graph->getSoloBadgeArea();
    ASSERT_FALSE(badge.isEmpty());
    EXPECT_EQ(graph->pressTargetAt(badge.getCentre()), FrequencyGraph::PressTarget::soloBadge);

    // The wheel over the badge moves the solo level by 0.5 dB, without an undo step.
    wheel(*graph, badge.getCentre().roundToInt(), 0.2f);
    EXPECT_FLOAT_EQ(processor->engine.soloLevel.load(), 0.5f);
    EXPECT_DOUBLE_EQ(ui::getDouble(processor->uiState, ui::soloLevel), 0.5);
    EXPECT_EQ(undoSteps(), 0);

    processor->engine.soloBand.store(-1);
    shot();
    EXPECT_TRUE(graph->getSoloBadgeArea().isEmpty());
    EXPECT_NE(graph->pressTargetAt(badge.getCentre()), FrequencyGraph::PressTarget::soloBadge);
}

TEST(GraphLabels, TitleDetailAndTips)
{
    i18n::setLanguage("en", false);
    BandSettings bell;
    bell.used = true;
    bell.freq = 1500.0f;
    bell.gain = -3.0f;
    bell.placement = placeLeft;
    EXPECT_EQ(GraphOverlayPainter::labelTitle(bell, 2, true, 2), "Band 3  Bell  Left   (2 selected)");
    EXPECT_EQ(GraphOverlayPainter::labelTitle(bell, 2, false, 2), "Band 3  Bell  Left");
    bell.placement = placeStereo;
    EXPECT_EQ(GraphOverlayPainter::labelTitle(bell, 0, true, 1), "Band 1  Bell");

    struct Case
    {
        int type, slope;
        bool dynamic, spectral;
        const char* detail;
    };
    const Case cases[] {
        { dorven::bell, 12, false, false, "1.50 kHz   -3.0 dB   Q 1.00" },
        { dorven::bell, 12, true, false, "1.50 kHz   -3.0 dB   Q 1.00   dyn -2.0 dB" },
        { dorven::bell, 12, true, true, "1.50 kHz   -3.0 dB   Q 1.00   spectral -2.0 dB" },
        { lowCut, 1000, false, false, "1.50 kHz   1000 dB/oct" },
        { lowCut, 6, false, false, "1.50 kHz   6 dB/oct" },
        { lowShelf, 12, false, false, "1.50 kHz   -3.0 dB   Q 1.00   12 dB/oct" },
        { lowShelf, 6, false, false, "1.50 kHz   -3.0 dB   6 dB/oct" },
        { flatTilt, 12, false, false, "1.50 kHz   -3.0 dB" },
        { notch, 12, true, false, "1.50 kHz   Q 1.00" },
    };
    for (const auto& c : cases)
    {
        bell.type = c.type;
        bell.slope = c.slope;
        bell.dynamic = c.dynamic;
        bell.spectral = c.spectral;
        EXPECT_EQ(GraphOverlayPainter::labelDetail(bell, -2.0f), c.detail) << c.type << " " << c.slope;
    }

    const auto player = GraphOverlayPainter::tipLines(true, false, true);
    ASSERT_EQ(player.size(), 4);
    EXPECT_TRUE(player[0].startsWith("1   Drag an audio file"));
    EXPECT_TRUE(GraphOverlayPainter::tipLines(true, true, false)[0].startsWith("1   Press Play"));
    EXPECT_EQ(GraphOverlayPainter::tipLines(false, false, false), juce::StringArray("Double-click anywhere to add a band"));
    EXPECT_TRUE(GraphOverlayPainter::tipLines(false, true, true).isEmpty());
}

// A changed layer is drawn straight away, rendered into its cache at the next unchanged paint,
// and from then on only drawn from the cache: two renders per change, none while steady.
TEST_F(GraphPaintTest, BackdropIsRenderedOnlyForANewSizeOrSkin)
{
    shot();
    shot();
    const int first = graph->getBackgroundRenders();
    place(0, bell, 1000.0f, 3.0f); // curves, handles, zoom and range leave the backdrop alone
    tick();
    graph->setZoom(100.0, 10000.0);
    ui::setInt(processor->uiState, ui::displayRange, 3);
    tick();
    shot();
    const auto before = shot();
    EXPECT_EQ(graph->getBackgroundRenders(), first);

    theme::setSkin("neon", false);
    const auto neon = shot();
    EXPECT_LE(changedPixels(neon, shot(), { 0, 0, 1112, 386 }), 20); // the cached image is the layer
    shot();
    EXPECT_EQ(graph->getBackgroundRenders(), first + 2);
    EXPECT_GT(changedPixels(neon, before, { 10, 10, 200, 200 }), 1000);
    theme::setSkin("classic", false);
    graph->setSize(900, 300);
    shot();
    shot();
    EXPECT_EQ(graph->getBackgroundRenders(), first + 4); // back to classic and the new size at once
}

TEST_F(GraphPaintTest, CurveLayerIsRenderedOnlyWhenCurvesOrSelectionChange)
{
    place(0, bell, 1000.0f, 3.0f);
    place(1, bell, 3000.0f, -3.0f);
    tick();
    shot();
    shot();
    const int first = graph->getCurveLayerRenders();
    mouseMove(*graph, handleOf(0)); // hover: handles and label only
    const auto hovered = shot();
    tick();
    shot();
    EXPECT_EQ(graph->getCurveLayerRenders(), first);

    actions.selection.selectOnly(1);
    const auto direct = shot();
    const auto cached = shot();
    EXPECT_EQ(graph->getCurveLayerRenders(), first + 2);
    EXPECT_LE(changedPixels(direct, cached, { 0, 0, 1112, 386 }), 20); // rounding of the extra composite
    EXPECT_GT(changedPixels(cached, hovered, { 0, 0, 1112, 386 }), 500); // the glow moved to band 2

    // A curve that moves at every paint is drawn straight each time, never cached.
    for (float gain : { -6.0f, -5.0f, -4.0f })
    {
        set(1, "gain", gain);
        tick();
        shot();
    }
    EXPECT_EQ(graph->getCurveLayerRenders(), first + 5);
}

// The summed curve is drawn at full strength in its gradient colours, through the layer cache too.
TEST_F(GraphPaintTest, SummedCurveIsOpaqueInItsGradientColours)
{
    place(0, bell, 5000.0f, 3.0f);
    tick();
    for (int pass = 0; pass < 2; ++pass) // the first render and a re-render after a change
    {
        const auto image = shot();
        const float x = graph->getPlotArea().getX() + 4.0f;
        const auto pixel = image.getPixelAt(juce::roundToInt(x), juce::roundToInt(graph->decibelsToY(0.0)));
        EXPECT_GT(pixel.getAlpha(), 235) << pass;
        EXPECT_FALSE(differs(pixel.withAlpha((juce::uint8) 255), theme::colourOf(theme::Role::curveLow), 30)) << pass;
        set(0, "gain", -3.0f);
        tick();
    }
}

// The first-use tips lie under the band handles, the curves and the read-out of the hovered band:
// with a preset loaded each of them looks the same with the tips shown as without.
TEST_F(GraphPaintTest, HandlesCurvesAndReadOutLieAboveTheTips)
{
    processor->createFilePlayers(); // the stand-alone case: the tips show while no file plays
    makeGraph();
    place(0, bell, 1000.0f, 0.0f);
    tick();
    const auto plot = graph->getPlotArea();
    const auto handle = graph->handlePosition(0);
    mouseMove(*graph, handle.roundToInt());
    ASSERT_EQ(graph->getHoverBand(), 0);

    processor->liveInput.store(1); // live input: no tips
    const auto plain = shot();
    processor->liveInput.store(0);
    const auto tipped = shot();
    const auto box = juce::Rectangle<float>(plot.getCentreX() - 200.0f, plot.getY() + 0.36f * plot.getHeight() - 56.0f,
                                            400.0f, 112.0f)
                         .toNearestInt();
    ASSERT_GT(changedPixels(plain, tipped, box), 1000) << "the tips are shown";

    struct Probe
    {
        const char* what;
        juce::Point<float> at;
    };
    const Probe probes[] = {
        { "handle", handle },
        { "summed curve", { plot.getCentreX() - 150.0f, graph->decibelsToY(0.0) } },
        { "read-out", { handle.x + 40.0f, handle.y - 52.0f + 30.0f } },
    };
    for (const auto& p : probes)
    {
        ASSERT_TRUE(box.contains(p.at.roundToInt())) << p.what << " " << p.at.toString() << " " << box.toString();
        // As seen over the window's black: the read-out's box lets 6 % of what lies under it through.
        const auto at = p.at.roundToInt();
        const auto seen = [&](const juce::Image& image) { return juce::Colours::black.overlaidWith(image.getPixelAt(at.x, at.y)); };
        EXPECT_FALSE(differs(seen(plain), seen(tipped))) << p.what << ": " << seen(plain).toString() << " vs "
                                                         << seen(tipped).toString();
    }
}
