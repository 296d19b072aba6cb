#include "GraphFixture.h"

#include <cmath>

using namespace dorven;
using namespace dorven::test;

namespace
{
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys altLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
const juce::ModifierKeys comboLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                     | juce::ModifierKeys::altModifier };

juce::MouseEvent event(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> down,
                       int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
             down, now, clicks, dragged };
}

// Press at from, one or more moves to the listed points, release at the last one (float points).
void press(FrequencyGraph& g, juce::Point<float> from, std::initializer_list<juce::Point<float>> moves,
           juce::ModifierKeys mods = left)
{
    g.mouseDown(event(g, from, mods, from));
    auto last = from;
    for (auto p : moves)
    {
        g.mouseDrag(event(g, p, mods, from, 1, true));
        last = p;
    }
    g.mouseUp(event(g, last, mods, from, 1, moves.size() > 0));
}

class GraphGesturesTest : public GraphFixture
{
protected:
    juce::uint32 now = 100000;
    void SetUp() override
    {
        GraphFixture::SetUp();
        processor->stateManager.clock = [this] { return now; };
    }
    juce::Point<float> handle(int band) const { return graph->handlePosition(band); }
    juce::Point<float> onCurve(double hz) const { return { graph->frequencyToX(hz), graph->decibelsToY(0.0) }; }
    std::vector<int> selected() const { return actions.selection.getSelected(); }
};
} // namespace

TEST_F(GraphGesturesTest, DoubleClickAddsDragMovesAndUndoTakesTheDragBack)
{
    GestureCounter gestures;
    processor->addListener(&gestures);
    int reported = -2;
    graph->onSelectionChange = [&](int primary) { reported = primary; };

    doubleClick(*graph, pointAt(1000.0, 6.0));
    EXPECT_FALSE(band(0).used == false);
    EXPECT_EQ(band(0).type, bell);
    EXPECT_NEAR(band(0).freq, 1000.0f, 10.0f);
    EXPECT_NEAR(band(0).gain, 6.0f, 0.1f);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(selected(), (std::vector<int> { 0 }));
    EXPECT_EQ(reported, 0);

    const auto from = handle(0);
    gestures.clear();
    press(*graph, from, { from + juce::Point<float>(30.0f, 20.0f), from + juce::Point<float>(120.0f, 40.0f) });
    EXPECT_GT(band(0).freq, 1500.0f);
    EXPECT_NEAR(band(0).gain, graph->yToDecibels(from.y + 40.0f), 0.05);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(gestures.begun, 2); // freq and gain, opened once
    EXPECT_EQ(gestures.ended, 2);

    // Ctrl+Z is not the graph's: it travels on to the editor, which undoes.
    EXPECT_FALSE(graph->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    processor->stateManager.undo();
    EXPECT_TRUE(band(0).used);
    EXPECT_NEAR(band(0).freq, 1000.0f, 10.0f);
    EXPECT_NEAR(band(0).gain, 6.0f, 0.1f);
    processor->stateManager.undo();
    EXPECT_FALSE(band(0).used);
    processor->removeListener(&gestures);
}

TEST_F(GraphGesturesTest, DragAndCreationThresholds)
{
    // From the summed curve: 2.4 px creates nothing, 2.6 px creates the band and drags it.
    const auto p = onCurve(500.0);
    press(*graph, p, { p + juce::Point<float>(2.4f, 0.0f) });
    EXPECT_EQ(actions.countUsedBands(), 0);
    EXPECT_EQ(undoSteps(), 0);
    press(*graph, p, { p + juce::Point<float>(2.6f, 0.0f), p + juce::Point<float>(40.0f, -30.0f) });
    ASSERT_EQ(actions.countUsedBands(), 1);
    EXPECT_EQ(undoSteps(), 1); // the creation's step carries its drag
    EXPECT_GT(band(0).freq, 500.0f);
    EXPECT_GT(band(0).gain, 1.0f);
    EXPECT_EQ(actions.selection.primary(), 0);

    // A 1.9 px move on a band is a click: no undo step, nothing moves.
    tick();
    const auto before = band(0);
    const auto h = handle(0);
    press(*graph, h, { h + juce::Point<float>(1.9f, 0.0f) });
    EXPECT_EQ(band(0), before);
    EXPECT_EQ(undoSteps(), 1);

    // Far from the curve and from every handle a press draws a lasso instead.
    const auto empty = juce::Point<float>(graph->frequencyToX(50.0), graph->decibelsToY(-9.0));
    press(*graph, empty, { empty + juce::Point<float>(20.0f, 5.0f) });
    EXPECT_EQ(actions.countUsedBands(), 1);
}

TEST_F(GraphGesturesTest, LassoSelectsAndAddsWithShift)
{
    place(2, bell, 100.0f, 3.0f);
    place(5, bell, 200.0f, 3.0f);
    place(9, bell, 5000.0f, 3.0f);
    tick();
    // Starts well above the summed curve, so the press is no band creation.
    const auto a = handle(2) - juce::Point<float>(10.0f, 30.0f);
    const auto b = handle(5) + juce::Point<float>(10.0f, 10.0f);
    press(*graph, a, { a + juce::Point<float>(5.0f, 5.0f), b });
    EXPECT_EQ(selected(), (std::vector<int> { 2, 5 }));
    EXPECT_EQ(actions.selection.primary(), 2);
    EXPECT_FALSE(graph->isLassoActive());

    const auto c = handle(9) - juce::Point<float>(10.0f, 30.0f);
    press(*graph, c, { c + juce::Point<float>(20.0f, 40.0f) }, shiftLeft);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 5, 9 }));
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(GraphGesturesTest, ClicksOnAMultiSelection)
{
    place(2, bell, 100.0f);
    place(4, bell, 1000.0f);
    place(9, bell, 8000.0f, -2.0f);
    tick();
    actions.selection.set({ 2, 4, 9 }, 2);

    // A click on one of three keeps all three during the press and selects only it on release.
    graph->mouseDown(event(*graph, handle(4), left, handle(4)));
    EXPECT_EQ(selected().size(), 3u);
    EXPECT_EQ(actions.selection.primary(), 4);
    graph->mouseUp(event(*graph, handle(4), left, handle(4)));
    EXPECT_EQ(selected(), (std::vector<int> { 4 }));

    // With a drag all three move, by ratio in frequency and offset in gain, in one undo step.
    actions.selection.set({ 2, 4, 9 }, 4);
    const auto h = handle(4);
    press(*graph, h, { h + juce::Point<float>(0.0f, -10.0f), h + juce::Point<float>(0.0f, -40.0f) });
    const float gainMove = band(4).gain;
    EXPECT_GT(gainMove, 1.0f);
    EXPECT_NEAR(band(2).gain, gainMove, 0.05f);
    EXPECT_NEAR(band(9).gain, -2.0f + gainMove, 0.05f);
    EXPECT_NEAR(band(9).freq / band(4).freq, 8.0f, 0.05f);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(selected().size(), 3u);

    // Shift-click on the primary removes it on release; the lowest remaining becomes primary.
    tick();
    press(*graph, handle(4), {}, shiftLeft);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 9 }));
    EXPECT_EQ(actions.selection.primary(), 2);
    // Shift-click on the only selected band changes nothing.
    actions.selection.selectOnly(9);
    press(*graph, handle(9), {}, shiftLeft);
    EXPECT_EQ(selected(), (std::vector<int> { 9 }));

    // Alt-click on a band of a multi-selection switches all of them off in one step.
    actions.selection.set({ 2, 4, 9 }, 2);
    const int steps = undoSteps();
    press(*graph, handle(2), {}, altLeft);
    EXPECT_FALSE(band(2).enabled);
    EXPECT_FALSE(band(4).enabled);
    EXPECT_FALSE(band(9).enabled);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(GraphGesturesTest, FineAxisLockRangeGrowthGainScaleAndTemporarySolo)
{
    place(0, bell, 1000.0f);
    tick();

    // Alt-drag moves only along the axis of the first 2 px.
    auto h = handle(0);
    press(*graph, h, { h + juce::Point<float>(3.0f, 1.0f), h + juce::Point<float>(60.0f, 50.0f) }, altLeft);
    EXPECT_GT(band(0).freq, 1200.0f);
    EXPECT_FLOAT_EQ(band(0).gain, 0.0f);

    // Shift moves at 0.15 of the mouse.
    tick();
    h = handle(0);
    const double fBefore = band(0).freq;
    const auto shiftMods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    graph->mouseDown(event(*graph, h, left, h)); // the shift is pressed after the press
    graph->mouseDrag(event(*graph, h + juce::Point<float>(100.0f, 0.0f), shiftMods, h, 1, true));
    graph->mouseUp(event(*graph, h + juce::Point<float>(100.0f, 0.0f), shiftMods, h, 1, true));
    EXPECT_NEAR(graph->frequencyToX(band(0).freq) - graph->frequencyToX(fBefore), 15.0f, 0.5f);

    // Dragging past the top at 12 dB switches the range to 30 dB and keeps the gain continuous.
    tick();
    EXPECT_EQ(graph->getDisplayRange(), 12.0);
    h = handle(0);
    const float top = graph->getPlotArea().getY();
    press(*graph, h, { { h.x, h.y - 20.0f }, { h.x, top - 5.0f } });
    EXPECT_EQ(ui::getInt(processor->uiState, ui::displayRange), 3);
    EXPECT_GT(band(0).gain, 11.0f);
    EXPECT_LT(band(0).gain, 16.0f);

    // At a gain scale of 50 % the handle shows half: dragging it to the +6 dB line writes +12 dB.
    set(0, "gain", 0.0f);
    setParameterValue(processor->apvts, "gainScale", 50.0f);
    tick();
    h = handle(0);
    press(*graph, h, { { h.x, h.y - 10.0f }, { h.x, graph->decibelsToY(6.0) } });
    EXPECT_NEAR(band(0).gain, 12.0f, 0.05f);

    // Ctrl+Alt press solos the band until release, then the previous solo comes back.
    processor->engine.soloBand.store(5);
    h = handle(0);
    graph->mouseDown(event(*graph, h, comboLeft, h));
    EXPECT_EQ(processor->engine.soloBand.load(), 0);
    graph->mouseUp(event(*graph, h, comboLeft, h));
    EXPECT_EQ(processor->engine.soloBand.load(), 5);
}

TEST_F(GraphGesturesTest, DoubleClicksOnHandlesScaleAndOutsideThePlot)
{
    place(3, bell, 300.0f);
    tick();
    int doubleClicked = -1;
    graph->onBandDoubleClick = [&](int b) { doubleClicked = b; };
    doubleClick(*graph, handleOf(3));
    EXPECT_EQ(doubleClicked, 3);
    EXPECT_EQ(selected(), (std::vector<int> { 3 }));
    EXPECT_EQ(actions.countUsedBands(), 1);

    graph->setZoom(100.0, 1000.0);
    const auto scale = graph->getScaleArea().getCentre().roundToInt();
    doubleClick(*graph, scale);
    EXPECT_EQ(graph->getZoomLow(), 10.0);
    EXPECT_EQ(graph->getZoomHigh(), 40000.0);

    // Right of the plot (the decibel labels): nothing is added.
    doubleClick(*graph, { 1080, 100 });
    EXPECT_EQ(actions.countUsedBands(), 1);

    // All slots used: a double-click adds nothing and takes no step.
    fillAllSlots();
    tick();
    const int steps = undoSteps();
    doubleClick(*graph, pointAt(30.0, -9.0));
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(GraphGesturesTest, WheelStepsAndTheirUndoCoalescing)
{
    place(0, lowCut, 100.0f, 0.0f, 1000);
    place(1, bell, 1000.0f, 3.0f);
    place(2, flatTilt, 3000.0f, 3.0f);
    place(3, lowCut, 50.0f, 0.0f, 24);
    tick();

    wheel(*graph, handleOf(0), 0.2f); // Brickwall upward stays Brickwall: no step
    EXPECT_EQ(band(0).slope, 1000);
    EXPECT_EQ(undoSteps(), 0);
    wheel(*graph, handleOf(3), 0.2f);
    EXPECT_EQ(band(3).slope, 30);
    wheel(*graph, handleOf(3), -0.2f);
    EXPECT_EQ(band(3).slope, 24);
    EXPECT_EQ(undoSteps(), 1); // two notches within 700 ms share one step

    wheel(*graph, handleOf(1), 0.2f);
    EXPECT_NEAR(band(1).q, std::exp2(2.5 * 0.2), 1e-3);
    const auto tilt = band(2);
    wheel(*graph, handleOf(2), 0.2f);
    EXPECT_EQ(band(2), tilt); // Q means nothing for a flat tilt
    EXPECT_EQ(undoSteps(), 1);

    // An arrow key is a source of its own: a new step, then coalesced with the next key.
    actions.selection.selectOnly(1);
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR(band(1).gain, 3.6f, 1e-3);
    EXPECT_EQ(undoSteps(), 2);
    wheel(*graph, handleOf(1), 0.2f);
    EXPECT_EQ(undoSteps(), 3);
    now += 800; // later than 700 ms: a new step even from the same source
    wheel(*graph, handleOf(1), 0.2f);
    EXPECT_EQ(undoSteps(), 4);

    // Ctrl+wheel zooms around the mouse and takes no undo step.
    const auto middle = juce::Point<int>(juce::roundToInt(graph->getPlotArea().getCentreX()), 100);
    wheel(*graph, middle, 0.2f, 0.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_NEAR(std::log2(graph->getZoomHigh() / graph->getZoomLow()), 0.8 * std::log2(4000.0), 1e-6);
    EXPECT_EQ(undoSteps(), 4);
}

TEST_F(GraphGesturesTest, Keys)
{
    place(3, bell, 1000.0f, 29.8f);
    place(17, lowCut, 80.0f);
    tick();
    actions.selection.selectOnly(17);
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(actions.selection.primary(), 3);
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(actions.selection.primary(), 17);

    // Up on a cut alone has nothing to change: the key is not used.
    EXPECT_FALSE(graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_NEAR(band(17).freq, 80.0f * std::exp2(1.0f / 12.0f), 0.01f);

    // At +29.8 dB one step reaches the limit, the next changes nothing and takes no step.
    actions.selection.selectOnly(3);
    graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ(band(3).gain, 30.0f);
    const int steps = undoSteps();
    processor->stateManager.clock = [] { return 1u; }; // far from the last step: no coalescing
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(undoSteps(), steps);

    // Ctrl+D duplicates and selects the copy; with every slot used it does nothing.
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress('d', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(actions.selection.primary(), 0);
    EXPECT_NEAR(band(0).freq, 1260.0f, 0.5f);
    fillAllSlots();
    tick();
    actions.selection.selectOnly(5);
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress('d', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(selected(), (std::vector<int> { 5 }));

    // Ctrl+A selects all, Delete removes the selection, Escape clears it.
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(actions.selection.count(), 24);
    actions.selection.set({ 4, 6 }, 4);
    EXPECT_TRUE(graph->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(band(4).used);
    EXPECT_FALSE(band(6).used);
    EXPECT_EQ(actions.selection.count(), 0);
    EXPECT_FALSE(graph->keyPressed(juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(graph->keyPressed(juce::KeyPress(juce::KeyPress::leftKey))); // needs a primary
}

TEST_F(GraphGesturesTest, SketchFitsBellsToTheStroke)
{
    graph->setSketchMode(true);
    const auto plot = graph->getPlotArea();
    const float y = graph->decibelsToY(0.0);
    press(*graph, { plot.getX() + 300.0f, y }, { { plot.getX() + 303.0f, y - 20.0f }, { plot.getX() + 305.0f, y } });
    EXPECT_EQ(actions.countUsedBands(), 0); // 5 px wide: nothing

    // A wavy stroke over the whole width with 20 slots free adds at most 8 bells in one step.
    for (int i = 0; i < 4; ++i)
        place(20 + i, bell, 100.0f + 1000.0f * (float) i);
    tick();
    std::vector<juce::Point<float>> points;
    for (float x = plot.getX(); x <= plot.getRight(); x += 4.0f)
        points.push_back({ x, graph->decibelsToY(8.0 * std::sin((x - plot.getX()) / 60.0)) });
    graph->mouseDown(event(*graph, points.front(), left, points.front()));
    for (auto p : points)
        graph->mouseDrag(event(*graph, p, left, points.front(), 1, true));
    graph->mouseUp(event(*graph, points.back(), left, points.front(), 1, true));

    const int added = actions.countUsedBands() - 4;
    EXPECT_GT(added, 0);
    EXPECT_LE(added, 8);
    EXPECT_EQ(undoSteps(), 1);
    ASSERT_EQ((int) selected().size(), added);
    EXPECT_EQ(actions.selection.primary(), selected().front());
    for (int b : selected())
    {
        EXPECT_EQ(band(b).type, bell);
        EXPECT_TRUE(std::isfinite(band(b).gain));
    }
    EXPECT_TRUE(graph->isSketchMode()); // stays on for the next stroke
}

TEST_F(GraphGesturesTest, HoverPreviewOnTheCurveAndNotWhenFull)
{
    mouseMove(*graph, onCurve(2000.0).roundToInt());
    EXPECT_EQ(graph->getHoverTarget(), FrequencyGraph::PressTarget::curve);
    fillAllSlots();
    tick();
    mouseMove(*graph, { 200, 30 });
    mouseMove(*graph, pointAt(2000.0, 0.0));
    EXPECT_NE(graph->getHoverTarget(), FrequencyGraph::PressTarget::curve);
}
