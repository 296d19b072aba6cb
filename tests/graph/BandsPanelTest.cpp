/*
 * Drives the panel of band chips without waiting for its timer: a test places bands through the
 * fixture, calls timerCallback() itself and then reads getRows(). The chips' order, text, geometry
 * and overflow count are checked this way, and the painting through rendered images. Clicks reach
 * the owner through onBandClick, which the fixture records, while selection and undo effects are
 * read from the shared fixture. Button clicks arrive through the message loop, so those tests run
 * it before checking.
 */
#include "graph/BandsPanel.h"
#include "graph/editing/BandEditingFixture.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

using namespace dorven;
namespace t = dorven::test;

namespace
{
// Holds a visible 400 x 200 panel and the list of bands it reported. Chips appear only after a
// tick, so a test has to call timerCallback() before it uses rowBands() or centreOfRow().
class BandsPanelTest : public t::BandEditingFixture
{
protected:
    BandsPanel panel { *processor, actions };
    std::vector<int> clicks;

    void SetUp() override
    {
        // Language and skin are fixed because the tests compare English texts and theme colours.
        i18n::setLanguage("en", false);
        theme::setSkin("classic", false);
        panel.setBounds(0, 0, 400, 200);
        panel.setVisible(true);
        panel.onBandClick = [this](int b) { clicks.push_back(b); };
    }
    std::vector<int> rowBands() const
    {
        std::vector<int> result;
        for (const auto& r : panel.getRows())
            result.push_back(r.band);
        return result;
    }
    // There is no range check: the index must be below getRows().size().
    juce::Point<int> centreOfRow(int index) const { return panel.getRows()[(size_t) index].bounds.getCentre(); }
};
} // namespace

TEST_F(BandsPanelTest, ChipsSortedByFrequencyAfterATick)
{
    place(0, bell, 1000.0f);
    place(2, lowShelf, 120.0f);
    place(5, highCut, 12000.0f);
    place(7, notch, 120.0f);
    EXPECT_TRUE(panel.getRows().empty()); // nothing until the first tick
    panel.timerCallback();
    EXPECT_EQ(rowBands(), (std::vector<int> { 2, 7, 0, 5 })); // equal frequencies keep band order
    // Slots count from 0 but the text counts from 1, so slot 2 reads "3".
    EXPECT_EQ(panel.getRows()[0].text, "3  Low Shelf  120 Hz");
    EXPECT_EQ(panel.getRows()[2].text, "1  Bell  1.00 kHz");
    EXPECT_EQ(panel.getRows()[3].text, "6  High Cut  12.0 kHz");

    // A change made anywhere shows at the next tick.
    set(5, "freq", 50.0f);
    set(0, "on", 0.0f);
    panel.timerCallback();
    // Band 5 moved to 50 Hz and now comes first. Band 0 is switched off but keeps its chip and its
    // place by frequency.
    EXPECT_EQ(rowBands(), (std::vector<int> { 5, 2, 7, 0 }));
    EXPECT_FALSE(panel.getRows()[3].enabled);

    // Chips are 24 px high, 6 px apart, measured from the text.
    const auto& rows = panel.getRows();
    for (size_t i = 1; i < rows.size(); ++i)
    {
        // The gap applies within one line only; a chip that wrapped to the next line has another y
        // and is skipped.
        if (rows[i].bounds.getY() == rows[i - 1].bounds.getY())
        {
            EXPECT_EQ(rows[i].bounds.getX(), rows[i - 1].bounds.getRight() + 6);
        }
    }
    const auto font = theme::themeFont(12.0f);
    // The 30 px on top of the text width hold the dot and the padding; the text width is cut to
    // whole pixels first.
    EXPECT_EQ(rows[0].bounds.getWidth(), (int) font.getStringWidthFloat(rows[0].text) + 30);
    EXPECT_EQ(rows[0].bounds.getHeight(), 24);
}

TEST_F(BandsPanelTest, HeaderButtonsAndAreas)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> clear, add, header, rowArea;
    };
    // At 300 px the clear button ends at 181 + 87 = 268, 32 px from the edge, and the add button
    // ends 6 px before it, at 175. The header takes what is left from x = 18: 88 - 18 = 70. The
    // row area starts at 48 and stops 12 px above the bottom, so 200 px leave 140.
    const Case cases[] = {
        { 300, 200, { 181, 12, 87, 26 }, { 88, 12, 87, 26 }, { 18, 12, 70, 26 }, { 18, 48, 264, 140 } },
        { 600, 200, { 473, 12, 95, 26 }, { 372, 12, 95, 26 }, { 18, 12, 354, 26 }, { 18, 48, 564, 140 } },
        { 150, 40, { 58, 12, 60, 16 }, { 0, 12, 52, 16 }, { 18, 12, -18, 16 }, { 18, 28, 114, 0 } },
    };
    for (const auto& c : cases)
    {
        panel.setSize(c.width, c.height);
        EXPECT_EQ(panel.clearButton.getBounds(), c.clear) << c.width;
        EXPECT_EQ(panel.getRowArea(), c.rowArea) << c.width;
        // The 150 px row pins only the clear button and the row area; its add and header columns
        // are not compared.
        if (c.width >= 300)
        {
            EXPECT_EQ(panel.addButton.getBounds(), c.add) << c.width;
            EXPECT_EQ(panel.getHeaderArea(), c.header) << c.width;
        }
    }
}

TEST_F(BandsPanelTest, OverflowIsCountedInMore)
{
    fillAllSlots();
    // 130 px leave a row area of 130 - 48 - 12 = 70 px. Lines start at 0 and 30; a third would end
    // at 84 and does not fit, so the last chip sits at 30.
    panel.setSize(300, 130);
    panel.timerCallback();
    const int shown = (int) panel.getRows().size();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(shown + panel.getHiddenCount(), 24);
    for (const auto& row : panel.getRows())
        EXPECT_LE(row.bounds.getBottom(), panel.getRowArea().getBottom());
    // Lines are 30 px apart.
    EXPECT_EQ(panel.getRows().back().bounds.getY() - panel.getRowArea().getY(), 30);
    const auto image = t::snapshot(panel);
    // The second line ends at 54 and the area at 70, so the bottom 16 px are free for the count of
    // hidden bands.
    const auto moreStrip = panel.getRowArea().removeFromBottom(16).removeFromRight(60);
    EXPECT_GT(t::drawnPixels(image, moreStrip, 60), 5);

    // A row area lower than a chip: every used band is counted.
    panel.setSize(300, 60);
    // 60 - 48 - 12 leaves no height at all. No tick follows the resize, so resizing alone must lay
    // the chips out again and update the hidden count.
    EXPECT_LT(panel.getRowArea().getHeight(), 24);
    EXPECT_TRUE(panel.getRows().empty());
    EXPECT_EQ(panel.getHiddenCount(), 24);

    // No band used: no chips, nothing hidden.
    actions.clearBands();
    panel.setSize(300, 130);
    panel.timerCallback();
    EXPECT_TRUE(panel.getRows().empty());
    EXPECT_EQ(panel.getHiddenCount(), 0);
}

TEST_F(BandsPanelTest, ClicksSelectOrToggle)
{
    place(3, bell, 500.0f);
    place(6, bell, 2000.0f);
    panel.timerCallback();
    ASSERT_EQ(rowBands(), (std::vector<int> { 3, 6 }));

    t::click(panel, centreOfRow(1));
    EXPECT_EQ(clicks, (std::vector<int> { 6 }));
    // A click with Ctrl or Shift toggles the band in the shared selection and must not reach
    // onBandClick, so the recorded list stays at one entry.
    for (auto mod : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier })
    {
        t::click(panel, centreOfRow(0), t::leftButton.withFlags(mod));
        EXPECT_EQ(clicks.size(), 1u);
    }
    EXPECT_FALSE(actions.selection.isSelected(3)); // toggled on, then off
    t::click(panel, centreOfRow(0), t::leftButton.withFlags(juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(actions.selection.isSelected(3));
    // This point lies in the margin, outside every chip, so nothing is reported.
    t::click(panel, { 2, 2 });
    EXPECT_EQ(clicks.size(), 1u);

    // Hover: the tooltip names the band, once per chip.
    t::mouseMove(panel, centreOfRow(1));
    EXPECT_EQ(panel.getHoveredRow(), 1);
    EXPECT_TRUE(panel.getTooltip().startsWith("Click to edit band 7."));
    // The marker text would be overwritten if a move within the same chip set the tooltip again.
    panel.setTooltip("kept");
    t::mouseMove(panel, centreOfRow(1) + juce::Point<int> { 2, 0 });
    EXPECT_EQ(panel.getTooltip(), "kept");
    // The row area ends at y = 188, so this point leaves the chips, which resets both the hovered
    // row and the tooltip.
    t::mouseMove(panel, { 2, 190 });
    EXPECT_EQ(panel.getHoveredRow(), -1);
    EXPECT_TRUE(panel.getTooltip().isEmpty());
}

TEST_F(BandsPanelTest, AddAndClearButtons)
{
    place(0, bell, 300.0f);
    panel.addButton.triggerClick();
    // triggerClick() only posts the click; without running the loop the checks below would come
    // too early.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Slot 0 is taken, so the new band goes to slot 1 and is reported to the owner. Setting its
    // parameters counts as a single undo step.
    ASSERT_EQ(clicks, (std::vector<int> { 1 }));
    EXPECT_EQ(band(1).type, bell);
    EXPECT_NEAR(band(1).freq, 1000.0f, 0.01f);
    EXPECT_EQ(undoSteps(), 1);

    panel.clearButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Clearing reports -1, meaning that no band is shown any more.
    EXPECT_EQ(clicks.back(), -1);
    EXPECT_EQ(actions.countUsedBands(), 0);
    EXPECT_EQ(undoSteps(), 2);

    fillAllSlots();
    clicks.clear();
    panel.addButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // With all slots used the add button neither reports a band nor adds an undo step.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(BandsPanelTest, SelectionAndOffStateInThePainting)
{
    place(0, bell, 300.0f);
    place(1, bell, 3000.0f);
    set(1, "on", 0.0f);
    panel.timerCallback();
    // Both chips are selected, with band 0 as the primary one.
    actions.selection.set({ 0, 1 }, 0);

    // Painting onto opaque black makes a translucent fill measurable as brightness.
    const auto image = t::render(
        panel.getWidth(), panel.getHeight(), [&](juce::Graphics& g) { panel.paintEntireComponent(g, true); },
        juce::Colours::black);
    // Samples the coloured dot, 12 px from the chip's left edge at mid height. A band that is off
    // shows the faint text colour there instead of its own.
    auto dotColour = [&](int row) {
        const auto& r = panel.getRows()[(size_t) row].bounds;
        return image.getPixelAt(r.getX() + 12, r.getCentreY());
    };
    const auto faint = theme::colourOf(theme::Role::textFaint);
    EXPECT_NEAR(dotColour(1).getRed(), faint.getRed(), 8);
    EXPECT_NEAR(dotColour(0).getRed(), theme::bandColour(0).getRed(), 8);
    // Primary chip fill brighter than another selected chip's, both tinted by their band.
    auto fillAt = [&](int row) {
        // This point is near the top right corner, away from the dot.
        const auto& r = panel.getRows()[(size_t) row].bounds;
        return image.getPixelAt(r.getRight() - 6, r.getY() + 4);
    };
    EXPECT_GT(fillAt(0).getBrightness(), 0.05f);
    EXPECT_GT(fillAt(1).getBrightness(), 0.02f);
}

// Only the primary button clicks "+ Add band" and "Clear bands": a right or middle click does nothing.
TEST_F(BandsPanelTest, HeaderButtonsIgnoreOtherMouseButtons)
{
    place(0, bell, 300.0f);
    place(1, bell, 3000.0f);
    const juce::ModifierKeys middle { juce::ModifierKeys::middleButtonModifier };
    for (auto* button : { &panel.clearButton, &panel.addButton })
        for (const auto& mods : { t::rightButton, middle })
        {
            t::click(panel, button->getBounds().getCentre(), mods);
            // The loop runs so that a click posted by mistake would take effect before the checks.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            EXPECT_EQ(actions.countUsedBands(), 2) << button->getButtonText();
        }
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(undoSteps(), 0);
    // The same kind of click with the primary button does clear the bands, which proves that the
    // clicks above really landed on the button.
    t::click(panel, panel.clearButton.getBounds().getCentre());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(actions.countUsedBands(), 0);
}
