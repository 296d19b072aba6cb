/*
 * Checks the graph panel in two ways: its layout as plain rectangles computed from a size and two
 * flags, and a real panel connected to a real processor. Most toolbar state passes through the
 * processor's uiState tree. The panel reads the tree in timerCallback and its controls write back
 * to it, so a test sets a property, calls timerCallback and looks at the control, or works the
 * control and looks at the tree. Button clicks arrive as messages and need pump before their
 * effect can be seen.
 */
#include "graph/GraphPanel.h"

#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "graph/editing/BandActions.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

using dorven::GraphPanel;
using dorven::GraphPanelLayout;
namespace ui = dorven::ui;

namespace
{
// A panel with everything it needs. The member order matters: actions takes the processor and
// panel takes both, so each must be built after what it refers to, and destruction in reverse
// order removes the panel first.
struct Rig
{
    DorvenAudioProcessor processor;
    dorven::BandActions actions { processor };
    GraphPanel panel { processor, actions };
};

// Runs the message loop for about 10 ms. Button::triggerClick only posts a message, so without
// this the click handler would not have run when the next expectation is evaluated.
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(10); }
} // namespace

TEST(GraphPanel, LayoutAt1200And1000Pixels)
{
    struct Case
    {
        int width;
        bool fullRange, tracks;
        // The fields from here on are expected results; those above are the inputs to compute.
        bool compact;
        // statusX is the 16 px margin plus the range control and a gap: 16 + 260 + 16 = 292 when
        // full, 16 + 260 + 8 = 284 when compact. statusWidth is what the other controls leave
        // over, for example 892 - 720 = 172 in the first case.
        int rangeWidth, buttonWidth, labelWidth, statusX, statusWidth;
    };
    // 1200: aw 1168, 1168 - 260 - 16 = 892, full also while "Full range" shows.
    // 1000: aw 968, 692 < 720: compact; range 968 - 576 = 392, limited to 260.
    const Case cases[] = {
        { 1200, false, true, false, 260, 66, 70, 292, 1168 - 260 - 16 - (34 + 10 + 74 + 8 + 132 + 70 + 8 + 66 * 3 + 18 + 96 + 6 + 66) },
        { 1200, true, true, false, 260, 66, 70, 292,
          1168 - 260 - 16 - (34 + 10 + 74 + 8 + 132 + 70 + 8 + 66 * 3 + 18 + 96 + 6 + 66 + 8 + 92) },
        { 1200, false, false, false, 260, 66, 70, 292, 1168 - 260 - 16 - (34 + 10 + 74 + 8 + 132 + 70 + 8 + 66 * 3 + 18 + 96) },
        { 1000, false, true, true, 260, 56, 0, 284, 968 - 260 - 8 - (34 + 8 + 62 + 6 + 110 + 6 + 56 * 3 + 18 + 86 + 6 + 56) },
        { 1000, true, false, true, 260, 56, 0, 284, 968 - 260 - 8 - (34 + 8 + 62 + 6 + 110 + 6 + 56 * 3 + 18 + 86 + 8 + 92) },
    };
    for (const auto& c : cases)
    {
        const auto l = GraphPanelLayout::compute(c.width, 600, c.fullRange, c.tracks);
        const auto where = juce::String(c.width) + (c.fullRange ? " zoomed" : "") + (c.tracks ? " tracks" : "");
        EXPECT_EQ(l.compact, c.compact) << where;
        EXPECT_EQ(l.range, juce::Rectangle<int>(16, 12, c.rangeWidth, 34)) << where;
        EXPECT_EQ(l.buttonWidth, c.buttonWidth) << where;
        EXPECT_EQ(l.piano.getWidth(), c.buttonWidth) << where;
        EXPECT_EQ(l.analyzerLabel.getWidth(), c.labelWidth) << where;
        EXPECT_EQ(l.fullScreen, juce::Rectangle<int>(c.width - 16 - 34, 12, 34, 34)) << where;
        EXPECT_EQ(l.status.getX(), c.statusX) << where;
        EXPECT_EQ(l.status.getWidth(), c.statusWidth) << where;
        // A control that is not shown keeps a rectangle of zero width, and the status text gains
        // its room: without Tracks the status grows from 172 to 244 px at 1200.
        EXPECT_EQ(l.tracks.getWidth(), c.tracks ? c.buttonWidth : 0) << where;
        EXPECT_EQ(l.fullRange.getWidth(), c.fullRange ? 92 : 0) << where;
        // Left to right: status, Full range, Tracks, Resonances, Match, Sketch, Piano, label, box, Freeze.
        if (c.fullRange)
        {
            // The button starts exactly where the status ends, so showing it costs the status 92 +
            // 8 = 100 px: 172 becomes 72 at 1200.
            EXPECT_EQ(l.fullRange.getX(), l.status.getRight()) << where;
        }
        EXPECT_LT(l.resonances.getRight(), l.match.getX()) << where;
        EXPECT_LT(l.sketch.getRight(), l.piano.getX()) << where;
        EXPECT_LT(l.analyzer.getRight(), l.freeze.getX()) << where;
    }

    // The meter column: 124 px at the right, a 10 px gap, the loudness view 34 px at its end.
    const auto l = GraphPanelLayout::compute(1200, 600, false, true);
    // The graph spans x 16 to 1060 and y 54 to 588, which leaves a 12 px margin at the bottom.
    EXPECT_EQ(l.graph, juce::Rectangle<int>(16, 54, 1168 - 124, 534));
    EXPECT_EQ(l.loudness, juce::Rectangle<int>(1184 - 34, 54, 34, 534));
    EXPECT_EQ(l.inMeter, juce::Rectangle<int>(1184 - 124 + 10, 54, 35, 534)); // (76 - 6) / 2
    // This meter ends at 1146 and the loudness view starts at 1150, so 4 px separate them.
    EXPECT_EQ(l.outMeter, juce::Rectangle<int>(1184 - 124 + 10 + 35 + 6, 54, 35, 534));

    // Too small for anything: nothing negative, nothing outside.
    const auto tiny = GraphPanelLayout::compute(40, 30, true, true);
    for (const auto& r : { tiny.range, tiny.status, tiny.graph, tiny.inMeter, tiny.outMeter, tiny.loudness, tiny.piano })
        EXPECT_TRUE(r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
}

TEST(GraphPanel, StatusTextFollowsModeSpectralStateAndSampleRate)
{
    Rig rig;
    auto& p = rig.processor;
    EXPECT_EQ(rig.panel.statusText(), "Zero Latency");

    dorven::setParameterValue(p.apvts, "mode", 2.0f);
    dorven::setParameterValue(p.apvts, "lpres", 1.0f);
    for (const double rate : { 44100.0, 48000.0 })
    {
        // The rate must be set before the latency is read, since the text converts samples to
        // milliseconds with it: 4096 samples would read 93 ms at 44100 Hz but 85 ms at 48000 Hz.
        p.prepareToPlay(rate, 512);
        const int samples = p.computeLatencySamples();
        ASSERT_GT(samples, 0);
        EXPECT_EQ(rig.panel.statusText(),
                  "Linear Phase  |  " + juce::String(juce::roundToInt(samples * 1000.0 / rate)) + " ms")
            << rate;
        p.releaseResources();
    }

    dorven::setParameterValue(p.apvts, "mode", 1.0f);
    dorven::BandSettings spectral;
    spectral.dynamic = true;
    spectral.spectral = true;
    rig.actions.addBand(spectral);
    // Only the part before the number is compared, so the test does not depend on how much latency
    // the spectral band brings.
    EXPECT_TRUE(rig.panel.statusText().startsWith("Natural Phase + spectral  |  ")) << rig.panel.statusText();

    dorven::i18n::setLanguage("es", false);
    rig.panel.languageChanged();
    EXPECT_TRUE(rig.panel.statusText().contains("+ espectral")) << rig.panel.statusText();
    // The language is shared by the whole process, so it is set back for the tests that expect
    // English texts. The checks above are EXPECTs, which let the test reach this line even when
    // they fail.
    dorven::i18n::setLanguage("en", false);
}

TEST(GraphPanel, ToolbarFollowsTheTreeAndTheGraph)
{
    Rig rig;
    auto& panel = rig.panel;
    auto& tree = rig.processor.uiState;
    panel.setSize(1200, 600);

    struct Range
    {
        int stored, shown;
    };
    // Stored values outside 0 to 3 are shown as the nearest end: 7 selects 3 and -1 selects 0. The
    // timer must not write that limited value back to the tree.
    for (const auto& r : { Range { 7, 3 }, Range { -1, 0 }, Range { 1, 1 } })
    {
        tree.setProperty(ui::displayRange.key, r.stored, nullptr);
        panel.timerCallback();
        EXPECT_EQ(panel.rangeControl.getSelectedIndex(), r.shown) << r.stored;
        EXPECT_EQ((int) tree.getProperty(ui::displayRange.key), r.stored) << "kept until the user picks";
    }
    // The synchronous notification runs the change handler before returning, so the tree can be
    // read without pumping messages.
    panel.rangeControl.setSelectedIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(ui::getInt(tree, ui::displayRange), 3);

    ui::setInt(tree, ui::analyzerMode, 1);
    panel.timerCallback();
    EXPECT_EQ(panel.analyzerBox.getText(), "Pre");
    // Item ids are one above the stored mode, so id 4 stores 3.
    panel.analyzerBox.setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(ui::getInt(tree, ui::analyzerMode), 3);

    panel.freezeButton.triggerClick();
    pump();
    EXPECT_TRUE(ui::getBool(tree, ui::analyzerFreeze));
    // The click has changed the tree; this call makes the button's lit state follow it.
    panel.timerCallback();
    EXPECT_TRUE(panel.freezeButton.getToggleState());

    // "Full range" appears while zoomed and goes at once when clicked; the toolbar is laid out again.
    EXPECT_FALSE(panel.fullRangeButton.isVisible());
    panel.graph.setZoom(100.0, 10000.0);
    panel.timerCallback();
    EXPECT_TRUE(panel.fullRangeButton.isVisible());
    EXPECT_EQ(panel.fullRangeButton.getWidth(), 92);
    panel.fullRangeButton.triggerClick();
    pump();
    EXPECT_FALSE(panel.fullRangeButton.isVisible());
    EXPECT_DOUBLE_EQ(panel.graph.getZoomLow(), 10.0);

    bool open = false;
    int matchClicks = 0;
    panel.timerCallback();
    EXPECT_FALSE(panel.matchButton.getToggleState()) << "dark while isMatchOpen is not set";
    panel.isMatchOpen = [&open] { return open; };
    // The callback flips the same flag that isMatchOpen reports, so the lit button shows the state
    // after the click.
    panel.onMatch = [&] { ++matchClicks; open = ! open; };
    panel.matchButton.triggerClick();
    pump();
    EXPECT_EQ(matchClicks, 1);
    EXPECT_TRUE(panel.matchButton.getToggleState());

    panel.sketchButton.triggerClick();
    pump();
    EXPECT_TRUE(panel.graph.isSketchMode());
    EXPECT_TRUE(panel.sketchButton.getToggleState());

    // The resonance finder lights its button while it listens.
    panel.resonancesButton.triggerClick();
    pump();
    EXPECT_TRUE(panel.resonanceTool.isListening());
    EXPECT_TRUE(panel.resonancesButton.getToggleState());
    EXPECT_TRUE(rig.processor.resonanceTap.enabled.load());
    panel.resonancesButton.triggerClick();
    pump();
    EXPECT_FALSE(panel.resonancesButton.getToggleState());
    EXPECT_FALSE(rig.processor.resonanceTap.enabled.load());
    EXPECT_TRUE(panel.outMeter.outputColours);
}

TEST(GraphPanel, TracksAreHiddenInTheStandaloneApplication)
{
    // The AudioProcessor constructor reads this global setting, so it is set just before the
    // processor is built and reset right after, or later processors would count as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    DorvenAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ(processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    dorven::BandActions actions(processor);
    GraphPanel panel(processor, actions);
    panel.setSize(1200, 600);
    EXPECT_FALSE(panel.tracksButton.isVisible());
    EXPECT_EQ(panel.getLayout().tracks.getWidth(), 0);
}

// The panel's one timer drives the graph, the meters and the loudness view (their own are off).
TEST(GraphPanel, OneTimerDrivesTheGraphAndTheMeters)
{
    Rig rig;
    EXPECT_FALSE(rig.panel.graph.isTimerRunning());
    std::vector<float> half(512, 0.5f);
    const float* channels[] = { half.data(), half.data() };
    rig.processor.inputLevels.add(channels, 2, 512);
    rig.processor.loudnessMeter.integrated.store(-20.0f);
    // timerCallback is not called by hand here, so the values can only arrive through the running
    // message loop. A level of 0.5 is about -6.02 dB, and the -7 dB limit leaves room for the
    // shown peak to fall a little.
    EXPECT_TRUE(dorven::test::runMessagesUntil([&] {
        return rig.panel.inMeter.channel(0).shownPeakDb > -7.0f && rig.panel.loudnessView.getShownIntegrated() == -20.0f;
    }));
}
