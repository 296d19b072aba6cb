/*
 * Runs the analyzer panel against a real processor whose uiState tree is the one shared store.
 * Control changes travel from a widget's notification into the tree, and tree changes travel back
 * when a test calls timerCallback by hand in place of the timer. Posted clicks and asynchronous
 * picks need the message loop to run before the tree holds them. The last test needs no processor,
 * as it checks the layout arithmetic alone.
 */
#include "panels/AnalyzerPanel.h"

#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using dorven::AnalyzerPanel;
namespace ui = dorven::ui;

namespace
{
// Counts the "UI" tree's property change messages.
struct ChangeCounter : juce::ValueTree::Listener
{
    // JUCE ties a listener to the ValueTree object it was added to, not to the data behind it, so
    // the counter keeps a reference and removes itself from that same object. The tree must
    // therefore outlive the counter.
    explicit ChangeCounter(juce::ValueTree& t) : tree(t) { tree.addListener(this); }
    ~ChangeCounter() override { tree.removeListener(this); }
    // JUCE sends no message when a property is set to an equal value of the same type, so this
    // counts real changes. Replacing the text "2" with the number 2 would count.
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++count; }
    juce::ValueTree& tree;
    int count = 0;
};

// An id of 0 means that no item is selected; returning an empty text makes a lost selection fail
// the comparison.
juce::String shown(const juce::ComboBox& box) { return box.getSelectedId() == 0 ? "" : box.getText(); }
} // namespace

TEST(AnalyzerPanel, AFreshProcessorShowsTheDefaults)
{
    DorvenAudioProcessor processor;
    AnalyzerPanel panel(processor);
    EXPECT_EQ(panel.modeControl.getSelectedIndex(), 3);
    EXPECT_EQ(shown(panel.resolutionBox), "4096");
    EXPECT_EQ(shown(panel.speedBox), "Medium");
    EXPECT_EQ(shown(panel.rangeBox), "90 dB");
    EXPECT_FALSE(panel.holdSwitch.getToggleState());
    EXPECT_TRUE(panel.tiltSwitch.getToggleState());
    EXPECT_FALSE(panel.scSwitch.getToggleState());
}

TEST(AnalyzerPanel, StoredValuesOutOfRangeShowTheNearestItemAndAreKept)
{
    DorvenAudioProcessor processor;
    AnalyzerPanel panel(processor);
    struct Case
    {
        juce::var mode, res, speed;
        int segment;
        const char* resolution;
        const char* speedText;
    };
    // Numbers clamp to the ends: mode 7 shows segment 3 and speed -4 shows "Slow". Text that is no
    // number and a void value show the defaults, segment 3 and "4096". A fraction is rounded, not
    // cut: 1.6 gives item 2, "Fast", where cutting would give "Medium".
    const Case cases[] = {
        { 7, 9, -4, 3, "16384", "Slow" },
        { -1, -1, 2, 0, "2048", "Fast" },
        { "2", "0", "1", 2, "2048", "Medium" }, // a restored state holds texts
        { "junk", juce::var(), 1.6, 3, "4096", "Fast" },
    };
    for (const auto& c : cases)
    {
        processor.uiState.setProperty("analyzerMode", c.mode, nullptr);
        processor.uiState.setProperty("analyzerRes", c.res, nullptr);
        processor.uiState.setProperty("analyzerSpeed", c.speed, nullptr);
        // Created after the three writes above, so a count other than 0 can only come from the
        // tick.
        ChangeCounter changes(processor.uiState);
        panel.timerCallback();
        EXPECT_EQ(panel.modeControl.getSelectedIndex(), c.segment) << c.mode.toString();
        EXPECT_EQ(shown(panel.resolutionBox), c.resolution) << c.res.toString();
        EXPECT_EQ(shown(panel.speedBox), c.speedText) << c.speed.toString();
        EXPECT_EQ(changes.count, 0) << "showing a value never writes it";
    }
}

TEST(AnalyzerPanel, ControlsWriteTheTreeOnlyWhenTheValueChanges)
{
    DorvenAudioProcessor processor;
    AnalyzerPanel panel(processor);
    ChangeCounter changes(processor.uiState);

    panel.modeControl.setSelectedIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(ui::getInt(processor.uiState, ui::analyzerMode), 1);
    // Combo ids start at 1 because 0 means no selection, so id 3 is stored as 2.
    panel.rangeBox.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(ui::getInt(processor.uiState, ui::analyzerRange), 2);
    panel.holdSwitch.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(ui::getBool(processor.uiState, ui::analyzerHold));
    EXPECT_EQ(changes.count, 3);

    // Moves the box away silently; otherwise selecting id 3 again would be no change for the box
    // and no callback would run.
    panel.rangeBox.setSelectedId(1, juce::dontSendNotification);
    panel.rangeBox.setSelectedId(3, juce::sendNotificationSync); // the stored item again
    EXPECT_EQ(changes.count, 3);

    // A change made elsewhere (the graph panel's toolbar) shows at the next tick without a write.
    ui::setInt(processor.uiState, ui::analyzerMode, 2);
    // Taken after setInt, whose own change has already been counted.
    const int before = changes.count;
    panel.timerCallback();
    EXPECT_EQ(panel.modeControl.getSelectedIndex(), 2);
    EXPECT_EQ(changes.count, before);
}

TEST(AnalyzerPanel, ATickBeforeTheBoxDeliversAPickDoesNotUndoIt)
{
    DorvenAudioProcessor processor;
    AnalyzerPanel panel(processor);
    panel.speedBox.setSelectedId(3, juce::sendNotificationAsync); // as a pick from the pop-up arrives
    // The box already shows item 3 while the tree still holds the old speed. Copying the tree into
    // the box here would lose the pick before its callback could store it.
    panel.timerCallback();
    EXPECT_EQ(shown(panel.speedBox), "Fast");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(ui::getInt(processor.uiState, ui::analyzerSpeed), 2);
    panel.timerCallback();
    EXPECT_EQ(shown(panel.speedBox), "Fast");

    // Afterwards the box follows the tree again.
    ui::setInt(processor.uiState, ui::analyzerSpeed, 0);
    panel.timerCallback();
    EXPECT_EQ(shown(panel.speedBox), "Slow");
}

TEST(AnalyzerPanel, LayoutColumnsAndRows)
{
    const auto l = AnalyzerPanel::layoutFor({ 0, 0, 400, 180 });
    EXPECT_EQ(l.title, juce::Rectangle<int>(18, 12, 364, 22));
    EXPECT_EQ(l.mode, juce::Rectangle<int>(18, 40, 364, 28));
    // Caption and combo rows: x 12 to 388, R = 376, c = 364 * 59 / 200 = 107.
    EXPECT_EQ(l.resolutionCaption, juce::Rectangle<int>(12, 74, 107, 14));
    EXPECT_EQ(l.resolution, juce::Rectangle<int>(12, 88, 107, 28));
    // The middle column takes what is left between gaps of 6: 12 + 107 + 6 = 125, up to 281 - 6 =
    // 275, so 150 wide.
    EXPECT_EQ(l.speed, juce::Rectangle<int>(125, 88, 150, 28));
    EXPECT_EQ(l.range, juce::Rectangle<int>(281, 88, 107, 28));
    EXPECT_EQ(l.rangeCaption.getX(), l.range.getX());
    // The switches span the combo row: "SC" 60 wide at the right, "Hold" and "Tilt" share the rest.
    EXPECT_EQ(l.hold, juce::Rectangle<int>(12, 124, 152, 22));
    // (376 - 60 - 2 * 6) / 2 = 152 for each of the two, and 12 + 152 + 6 = 170.
    EXPECT_EQ(l.tilt, juce::Rectangle<int>(170, 124, 152, 22));
    EXPECT_EQ(l.sc, juce::Rectangle<int>(328, 124, 60, 22));

    // Narrower than the two 18 px margins together, so plain subtraction would give a negative
    // width.
    const auto tiny = AnalyzerPanel::layoutFor({ 0, 0, 30, 40 });
    for (const auto& r : { tiny.mode, tiny.resolution, tiny.speed, tiny.range, tiny.hold, tiny.sc })
        EXPECT_TRUE(r.getWidth() >= 0 && r.getHeight() >= 0 && r.getBottom() <= 40);
}
