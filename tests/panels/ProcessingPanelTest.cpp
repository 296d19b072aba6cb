/*
 * Tests the processing panel against a real processor: the mode box, the status line, the three
 * switches and the layout. Values go both ways, from control to parameter and from parameter back
 * to control. The mode box and the status line catch up with outside changes on a timer tick,
 * which the tests call by hand, while the switches follow through their attachments. Undo differs
 * as well: a mode pick makes one step, a switch makes none.
 */
#include "panels/ProcessingPanel.h"

#include "engine/PluginProcessor.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using dorven::ProcessingPanel;

namespace
{
float raw(DorvenAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue(id)->load(); }
void setRaw(DorvenAudioProcessor& p, const char* id, float value) { dorven::setParameterValue(p.apvts, id, value); }
// The plain juce::String constructor expects ASCII, so text with bytes above 127 has to be marked
// as UTF-8.
juce::String utf8(const char* text) { return juce::String(juce::CharPointer_UTF8(text)); }
} // namespace

TEST(ProcessingPanel, ModeBoxShowsAndWritesModeAndResolutionInOneUndoStep)
{
    DorvenAudioProcessor processor;
    ProcessingPanel panel(processor);
    EXPECT_EQ(panel.modeBox.getText(), "Zero Latency");

    setRaw(processor, "mode", 2);
    setRaw(processor, "lpres", 1);
    panel.timerCallback();
    EXPECT_EQ(panel.modeBox.getText(), "Linear Phase - Medium");

    struct Pick
    {
        int id;
        float mode, lpres;
    };
    // Ids 3 and 5 choose mode 2 with resolution 0 and 2. Ids 2 and 1 write the mode alone, so the
    // resolution keeps what the step before left: 1 in the first case, 2 in the third.
    const Pick picks[] = { { 2, 1, 1 }, { 5, 2, 2 }, { 1, 0, 2 }, { 3, 2, 0 } };
    for (const auto& pick : picks)
    {
        const int steps = processor.stateManager.getNumUndoSteps();
        // The synchronous notice runs the handler inside this call, so the parameters can be read
        // straight after it.
        panel.modeBox.setSelectedId(pick.id, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(raw(processor, "mode"), pick.mode) << pick.id;
        EXPECT_FLOAT_EQ(raw(processor, "lpres"), pick.lpres) << pick.id;
        EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps + 1) << pick.id;
    }
    // One undo takes back mode and resolution together.
    processor.stateManager.undo();
    // The last pick, id 3, had set mode 2 and resolution 0; undoing it returns to the state after
    // id 1, which is mode 0 and resolution 2.
    EXPECT_FLOAT_EQ(raw(processor, "mode"), 0);
    EXPECT_FLOAT_EQ(raw(processor, "lpres"), 2);
    panel.timerCallback();
    EXPECT_EQ(panel.modeBox.getText(), "Zero Latency");
}

TEST(ProcessingPanel, StatusTextsBeforeAndAfterPrepare)
{
    DorvenAudioProcessor processor;
    ProcessingPanel panel(processor);
    const auto dot = utf8(" \xc2\xb7 ");
    EXPECT_EQ(panel.statusText(), "0 ms" + dot + "48.0 kHz" + dot + "no SC");

    processor.prepareToPlay(44100.0, 512);
    setRaw(processor, "mode", 2);
    setRaw(processor, "lpres", 0);
    panel.timerCallback();
    const int latency = processor.computeLatencySamples();
    // Without a latency above zero the next check would compare "0 ms" with itself and miss a
    // wrong conversion.
    ASSERT_GT(latency, 0);
    EXPECT_EQ(panel.statusText(), juce::String(juce::roundToInt(latency * 1000.0 / 44100.0)) + " ms" + dot
                                      + "44.1 kHz" + dot + "no SC");

    processor.sidechainActive.store(true);
    panel.timerCallback();
    EXPECT_TRUE(panel.statusText().endsWith("SC in"));
    processor.releaseResources();

    EXPECT_EQ(ProcessingPanel::latencyText(0, 48000), "0 ms");
    // Ten samples at 48 kHz are about 0.2 ms, which rounds to 0. A rate of 0 is counted as 1 to
    // avoid a division by zero, so 100 samples give 100000 ms.
    EXPECT_EQ(ProcessingPanel::latencyText(10, 48000), "0 ms");
    EXPECT_EQ(ProcessingPanel::latencyText(4800, 48000), "100 ms");
    EXPECT_EQ(ProcessingPanel::latencyText(100, 0), "100000 ms");
    EXPECT_EQ(ProcessingPanel::sampleRateText(0), "not running");
    EXPECT_EQ(ProcessingPanel::sampleRateText(96000), "96.0 kHz");
}

TEST(ProcessingPanel, SwitchesWriteThroughTheirAttachmentsWithoutUndo)
{
    DorvenAudioProcessor processor;
    ProcessingPanel panel(processor);
    EXPECT_EQ(panel.invertSwitch.getButtonText(), utf8("Phase invert \xc3\x98"));

    const int steps = processor.stateManager.getNumUndoSteps();
    struct Switch
    {
        juce::Button& button;
        const char* id;
    };
    const Switch switches[] = { { panel.invertSwitch, "invert" }, { panel.analogSwitch, "analog" },
                                { panel.gainQSwitch, "gainQ" } };
    for (const auto& s : switches)
    {
        const bool before = raw(processor, s.id) >= 0.5f;
        s.button.triggerClick();
        // triggerClick posts its click as a message, so the loop must run briefly before the
        // parameter has changed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(raw(processor, s.id) >= 0.5f, ! before) << s.id;
        // A change from elsewhere (preset, undo, host) moves the switch.
        setRaw(processor, s.id, before ? 1.0f : 0.0f);
        // No timer tick is needed here: the attachment passes on a change made on the message
        // thread at once.
        EXPECT_EQ(s.button.getToggleState(), before) << s.id;
    }
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps);
}

TEST(ProcessingPanel, LayoutStacksTheSwitchesFromTheBottom)
{
    // The stack starts 12 px above the bottom: 200 - 12 - 20 = 168 for the invert switch, then 22
    // px higher for each next one, 146 and 124. The status takes what is left between the mode
    // box, ending at 60, and 2 px above the top switch: 62 px.
    const auto l = ProcessingPanel::layoutFor({ 0, 0, 300, 200 });
    EXPECT_EQ(l.title, juce::Rectangle<int>(18, 12, 264, 22));
    EXPECT_EQ(l.invert, juce::Rectangle<int>(18, 168, 264, 20));
    EXPECT_EQ(l.gainQ, juce::Rectangle<int>(18, 146, 264, 20));
    EXPECT_EQ(l.analog, juce::Rectangle<int>(18, 124, 264, 20));
    EXPECT_EQ(l.modeBox, juce::Rectangle<int>(18, 36, 264, 24));
    EXPECT_EQ(l.status, juce::Rectangle<int>(18, 60, 264, 62));
}
