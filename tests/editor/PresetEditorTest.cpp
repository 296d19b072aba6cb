/*
 * Runs the editor's preset and settings commands without a user: a test triggers a command, fills
 * in the pending dialog and passes in the result number itself. Each test gets a new processor and
 * editor over an emptied user data folder, then checks the library, the files, the messages or the
 * undo history. Where a timer's work matters, the test calls the tick directly, so the outcome
 * doesn't depend on timing.
 */
#include "editor/EditorMenus.h"
#include "editor/PluginEditor.h"
#include "editor/theme/SkinSwitch.h"
#include "panels/PresetSidebarList.h"
#include "state/PresetLibrary.h"
#include "state/SettingsFile.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The preset commands as the editor wires them: the sidebar, the header's strip and a closed editor.
class PresetEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dorven::test::ensureDisplayForDialogs();
        // Emptied before the processor is built, so neither object can pick up presets or settings
        // left by an interrupted run.
        dorven::getUserDataFolder().deleteRecursively();
        dorven::i18n::setLanguage("en", false);
        processor = std::make_unique<DorvenAudioProcessor>();
        editor = std::make_unique<DorvenAudioProcessorEditor>(*processor);
    }

    void TearDown() override
    {
        // The editor was built on a reference to the processor, so it has to go first. The
        // messages run afterwards deliver what the two posted while closing, before their folder
        // is deleted.
        editor.reset();
        processor.reset();
        dorven::test::runMessages(10);
        dorven::theme::setSkin("classic", false);
        dorven::getUserDataFolder().deleteRecursively();
    }

    dorven::PresetActions& actions() { return editor->getPresetActions(); }

    std::unique_ptr<DorvenAudioProcessor> processor;
    std::unique_ptr<DorvenAudioProcessorEditor> editor;
};

TEST_F(PresetEditorTest, ASavedPresetAppearsInTheSidebarAndTheStrip)
{
    // Calling onClick directly runs the handler at once, so the dialog can be fetched on the next
    // line.
    editor->getSidebar().getSaveAsButton().onClick();
    auto* dialog = actions().getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTextEditorContents("name"), "My Preset");
    dialog->getTextEditor("name")->setText("Bright Lead");
    actions().finishDialog(1);

    // The list was refreshed and rebuilt; the sidebar's next tick opens and marks the new preset.
    const auto id = juce::String("user:Bright Lead.dvnpreset");
    ASSERT_GE(processor->presetLibrary.indexOfId(id), 0);
    editor->getSidebar().timerCallback();
    EXPECT_FALSE(editor->getSidebar().getList().rowBoundsOf(id).isEmpty());
    EXPECT_EQ(processor->presetLibrary.currentName, "Bright Lead");

    auto& strip = editor->getHeader().getPresetBrowser();
    strip.timerCallback();
    EXPECT_FALSE(strip.isShowingModified());
}

TEST_F(PresetEditorTest, CallbacksArrivingAfterTheEditorClosedDoNothing)
{
    actions().saveAs();
    actions().getDialog()->getTextEditor("name")->setText("Too late");
    auto saveResult = actions().makeDialogCallback();
    auto optionsPick = actions().makeOptionsMenuCallback();
    auto presetPick = actions().makePresetMenuCallback(1);
    auto chosenFile = actions().makeChooserCallback();

    // The callbacks were made while the editor lived and now outlive it. The processor stays, so
    // an edit that slipped through would show in its undo history.
    editor.reset();
    // Counted after closing, so a step added by the closing itself would not be blamed on the
    // callbacks.
    const int steps = processor->stateManager.getNumUndoSteps();
    saveResult(1);
    optionsPick(4);   // "Reset to Init"
    optionsPick(12);  // "Save current settings as default"
    presetPick(1);    // "Load"
    chosenFile(juce::File("~/anything.dvnpreset"));
    dorven::test::runMessages();

    EXPECT_FALSE(dorven::getPresetFolder().getChildFile("Too late.dvnpreset").exists());
    EXPECT_FALSE(dorven::hasDefaultPreset());
    EXPECT_EQ(processor->stateManager.getNumUndoSteps(), steps);
}

// A heart or a language or skin choice that cannot be written (here a folder stands where the
// file goes) is told in a message, and the choice is kept for the running program.
TEST_F(PresetEditorTest, AFavouriteOrSettingThatCannotBeWrittenIsTold)
{
    juce::StringArray messages;
    actions().services.showMessageBox = [&](const juce::String& text) { messages.add(text); };
    for (const auto& file : { processor->presetLibrary.getFavoritesFile(), dorven::getSettingsFile() })
    {
        // A folder at the file's own path makes the write fail, and the file inside keeps a plain
        // delete from clearing it away.
        file.createDirectory();
        file.getChildFile("in the way").replaceWithText("x");
    }

    actions().toggleFavorite(0);
    EXPECT_TRUE(processor->presetLibrary.isFavorite(processor->presetLibrary.getEntry(0).id));
    using namespace dorven::menus;
    // A menu result is a base plus an index, so skinBase + 1 picks skins()[1].
    editor->handleSettingsResult(settingsId::skinBase + 1);
    EXPECT_EQ(dorven::theme::currentSkin().id, dorven::theme::skins()[1].id);
    editor->handleSettingsResult(settingsId::languageBase + 0);

    const auto folder = dorven::getUserDataFolder().getFullPathName();
    const juce::String favourites = "Could not save the favorites to " + folder
                                    + "/Favorites.xml. They are kept until DORVEN closes.";
    const juce::String setting = "Could not save the setting to " + folder
                                 + "/Settings.xml. The choice lasts until DORVEN closes.";
    // One message each for the heart, the skin and the language, in that order; the last two share
    // a settings file and so read the same.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], favourites);
    EXPECT_EQ(messages[1], setting);
    EXPECT_EQ(messages[2], setting);
}
} // namespace
