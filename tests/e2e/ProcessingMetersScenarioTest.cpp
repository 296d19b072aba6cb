#include "e2e/AppSession.h"
#include "editor/CardLayout.h"
#include "editor/EditorLayout.h"
#include "graph/GraphPanelLayout.h"
#include "panels/ProcessingPanel.h"
#include "standalone/BarLayout.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace dorven;
using e2e::AppSession;
using e2e::changedPixels;

namespace
{
// A minute of a packaged piece of music, rendered with xmp (both installed by scripts/setup.sh).
juce::File renderMusic()
{
    AppSession::outputFolder().createDirectory();
    const auto wav = AppSession::outputFolder().getChildFile("music.wav");
    juce::ChildProcess xmp;
    if (xmp.start(juce::StringArray { "xmp", "--quiet", "-f", "48000", "-t", "60", "-o", wav.getFullPathName(),
                                      "/usr/share/games/frozen-bubble/snd/frozen-mainzik-2p.xm" }))
    {
        xmp.readAllProcessOutput();
        xmp.waitForProcessToFinish(60000);
    }
    return wav;
}
} // namespace

// With a music file playing through the app, the level meters and the loudness view move, and the
// processing panel's mode box and switches change the processing (the latency in the status lines
// and the switches' state).
TEST(E2E, ProcessingPanelAndMetersWithAudioRunning)
{
    const auto music = renderMusic();
    ASSERT_GT(music.getSize(), 1000000) << "needs xmp and fb-music-high (scripts/setup.sh)";

    DORVEN_E2E_START_OR_SKIP(session);
    const auto editor = session.editorArea();
    const auto l = layout::layoutContent({ 0, 0, editor.getWidth(), editor.getHeight() }, editor.getWidth(), true, true);

    // Open the file from the bar: JUCE's own dialog (600 x 500, centred on the window) takes the
    // path typed into its file name field, 187 px below its centre.
    const auto bar = layoutBar(l.bar.withZeroOrigin());
    session.click(bar.openButton.getCentre() + l.bar.getPosition());
    AppSession::settle(1500);
    const auto window = session.windowBounds();
    session.click(juce::Point<int>(window.getWidth() / 2 + 8, window.getHeight() / 2 + 187) - editor.getPosition());
    AppSession::settle(300);
    session.type(music.getFullPathName());
    for (int attempt = 0; attempt < 2 && ! session.openFiles().contains(music.getFullPathName()); ++attempt)
    {
        session.key("Return");
        AppSession::settle(1200);
    }
    ASSERT_TRUE(session.openFiles().contains(music.getFullPathName())) << "the app did not open the music file";
    AppSession::settle(1500);

    // The meter column of the graph panel: two captures a second apart differ there.
    const auto panel = GraphPanelLayout::compute(l.graph.getWidth(), l.graph.getHeight(), false, false);
    const auto meters = panel.inMeter.getUnion(panel.loudness) + l.graph.getPosition() + editor.getPosition();
    const auto first = session.capture("meters-1");
    AppSession::settle(1000);
    const auto second = session.capture("meters-2");
    const int moved = changedPixels(first, second, meters, 48);
    std::cout << "meter area: " << moved << " of " << meters.getWidth() * meters.getHeight()
              << " pixels changed in one second\n";
    EXPECT_GT(moved, 100) << "the meters did not move: is the file playing?";

    // The mode box: "Linear Phase - High" by keys; both status lines now show its latency.
    const auto cards = cards::computeCardBounds(
        { { 235, false }, { 275, false }, { 170, false }, { 320, true }, { 250, false } }, l.moduleRack.getWidth(),
        l.moduleRack.getHeight());
    const auto card = cards[2] + l.moduleRack.getPosition();
    const auto processing = ProcessingPanel::layoutFor(card.withZeroOrigin());
    const auto inCard = [&card](juce::Rectangle<int> r) { return r + card.getPosition(); };
    const auto graphStatus = panel.status + l.graph.getPosition() + editor.getPosition();
    const auto panelStatus = inCard(processing.status).withHeight(20) + editor.getPosition();

    const auto before = session.capture("processing-before");
    session.click(inCard(processing.modeBox).getCentre());
    AppSession::settle(800);
    for (int i = 0; i < 4; ++i)
        session.key("Down");
    session.key("Return");
    AppSession::settle(1200);
    const auto afterMode = session.capture("processing-mode");
    EXPECT_GT(changedPixels(before, afterMode, inCard(processing.modeBox) + editor.getPosition(), 48), 50);
    EXPECT_GT(changedPixels(before, afterMode, panelStatus, 48), 30) << "the processing status shows no latency";
    EXPECT_GT(changedPixels(before, afterMode, graphStatus, 48), 30) << "the graph panel's status shows no latency";

    // The polarity and gain-Q switches flip when clicked.
    for (const auto& sw : { processing.invert, processing.gainQ })
    {
        const auto track = inCard(sw).withWidth(40) + editor.getPosition();
        const auto off = session.capture("switch-off");
        session.click(inCard(sw).withWidth(40).getCentre());
        AppSession::settle(700);
        const auto on = session.capture("switch-on");
        EXPECT_GT(changedPixels(off, on, track, 48), 40);
    }
    EXPECT_TRUE(session.appIsRunning());
}
