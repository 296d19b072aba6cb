#include "GraphFixture.h"

#include <functional>
#include <utility>

using namespace dorven;
using namespace dorven::test;

TEST_F(GraphFixture, ZoomAndPianoFromAndToTheUiTree)
{
    // A stored zoom narrower than an octave is replaced by the full range at construction.
    ui::setDouble(processor->uiState, ui::zoomLow, 5000.0);
    ui::setDouble(processor->uiState, ui::zoomHigh, 8000.0);
    makeGraph();
    EXPECT_EQ(graph->getZoomLow(), 10.0);
    EXPECT_EQ(graph->getZoomHigh(), 40000.0);

    graph->setZoom(100.0, 150.0);
    EXPECT_EQ(ui::getDouble(processor->uiState, ui::zoomLow), 100.0);
    EXPECT_EQ(ui::getDouble(processor->uiState, ui::zoomHigh), 200.0);
    EXPECT_NEAR(graph->getGrid().front(), 100.0, 1e-9);
    EXPECT_NEAR(graph->getGrid().back(), 200.0, 1e-6);
    makeGraph(); // the next graph starts where this one left off
    EXPECT_EQ(graph->getZoomLow(), 100.0);
    EXPECT_EQ(graph->getZoomHigh(), 200.0);

    graph->setPianoVisible(true);
    EXPECT_TRUE(ui::getBool(processor->uiState, ui::piano));
    EXPECT_FLOAT_EQ(graph->getPianoArea().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(graph->getPlotArea().getHeight(), 386.0f - 6.0f - 22.0f - 16.0f);
}

TEST_F(GraphFixture, TapsFollowTheAnalyserModeWithinATick)
{
    struct Case
    {
        int mode;
        bool sidechain, pre, post, sc;
    };
    const Case cases[] { { 3, false, true, true, false }, { 2, false, false, true, false },
                         { 1, true, true, false, true },  { 0, false, false, false, false } };
    for (const auto& c : cases)
    {
        ui::setInt(processor->uiState, ui::analyzerMode, c.mode);
        ui::setBool(processor->uiState, ui::analyzerSC, c.sidechain);
        tick();
        EXPECT_EQ(processor->preTap.enabled.load(), c.pre) << c.mode;
        EXPECT_EQ(processor->postTap.enabled.load(), c.post) << c.mode;
        EXPECT_EQ(processor->sidechainTap.enabled.load(), c.sc) << c.mode;
    }

    // Resolution, speed, range, hold and freeze reach the analysers.
    ui::setInt(processor->uiState, ui::analyzerRes, 3);
    ui::setInt(processor->uiState, ui::analyzerRange, 2);
    ui::setBool(processor->uiState, ui::analyzerFreeze, true);
    ui::setBool(processor->uiState, ui::analyzerHold, true);
    tick();
    EXPECT_EQ(graph->getPostAnalyser().getOrder(), 14);
    EXPECT_EQ(graph->getPostAnalyser().fallRate, 0.0f);
    EXPECT_TRUE(graph->getPreAnalyser().isHoldEnabled());
    EXPECT_EQ(graph->getSpectrumFloor(), -120.0f);

    // A graph going away switches its taps off and lets go of the selection.
    ui::setInt(processor->uiState, ui::analyzerMode, 3);
    tick();
    graph.reset();
    EXPECT_FALSE(processor->preTap.enabled.load());
    EXPECT_FALSE(processor->postTap.enabled.load());
    EXPECT_FALSE(actions.selection.onChange);
}

TEST_F(GraphFixture, SelectionCallbackAndPruning)
{
    std::vector<int> reported;
    graph->onSelectionChange = [&](int primary) { reported.push_back(primary); };
    place(3, bell, 500.0f);
    place(8, bell, 900.0f);
    tick();
    graph->selectBand(8);
    graph->selectBand(5); // free slot: nothing selected
    actions.selection.set({ 3, 8 }, 8);
    set(8, "used", 0.0f); // freed elsewhere (preset, undo, band list)
    tick();
    EXPECT_EQ(actions.selection.getSelected(), (std::vector<int> { 3 }));
    EXPECT_EQ(reported, (std::vector<int> { 8, -1, 8, 3 }));
}

// The timer repaints what the processor changed from elsewhere (the band editor's solo button, the
// solo level, the sidechain input coming and going), and nothing while all is still.
TEST_F(GraphFixture, TimerRepaintsWhatTheProcessorChanged)
{
    place(2, bell, 800.0f, 4.0f);
    ui::setBool(processor->uiState, ui::analyzerSC, true);
    graph->setVisible(true);
    tick();
    RepaintCounter repaints(*graph);
    tick();
    EXPECT_EQ(repaints.count(), 0);

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "solo band", [&] { processor->engine.soloBand.store(2); } },
        { "solo level", [&] { processor->engine.soloLevel.store(-6.0f); } },
        { "sidechain active", [&] { processor->sidechainActive.store(true); } },
        { "sidechain gone", [&] { processor->sidechainActive.store(false); } },
        { "solo off", [&] { processor->engine.soloBand.store(-1); } },
    };
    for (const auto& [name, change] : changes)
    {
        change();
        repaints.reset();
        tick();
        EXPECT_GT(repaints.count(), 0) << name;
        repaints.reset();
        tick();
        EXPECT_EQ(repaints.count(), 0) << name << ", a tick later";
    }
    // The solo level is not drawn without a solo band.
    processor->engine.soloLevel.store(3.0f);
    tick();
    EXPECT_EQ(repaints.count(), 0);
}
