/*
 * Calls the preset commands directly and judges them by their traces: files in the preset folder,
 * the current id, undo steps, messages, and counts of list changes and preset loads. Commands that
 * need an answer open a dialog, which finishDialog ends with 1 to accept or 0 to cancel. The
 * question before replacing a file is posted, so it appears only after runMessages. Indexes refer
 * to the library's current list and go stale when files are added or renamed, so they are looked
 * up again by file name or id.
 */
#include "panels/PresetActions.h"
#include "state/Translations.h"

#include "PresetTestSupport.h"

namespace dorven::test
{
namespace
{
class PresetActionsTest : public PresetFixture
{
protected:
    // Returns the first match in list order, or -1 if the category has no factory preset. Callers
    // pass the result on without checking, so the category has to exist.
    int firstFactoryOf(const juce::String& category)
    {
        for (int i = 0; i < library().getNumEntries(); ++i)
            if (library().getEntry(i).isFactory && library().getEntry(i).category == category)
                return i;
        return -1;
    }

    // The text is kept as a property of the window; without that property the result is an empty
    // string.
    static juce::String message(juce::AlertWindow& w) { return w.getProperties()["message"].toString(); }

    // Returns "none" when no dialog is open, so a failed comparison prints a readable word instead
    // of following a null pointer.
    juce::String dialogTitle() const { return actions->getDialog() != nullptr ? actions->getDialog()->getName() : "none"; }

    // Replaces the proposed name. A dialog with a "name" field must be open.
    void typeName(const juce::String& name) { actions->getDialog()->getTextEditor("name")->setText(name); }
};

TEST_F(PresetActionsTest, StepLoadsTheNeighbourWrapsAroundAndSkipsDamagedFiles)
{
    writeUserPreset("a.dvnpreset", "a");
    // Lies between the two good files in the list, so stepping from either one meets it.
    writeDamagedPreset("b.dvnpreset");
    writeUserPreset("c.dvnpreset", "c");

    struct Case
    {
        const char* current;
        int delta;
        const char* expected;
    };
    const Case cases[] = {
        { "", -1, "user:c.dvnpreset" },                     // no current preset: the last entry
        { "", +1, "factory:init.flat" },                    // ... or the first
        { "user:gone.dvnpreset", +1, "factory:init.flat" }, // an id no longer listed counts as none
        { "user:c.dvnpreset", +1, "factory:init.flat" },    // wraps from the last to the first
        { "factory:init.flat", -1, "user:c.dvnpreset" },    // and back
        { "user:a.dvnpreset", +1, "user:c.dvnpreset" },     // the damaged file between is skipped
        { "user:c.dvnpreset", -1, "user:a.dvnpreset" },
    };
    for (const auto& c : cases)
    {
        // Sets only the starting point, so that every row of the table stands on its own.
        library().setCurrent(c.current, "x");
        const int steps = undo().getNumUndoSteps();
        actions->step(c.delta);
        EXPECT_EQ(library().currentId, c.expected) << c.current << " " << c.delta;
        // One undo step per call, also when the damaged file is passed over: trying it must not
        // leave a step of its own.
        EXPECT_EQ(undo().getNumUndoSteps(), steps + 1) << c.current;
    }
    // Skipping is silent, whereas loading a damaged preset by its index reports an error.
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");

    // A file added on disk since the last refresh is reached.
    getPresetFolder().getChildFile("d.dvnpreset").replaceWithText("<DORVENPreset name=\"d\"/>");
    library().setCurrent("user:c.dvnpreset", "c");
    // The new file was written without telling the library, so step() has to read the folder
    // again. With the old list it would wrap from c to the first factory preset.
    actions->step(+1);
    EXPECT_EQ(library().currentId, "user:d.dvnpreset");
}

TEST_F(PresetActionsTest, LoadTakesOneUndoStepAlsoWhenItFails)
{
    writeUserPreset("good.dvnpreset", "good");
    const int damaged = writeDamagedPreset("damaged.dvnpreset");
    // Looked up once both files exist: "damaged" is listed before "good", so an index taken
    // earlier would point one entry too low.
    const int good = userIndex("good.dvnpreset");
    set("b01_used", 1.0f);
    set("b01_gain", -4.0f);

    ASSERT_TRUE(actions->load(good));
    EXPECT_EQ(undo().getNumUndoSteps(), 1);
    EXPECT_EQ(presetLoads, 1);
    // 6 is the gain in the written preset. One undo brings back the -4 set by hand.
    EXPECT_FLOAT_EQ(value("b01_gain"), 6.0f);
    undo().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), -4.0f);

    const int steps = undo().getNumUndoSteps();
    EXPECT_FALSE(actions->load(damaged));
    // The step is counted although nothing was loaded, while presetLoads stays at 1. Undoing it
    // leaves the gain at -4, so the failed load has not touched the parameters.
    EXPECT_EQ(undo().getNumUndoSteps(), steps + 1);
    EXPECT_EQ(presetLoads, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Could not read preset \"damaged\". The file is damaged or not a DORVEN preset.");
    undo().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), -4.0f);

    messages.clear();
    // An index outside the list is refused with a message instead of being used.
    EXPECT_FALSE(actions->load(-1));
    EXPECT_EQ(messages[0], "Preset index out of range");
}

TEST_F(PresetActionsTest, RevertResetAndPresetFiles)
{
    const int good = writeUserPreset("good.dvnpreset", "good");
    actions->load(good);
    set("b01_gain", 1.0f);
    // Reads the preset again, so the edited gain of 1 returns to 6. This is the second undo step,
    // after the load.
    actions->revert();
    EXPECT_FLOAT_EQ(value("b01_gain"), 6.0f);
    EXPECT_EQ(undo().getNumUndoSteps(), 2);

    // With an empty id there is no preset to go back to, so revert does nothing and adds no step.
    library().setCurrent("", "Pasted");
    actions->revert();
    EXPECT_EQ(undo().getNumUndoSteps(), 2);

    actions->resetToInit();
    EXPECT_EQ(undo().getNumUndoSteps(), 3);
    EXPECT_EQ(library().currentId, "factory:init.flat");
    EXPECT_EQ(value("b01_used"), 0.0f);

    // From here the undo count runs 3, 3, 4, 5: an empty choice adds nothing, a good file adds
    // one, and so does a file that does not exist, although that one only yields a message.
    const int loads = presetLoads;
    actions->loadChosenFile(juce::File());  // the chooser closed without a file
    EXPECT_EQ(undo().getNumUndoSteps(), 3);
    actions->loadChosenFile(getPresetFolder().getChildFile("good.dvnpreset"));
    EXPECT_EQ(undo().getNumUndoSteps(), 4);
    // A file chosen from inside the preset folder is recognised as the listed user preset and gets
    // its id.
    EXPECT_EQ(library().currentId, "user:good.dvnpreset");
    EXPECT_EQ(presetLoads, loads + 1);
    actions->loadChosenFile(getPresetFolder().getChildFile("missing.dvnpreset"));
    EXPECT_EQ(undo().getNumUndoSteps(), 5);
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared, as the path behind it depends on where the folder is.
    EXPECT_TRUE(messages[0].startsWith("Preset file not found: ")) << messages[0];
}

TEST_F(PresetActionsTest, SaveOverwritesOnlyAnIntactUserPreset)
{
    writeUserPreset("mine.dvnpreset", "mine", "Drums", "kick and snare");
    const int damaged = writeDamagedPreset("broken.dvnpreset");
    const int user = userIndex("mine.dvnpreset");
    const int factory = firstFactoryOf("Vocals");

    struct Case
    {
        const char* what;
        juce::String id;
    };
    // The three cases in which there is nothing to overwrite: no current preset, one that belongs
    // to the factory set, and a user file that cannot be read.
    const Case opensTheDialog[] = { { "no listed preset", "" },
                                    { "factory", library().getEntry(factory).id },
                                    { "damaged", library().getEntry(damaged).id } };
    for (const auto& c : opensTheDialog)
    {
        library().setCurrent(c.id, "x");
        actions->save();
        EXPECT_EQ(dialogTitle(), "Save preset") << c.what;
        // Cancelled each time, so the checks after the loop can show that neither a new file nor a
        // change to the damaged one came from save() itself.
        actions->finishDialog(0);
    }
    EXPECT_EQ(getPresetFolder().getNumberOfChildFiles(juce::File::findFiles), 2);
    EXPECT_EQ(getPresetFolder().getChildFile("broken.dvnpreset").loadFileAsString(), "this is <not a preset");

    actions->load(user);
    set("b01_gain", 3.0f);
    // Makes sure that the edit counts as a change; otherwise the cleared flag after saving would
    // prove nothing.
    ASSERT_TRUE(library().isModified());
    const int changes = listChanges;
    actions->save();
    EXPECT_EQ(actions->getDialog(), nullptr);
    EXPECT_FALSE(library().isModified());
    EXPECT_EQ(listChanges, changes + 1);
    // Read back from disk: the gain is the new one, while category and description, which save()
    // did not ask for, are carried over from the old file.
    const auto saved = juce::parseXML(getPresetFolder().getChildFile("mine.dvnpreset"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getStringAttribute("category"), "Drums");
    EXPECT_EQ(saved->getStringAttribute("description"), "kick and snare");
    EXPECT_FLOAT_EQ((float) saved->getChildByName("Band")->getDoubleAttribute("gain"), 3.0f);
}

TEST_F(PresetActionsTest, SaveDialogProposesNameCategoryAndDescription)
{
    const int factory = firstFactoryOf("Vocals");
    writeUserPreset("mine.dvnpreset", "mine", "Drums", "kick and snare");
    // Its category is not one that the dialog offers, so the proposal falls back to "User" while
    // name and description are kept.
    const int odd = writeUserPreset("odd.dvnpreset", "odd", "Karaoke", "own category");
    const int user = userIndex("mine.dvnpreset");
    const int init = library().indexOfId("factory:init.flat");

    struct Case
    {
        int index;
        juce::String name, category, description;
    };
    // The init preset gets a neutral name, a factory preset passes on its name and category but no
    // description, and a user preset passes on all three.
    const Case cases[] = {
        { init, "My Preset", "User", "" },
        { factory, library().getEntry(factory).name, "Vocals", "" },
        { user, "mine", "Drums", "kick and snare" },
        { odd, "odd", "User", "own category" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(actions->load(c.index));
        actions->saveAs();
        auto* dialog = actions->getDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTextEditorContents("name"), c.name);
        EXPECT_EQ(dialog->getComboBoxComponent("category")->getText(), c.category) << c.name;
        EXPECT_EQ(dialog->getTextEditorContents("description"), c.description) << c.name;
        EXPECT_TRUE(message(*dialog).endsWith(getPresetFolder().getFullPathName()));
        actions->finishDialog(0);
    }
    // The category list: "User", then every category but "Init".
    actions->saveAs();
    auto* box = actions->getDialog()->getComboBoxComponent("category");
    // "User" takes the place of "Init", so the number of items equals the number of categories.
    EXPECT_EQ(box->getNumItems(), getPresetCategories().size());
    EXPECT_EQ(box->getItemText(0), "User");
    EXPECT_EQ(box->getItemText(1), "Vocals");
}

TEST_F(PresetActionsTest, SaveDialogSavesChecksTheNameAndAsksBeforeReplacing)
{
    actions->saveAs();
    // The outer spaces are there to be trimmed: the file is called "Lead Vox" and the description
    // is stored as "bright".
    typeName("  Lead Vox  ");
    actions->getDialog()->getComboBoxComponent("category")->setSelectedItemIndex(1);
    actions->getDialog()->getTextEditor("description")->setText(" bright ");
    ASSERT_TRUE(actions->finishDialog(1));
    const auto file = getPresetFolder().getChildFile("Lead Vox.dvnpreset");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(library().currentId, "user:Lead Vox.dvnpreset");
    EXPECT_EQ(juce::parseXML(file)->getStringAttribute("category"), "Vocals");
    EXPECT_EQ(juce::parseXML(file)->getStringAttribute("description"), "bright");
    EXPECT_EQ(listChanges, 1);

    // A rejected name closes the dialog with the library's message and changes nothing.
    actions->saveAs();
    // Only spaces, so nothing is left after trimming and the name counts as empty.
    typeName("   ");
    actions->finishDialog(1);
    EXPECT_EQ(messages, juce::StringArray { "Please enter a preset name." });
    EXPECT_EQ(listChanges, 1);

    // An existing name is asked about once the save dialog is gone.
    set("b01_used", 1.0f);
    set("b01_gain", 9.0f);
    actions->saveAs();
    typeName("Lead Vox");
    actions->getDialog()->getTextEditor("description")->setText("second take");
    // The name is taken, so this saves nothing yet: it closes the save dialog and posts the
    // question, and no dialog is open until the messages have run.
    actions->finishDialog(1);
    EXPECT_EQ(actions->getDialog(), nullptr);
    runMessages();
    ASSERT_EQ(dialogTitle(), "Replace preset?");
    EXPECT_EQ(message(*actions->getDialog()), "A user preset called \"Lead Vox\" already exists. Replace it?");
    // Answering no keeps the old file and leaves the list count at 1.
    actions->finishDialog(0);
    EXPECT_EQ(juce::parseXML(file)->getStringAttribute("description"), "bright");
    EXPECT_EQ(listChanges, 1);

    actions->saveAs();
    typeName("Lead Vox");
    actions->getDialog()->getTextEditor("description")->setText("second take");
    actions->finishDialog(1);
    runMessages();
    // The first accept ended the save dialog, this one answers the question; only now is the file
    // written.
    actions->finishDialog(1);
    EXPECT_EQ(juce::parseXML(file)->getStringAttribute("description"), "second take");
    EXPECT_EQ(listChanges, 2);
    EXPECT_EQ(undo().getNumUndoSteps(), 0);  // saving never takes an undo step
}

TEST_F(PresetActionsTest, CancelledDialogsDoNothingAndANewDialogCancelsTheOpenOne)
{
    const int user = writeUserPreset("mine.dvnpreset", "mine");

    actions->saveAs();
    typeName("Never saved");
    // Taken while the save dialog is open, so it belongs to that dialog and not to whichever is
    // open when it is called.
    auto staleSaveResult = actions->makeDialogCallback();
    actions->rename(user);
    EXPECT_EQ(dialogTitle(), "Rename preset");
    EXPECT_EQ(actions->getDialog()->getTextEditorContents("name"), "mine");
    staleSaveResult(1);  // the replaced dialog's late result is ignored
    // Also lets the closed dialog's own late events arrive; they must not end the rename dialog.
    runMessages();
    EXPECT_EQ(dialogTitle(), "Rename preset");
    EXPECT_FALSE(getPresetFolder().getChildFile("Never saved.dvnpreset").exists());

    actions->finishDialog(0);
    actions->remove(user);
    EXPECT_EQ(dialogTitle(), "Delete preset?");
    actions->finishDialog(0);
    runMessages();

    EXPECT_TRUE(getPresetFolder().getChildFile("mine.dvnpreset").existsAsFile());
    EXPECT_EQ(undo().getNumUndoSteps(), 0);
    EXPECT_EQ(listChanges, 0);
    EXPECT_TRUE(messages.isEmpty());

    // Factory presets are neither renamed nor deleted.
    actions->rename(0);
    actions->remove(0);
    actions->rename(100000);
    EXPECT_EQ(actions->getDialog(), nullptr);
}

TEST_F(PresetActionsTest, RenameGoesThroughTheLibrary)
{
    const int user = writeUserPreset("mine.dvnpreset", "mine");
    writeUserPreset("taken.dvnpreset", "taken");

    actions->rename(user);
    typeName("taken");
    actions->finishDialog(1);
    EXPECT_EQ(messages, juce::StringArray { "A user preset called \"taken\" already exists." });
    // The list is reported as changed even though the rename was refused, unlike a rejected name
    // in the save dialog.
    EXPECT_EQ(listChanges, 1);

    // The index is looked up by id again, as the refused attempt may have rebuilt the list.
    actions->rename(library().indexOfId("user:mine.dvnpreset"));
    typeName(" renamed ");
    actions->finishDialog(1);
    EXPECT_TRUE(getPresetFolder().getChildFile("renamed.dvnpreset").existsAsFile());
    EXPECT_FALSE(getPresetFolder().getChildFile("mine.dvnpreset").exists());
    EXPECT_EQ(listChanges, 2);
}

TEST_F(PresetActionsTest, DeleteMovesToTheTrashOrKeepsTheFileAndSaysSo)
{
    const int user = writeUserPreset("mine.dvnpreset", "mine");
    actions->load(user);

    // The file goes to the desktop's Trash, in every language (not a Recycle Bin).
    const std::pair<const char*, const char*> questions[] = { { "es", "\"mine\" se moverá a la papelera." },
                                                              { "ru", "«mine» будет перемещён в корзину." },
                                                              { "en", "\"mine\" will be moved to the Trash." } };
    for (const auto& [language, question] : questions)
    {
        // English comes last: its question stays open to be accepted after the loop, and the
        // titles and messages compared later are English.
        i18n::setLanguage(language, false);
        actions->remove(user);
        EXPECT_EQ(message(*actions->getDialog()), juce::String::fromUTF8(question)) << language;
        if (juce::String(language) != "en")
            actions->finishDialog(0);
    }
    actions->finishDialog(1);
    EXPECT_FALSE(getPresetFolder().getChildFile("mine.dvnpreset").exists());
    EXPECT_TRUE(juce::File("~/.local/share/Trash/files/mine.dvnpreset").existsAsFile());
    // Deleting the current preset leaves no current one, so a later save cannot bring the file
    // back unasked.
    EXPECT_EQ(library().currentId, "");
    EXPECT_EQ(listChanges, 1);
    actions->save();  // the deleted preset is no longer current: save asks for a name
    EXPECT_EQ(dialogTitle(), "Save preset");
    actions->finishDialog(0);

    clearUserFolders();
    const int kept = writeUserPreset("kept.dvnpreset", "kept");
    breakTheTrash();
    actions->remove(kept);
    actions->finishDialog(1);
    // If the Trash does not take the file, it is not deleted for good: it stays on disk and in the
    // list, and the user is told.
    EXPECT_TRUE(getPresetFolder().getChildFile("kept.dvnpreset").existsAsFile());
    EXPECT_GE(library().indexOfId("user:kept.dvnpreset"), 0);
    EXPECT_EQ(messages, juce::StringArray { "The preset could not be moved to the Trash." });
    EXPECT_EQ(listChanges, 2);
}

TEST_F(PresetActionsTest, DuplicateAndFavourites)
{
    const int factory = firstFactoryOf("Vocals");
    const auto name = library().getEntry(factory).name;
    const auto current = library().currentId;

    // The copy gets the name with " Copy" added and is written to the user's folder. It does not
    // become the current preset.
    actions->duplicate(factory);
    EXPECT_TRUE(getPresetFolder().getChildFile(name + " Copy.dvnpreset").existsAsFile());
    EXPECT_EQ(library().currentId, current);
    EXPECT_EQ(listChanges, 1);
    actions->duplicate(-1);
    EXPECT_EQ(messages, juce::StringArray { "Preset index out of range" });
    // A failed duplicate still reports a list change. The two toggles below bring the count to 4,
    // and the toggle with index -1 adds neither a count nor a message.
    EXPECT_EQ(listChanges, 2);

    const auto id = library().getEntry(factory).id;
    actions->toggleFavorite(factory);
    EXPECT_TRUE(library().isFavorite(id));
    actions->toggleFavorite(factory);
    EXPECT_FALSE(library().isFavorite(id));
    actions->toggleFavorite(-1);
    EXPECT_EQ(listChanges, 4);
}

// A favourite carried along by a rename, or dropped by a delete, whose list cannot be written (a
// folder stands where the file goes): the rename or delete stands, and the message says so.
TEST_F(PresetActionsTest, AFavouriteThatARenameOrDeleteCannotWriteIsTold)
{
    actions->toggleFavorite(writeUserPreset("mine.dvnpreset", "mine"));
    const auto favourites = library().getFavoritesFile();
    favourites.deleteFile();
    favourites.createDirectory();
    // With something inside, the folder cannot be removed or replaced like an empty one, so
    // writing the list must fail.
    favourites.getChildFile("in the way").replaceWithText("x");
    const juce::String told = "Could not save the favorites to " + favourites.getFullPathName()
                              + ". They are kept until DORVEN closes.";

    actions->rename(userIndex("mine.dvnpreset"));
    typeName("yours");
    actions->finishDialog(1);
    // The favourite has moved to the new id in memory although the file could not be written.
    EXPECT_TRUE(library().isFavorite("user:yours.dvnpreset"));
    actions->remove(userIndex("yours.dvnpreset"));
    actions->finishDialog(1);
    EXPECT_LT(userIndex("yours.dvnpreset"), 0);
    EXPECT_FALSE(library().isFavorite("user:yours.dvnpreset"));
    // One message from the rename and one from the delete, both with the same text.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], told);
    EXPECT_EQ(messages[1], told);
}

// Whatever arrives after the commands are gone (a dialog's result, a menu pick, the chooser's
// file, the posted replace question) finds the alive flag expired and touches nothing.
TEST_F(PresetActionsTest, CallbacksArrivingAfterTheEditorClosedDoNothing)
{
    const int user = writeUserPreset("mine.dvnpreset", "mine");
    const auto file = getPresetFolder().getChildFile("mine.dvnpreset");

    actions->saveAs();
    typeName("After close");
    // All four callbacks are made while the commands still exist, as the dialogs, menus and
    // chooser would hold them.
    auto dialogResult = actions->makeDialogCallback();
    auto optionsPick = actions->makeOptionsMenuCallback();
    auto presetPick = actions->makePresetMenuCallback(user);
    auto chosenFile = actions->makeChooserCallback();
    // A SafePointer turns null when its component is deleted, so the window can be checked without
    // keeping it alive.
    juce::Component::SafePointer<juce::AlertWindow> window(actions->getDialog());

    actions.reset();
    EXPECT_EQ(window.getComponent(), nullptr);  // the open dialog went with its owner

    dialogResult(1);
    optionsPick(12);  // "Save current settings as default"
    presetPick(5);    // "Delete..."
    chosenFile(file);
    runMessages();    // the dialog's own modal callback arrives now

    // Each of the calls would have left a trace: a new file, a default preset, a deleted file, or
    // "mine" as the current preset.
    EXPECT_FALSE(getPresetFolder().getChildFile("After close.dvnpreset").exists());
    EXPECT_FALSE(hasDefaultPreset());
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(library().currentId, "factory:init.flat");
    EXPECT_EQ(undo().getNumUndoSteps(), 0);
    EXPECT_EQ(listChanges + presetLoads, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresetActionsTest, TheReplaceQuestionIsNotAskedAfterTheEditorClosed)
{
    writeUserPreset("mine.dvnpreset", "mine");
    actions->saveAs();
    typeName("mine");
    actions->finishDialog(1);  // posts the question
    // Destroyed between posting and delivery, so the question finds its owner gone when the
    // messages run.
    actions.reset();
    runMessages();
    EXPECT_EQ(listChanges, 0);
    // A gain of 6 is what the preset was written with, so finding it shows that the file was not
    // replaced unasked.
    EXPECT_TRUE(getPresetFolder().getChildFile("mine.dvnpreset").loadFileAsString().contains("gain=\"6\""));
}
} // namespace
} // namespace dorven::test
