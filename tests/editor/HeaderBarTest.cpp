/*
 * Drives a header bar without an editor around it: clicks and direct calls go in, and the results
 * are read from the parameters, the state manager, the preset library and the header's own
 * children. The bypass button follows its parameter at once, while the undo and redo buttons, the
 * slot control and the tooltips are brought up to date by refresh(), which the tests call in place
 * of the timer. The expected bounds hold for the 1440 x 64 size set in the fixture.
 */
#include "editor/HeaderBar.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "panels/PresetActions.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace dorven;

namespace
{
class HeaderBarTest : public ::testing::Test
{
protected:
    HeaderBarTest()
    {
        header.setBounds(0, 0, 1440, 64);
        header.setVisible(true);
    }

    // The language is shared by the whole process, so the Spanish set in the last test must not
    // reach later ones.
    void TearDown() override { i18n::setLanguage("en", false); }

    float bypass() const { return processor.apvts.getRawParameterValue("bypass")->load(); }

    // Keep this order: presetActions is built from the processor and header from both, and
    // destruction runs in reverse.
    DorvenAudioProcessor processor;
    PresetActions presetActions { processor, nullptr };
    HeaderBar header { processor, presetActions };
};
} // namespace

TEST_F(HeaderBarTest, ChildrenTakeTheirSlices)
{
    // A 36 px button in the 64 px bar starts at (64 - 36) / 2 = 14; the 34 px slot control below
    // starts at 15 for the same reason.
    EXPECT_EQ(header.getPresetsButton().getBounds(), juce::Rectangle<int>(16, 14, 36, 36));
    EXPECT_EQ(header.getLogoArea(), juce::Rectangle<int>(66, 0, 440, 64));
    EXPECT_EQ(header.getPresetBrowser().getBounds(), juce::Rectangle<int>(528, 12, 420, 40));
    EXPECT_TRUE(header.getPresetBrowser().isVisible());
    EXPECT_EQ(header.getAbControl().getBounds(), juce::Rectangle<int>(1130, 15, 110, 34));
    EXPECT_EQ(header.getBypassButton().getBounds(), juce::Rectangle<int>(1388, 14, 36, 36));
    EXPECT_TRUE(header.getBypassButton().framed);
    EXPECT_EQ(header.getBypassButton().colour, theme::colourOf(theme::Role::red));

    header.setPresetBrowserButtonActive(true);
    EXPECT_EQ(header.getPresetsButton().colour, theme::colourOf(theme::Role::cyan));
    header.setPresetBrowserButtonActive(false);
    EXPECT_EQ(header.getPresetsButton().colour, theme::colourOf(theme::Role::textDim));
}

TEST_F(HeaderBarTest, ButtonsActOnTheStateAndTheCallbacks)
{
    int views = 0, helps = 0, presets = 0;
    header.onShowViewMenu = [&] { ++views; };
    header.onShowHelp = [&] { ++helps; };
    header.onTogglePresetBrowser = [&] { ++presets; };
    for (auto* b : { &header.getSettingsButton(), &header.getHelpButton(), &header.getPresetsButton() })
        test::click(header, b->getBounds().getCentre());
    EXPECT_EQ(views + helps + presets, 3);
    EXPECT_FALSE(header.getPresetsButton().getToggleState()); // the presets button does not toggle

    // Empty callbacks are skipped.
    header.onShowHelp = nullptr;
    // There is nothing to expect here: the step passes if the click returns with the callback
    // cleared.
    test::click(header, header.getHelpButton().getBounds().getCentre());

    // Bypass: a click toggles the parameter, and the parameter shows on the button.
    test::click(header, header.getBypassButton().getBounds().getCentre());
    // No refresh() comes between the click and these checks, so both the parameter and the button
    // must change synchronously.
    EXPECT_EQ(bypass(), 1.0f);
    EXPECT_TRUE(header.getBypassButton().getToggleState());
    processor.apvts.getParameter("bypass")->setValueNotifyingHost(0.0f);
    EXPECT_FALSE(header.getBypassButton().getToggleState());

    // Undo follows the state manager on the next tick; the button undoes.
    header.refresh();
    EXPECT_FALSE(header.getUndoButton().isEnabled());
    EXPECT_FALSE(header.getRedoButton().isEnabled());
    // Stores the state while bypass is still 0; the change to 1 comes afterwards, so undoing has
    // to bring back 0.
    processor.stateManager.pushUndo();
    processor.apvts.getParameter("bypass")->setValueNotifyingHost(1.0f);
    header.refresh();
    EXPECT_TRUE(header.getUndoButton().isEnabled());
    test::click(header, header.getUndoButton().getBounds().getCentre());
    EXPECT_EQ(bypass(), 0.0f);
    header.refresh();
    // The single step has moved from undo to redo, so the two buttons swap their enabled states.
    EXPECT_FALSE(header.getUndoButton().isEnabled());
    EXPECT_TRUE(header.getRedoButton().isEnabled());

    // Init: one undo step, the "Init" preset, the preset-loaded notice.
    int loaded = 0;
    presetActions.onPresetLoaded = [&] { ++loaded; };
    processor.apvts.getParameter("bypass")->setValueNotifyingHost(1.0f);
    // Counted after bypass is set to 1, so the difference of one belongs to the Init click alone.
    // Setting bypass first also gives Init something to reset.
    const int steps = processor.stateManager.getNumUndoSteps();
    test::click(header, header.getInitButton().getBounds().getCentre());
    EXPECT_EQ(bypass(), 0.0f);
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps + 1);
    EXPECT_EQ(processor.presetLibrary.currentName, "Init");
    EXPECT_EQ(loaded, 1);
}

TEST_F(HeaderBarTest, SlotControlAndTooltips)
{
    header.refresh();
    const auto presetName = processor.presetLibrary.currentName;
    // The tooltip is one string with line breaks: a heading, then one line for each slot.
    juce::StringArray lines;
    lines.addLines(header.getAbControl().getTooltip());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "A/B comparison: two independent sets of settings, each with its own preset and undo history.");
    // A slot whose preset has no name is shown as "Init".
    EXPECT_EQ(lines[1], "A: " + (presetName.isEmpty() ? juce::String("Init") : presetName) + "  (playing)");
    EXPECT_EQ(lines[2], "B: not used yet (starts as a copy of A)");
    EXPECT_EQ(header.getCopyButton().getTooltip(), "Copy A to B");

    // Switching to B through the control: B selected, the copy text turns, A keeps its name.
    header.getAbControl().setSelectedIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(processor.stateManager.getCurrentSlot(), 1);
    header.refresh();
    EXPECT_EQ(header.getCopyButton().getTooltip(), "Copy B to A");
    EXPECT_FALSE(header.describeSlot(0).contains("playing"));
    EXPECT_TRUE(header.describeSlot(1).endsWith("  (playing)"));

    // A switch made elsewhere shows on the control at the next tick, without calling back.
    processor.stateManager.switchToSlot(0);
    header.refresh();
    EXPECT_EQ(header.getAbControl().getSelectedIndex(), 0);
    // Still 0 after the control was moved by refresh(), so updating the display did not switch
    // slots again.
    EXPECT_EQ(processor.stateManager.getCurrentSlot(), 0);

    // The texts the timer builds follow the language.
    i18n::setLanguage("es", false);
    header.refresh();
    EXPECT_EQ(header.getCopyButton().getTooltip(), i18n::tr("Copy A to B"));
    // Guards against a missing translation, where tr() would return the English key and the check
    // above would pass anyway.
    EXPECT_NE(header.getCopyButton().getTooltip(), "Copy A to B");
    EXPECT_TRUE(header.describeSlot(0).contains(i18n::tr("playing")));
}
