#include "e2e/AppSession.h"
#include "editor/CardLayout.h"
#include "editor/EditorLayout.h"
#include "graph/BandEditorLayout.h"
#include "graph/BandsPanel.h"

#include <gtest/gtest.h>

using namespace dorven;
using e2e::AppSession;
using e2e::changedPixels;

// "+ Add band" in the Bands card shows a bell in the band editor, a drag on its GAIN knob raises the
// band (the knob's value and the graph's curve change), and Ctrl+Z puts both back.
TEST(E2E, AddBandTurnTheGainKnobAndUndo)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto editorArea = session.editorArea();
    const auto l = layout::layoutContent({ 0, 0, editorArea.getWidth(), editorArea.getHeight() }, editorArea.getWidth(),
                                         true, true);
    const auto modules =
        cards::computeCardBounds({ { 235, false }, { 275, false }, { 170, false }, { 320, true }, { 250, false } },
                                 l.moduleRack.getWidth(), l.moduleRack.getHeight());
    const auto bandsCard = modules[1] + l.moduleRack.getPosition();
    const auto bandCards =
        cards::computeCardBounds({ { 620, false }, { 400, false } }, l.bandRack.getWidth(), l.bandRack.getHeight());
    const auto bandCard = bandCards[0] + l.bandRack.getPosition();
    const auto editorLayout = layoutBandEditor(bandCard.getWidth(), bandCard.getHeight(), true);
    const auto gainKnob = editorLayout.gainKnob + bandCard.getPosition();
    const auto valueText = gainKnob.withTop(gainKnob.getBottom() - 40).withHeight(22).reduced(10, 0);
    const auto graphArea = l.graph.reduced(40, 30);

    const auto empty = session.capture("band-none").getClippedImage(editorArea).createCopy();
    const auto add = BandsPanel::areasFor(bandsCard.getWidth(), bandsCard.getHeight()).addButton;
    session.click(add.getCentre() + bandsCard.getPosition());
    AppSession::settle(800);
    const auto added = session.capture("band-added").getClippedImage(editorArea).createCopy();
    // The band editor now shows a band: its badge and knobs are drawn where the placeholder was.
    EXPECT_GT(changedPixels(empty, added, editorLayout.badge + bandCard.getPosition(), 60), 200);
    EXPECT_GT(changedPixels(empty, added, gainKnob, 60), 500);

    const auto grip = gainKnob.getCentre().withY(gainKnob.getY() + gainKnob.getHeight() / 3);
    session.drag(grip, grip - juce::Point<int>(0, 60));
    AppSession::settle(800);
    const auto turned = session.capture("band-gain-turned").getClippedImage(editorArea).createCopy();
    EXPECT_GT(changedPixels(added, turned, valueText, 60), 20);  // the value text
    EXPECT_GT(changedPixels(added, turned, graphArea, 60), 300); // the bell rises on the graph

    session.key("ctrl+z");
    AppSession::settle(800);
    const auto undone = session.capture("band-gain-undone").getClippedImage(editorArea).createCopy();
    EXPECT_LT(changedPixels(added, undone, valueText, 60), 5);
    EXPECT_GT(changedPixels(turned, undone, valueText, 60), 20);
    EXPECT_LT(changedPixels(added, undone, graphArea, 60), changedPixels(added, turned, graphArea, 60) / 10);
    EXPECT_TRUE(session.appIsRunning());
}
