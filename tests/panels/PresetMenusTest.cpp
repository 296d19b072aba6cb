/*
 * Tests the preset menus without showing them: a menu is built, its items are copied out and
 * compared, and a chosen id is passed straight to the handler or callback that would receive it.
 * Fixed options have small ids, while a preset in the options menu has 1000 plus its library
 * index. Effects are read from the library, the undo history and the fixture's clipboard, messages
 * and started lists. Callbacks are made before the library changes, because they must remember
 * which presets the menu showed. The last test starts a real process instead of recording the
 * launch.
 */
#include "panels/PresetActions.h"

#include "PresetTestSupport.h"

#include <unistd.h>

namespace dorven::test
{
namespace
{
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;
    std::shared_ptr<juce::PopupMenu> subMenu;  // a copy, so it outlives the menu it came from
};

// Lists one level of the menu, since the iterator does not enter submenus by default. Separators
// are dropped, and submenus are kept as copies for a further call.
std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            items.push_back({ item.itemID, item.text, item.isEnabled, item.isTicked,
                             item.subMenu != nullptr ? std::make_shared<juce::PopupMenu>(*item.subMenu) : nullptr });
    }
    return items;
}

// Entries that open a submenu are passed over, as they are not choices. The result points into the
// given vector, so that vector must stay alive and unchanged while the pointer is used.
const Item* findItem(const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id && item.subMenu == nullptr)
            return &item;
    return nullptr;
}

class PresetMenusTest : public PresetFixture
{
protected:
    std::vector<Item> options() { return itemsOf(actions->buildOptionsMenu()); }

    // The category groups of a newly built menu, in menu order. Call it again after a change to
    // the library, because earlier copies keep their old ticks and counts.
    std::vector<Item> submenus()
    {
        std::vector<Item> subs;
        for (const auto& item : options())
            if (item.subMenu != nullptr)
                subs.push_back(item);
        return subs;
    }

    // Builds the menu anew, so the answer reflects the state at this moment. An id that is not in
    // the menu also gives false.
    bool enabled(int id)
    {
        // Kept in a named variable because findItem returns a pointer into it.
        const auto items = options();
        const auto* item = findItem(items, id);
        return item != nullptr && item->enabled;
    }
};

TEST_F(PresetMenusTest, OptionsMenuFixedItems)
{
    // Compared as a sequence, so the order of the items is checked along with their ids and texts.
    const std::vector<std::pair<int, juce::String>> expected {
        { 1, "Save as new preset..." },
        { 2, "Save" },
        { 3, "Revert to saved preset" },
        { 4, "Reset to Init" },
        { 5, "Load preset file..." },
        { 6, "Open user preset folder" },
        { 10, "Copy all settings" },
        { 11, "Paste all settings" },
        { 12, "Save current settings as default for new instances" },
        { 13, "Clear default (new instances start flat)" },
    };
    std::vector<std::pair<int, juce::String>> fixed;
    for (const auto& item : options())
        if (item.subMenu == nullptr)
        {
            fixed.push_back({ item.id, item.text });
            EXPECT_FALSE(item.ticked) << item.id;
        }
    EXPECT_EQ(fixed, expected);
}

TEST_F(PresetMenusTest, OptionsMenuEnabledStates)
{
    writeUserPreset("mine.dvnpreset", "mine");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool save, revert, paste, clearDefault;
    };
    // The cases run in order and each builds on the state left by the one before. The third
    // changes the preset loaded by the second, and the last still has the settings that the sixth
    // put on the clipboard, so paste stays enabled. Save needs a changed user preset; revert needs
    // a changed preset of either kind. With an empty current id there is nothing to save over or
    // go back to, so both stay off.
    const Case cases[] = {
        { "fresh", [] {}, false, false, false, false },
        { "user preset, clean", [&] { actions->load(userIndex("mine.dvnpreset")); }, false, false, false, false },
        { "user preset, changed", [&] { set("b01_gain", 2.0f); }, true, true, false, false },
        { "factory preset, changed", [&] { actions->load(1); set("outputGain", 5.5f); }, false, true, false, false },
        { "pasted settings, changed", [&] { library().setCurrent("", "x"); set("outputGain", -5.5f); }, false, false, false, false },
        { "settings on the clipboard", [&] { clipboard = "text <DORVENPreset name=\"x\"/>"; }, false, false, true, false },
        { "a default exists", [&] { actions->handleOptionsMenuResult(12); }, false, false, true, true },
    };
    for (const auto& c : cases)
    {
        c.arrange();
        EXPECT_EQ(enabled(2), c.save) << c.what;
        EXPECT_EQ(enabled(3), c.revert) << c.what;
        EXPECT_EQ(enabled(11), c.paste) << c.what;
        EXPECT_EQ(enabled(13), c.clearDefault) << c.what;
        // These items do not depend on the current preset, the clipboard or a stored default, so
        // they must be enabled in each case.
        EXPECT_TRUE(enabled(1) && enabled(4) && enabled(5) && enabled(6) && enabled(10) && enabled(12)) << c.what;
    }
}

TEST_F(PresetMenusTest, OptionsMenuListsPresetsByCategoryWithTheCurrentTicked)
{
    auto subs = submenus();
    ASSERT_FALSE(subs.empty());
    // The expected count comes from the library, so adding a factory preset to the category does
    // not break the test.
    int inits = 0;
    for (int i = 0; i < factoryCount(); ++i)
        inits += library().getEntry(i).category == "Init" ? 1 : 0;
    EXPECT_EQ(subs.front().text, "Init  (" + juce::String(inits) + ")");
    EXPECT_TRUE(subs.front().ticked);  // "Init" is current
    for (const auto& sub : subs)
        EXPECT_FALSE(sub.text.startsWith("User Presets"));

    int listed = 0;
    for (const auto& sub : subs)
        for (const auto& item : itemsOf(*sub.subMenu))
        {
            // Undoes the numbering of the menu: id 1000 is library entry 0, id 1003 is entry 3.
            const auto entry = library().getEntry(item.id - 1000);
            EXPECT_EQ(item.text, entry.name);
            EXPECT_TRUE(entry.isFactory);
            EXPECT_TRUE(sub.text.startsWith(entry.category + "  ("));
            ++listed;
        }
    // Together with the checks in the loop this shows that no factory preset is left out of the
    // groups.
    EXPECT_EQ(listed, factoryCount());

    // User presets form the last group, whatever their own category; a damaged one is greyed out.
    writeUserPreset("mine.dvnpreset", "mine", "Vocals");
    writeDamagedPreset("broken.dvnpreset");
    actions->load(userIndex("mine.dvnpreset"));
    // The menu is built again, because the groups read earlier show neither the new files nor the
    // new current preset.
    subs = submenus();
    // The damaged preset counts too, although it cannot be chosen.
    EXPECT_EQ(subs.back().text, "User Presets  (2)");
    EXPECT_TRUE(subs.back().ticked);
    EXPECT_FALSE(subs.front().ticked);
    const auto users = itemsOf(*subs.back().subMenu);
    // An assertion that stops the test, since the lines below index both elements.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].id, 1000 + userIndex("broken.dvnpreset"));
    EXPECT_FALSE(users[0].enabled);
    EXPECT_EQ(users[1].text, "mine");
    EXPECT_TRUE(users[1].enabled && users[1].ticked);

    // After pasting settings nothing is current, so nothing is ticked.
    clipboard = library().copySettings();
    // Pasting empties the current id even though these are the very settings of the preset just
    // loaded.
    actions->handleOptionsMenuResult(11);
    for (const auto& sub : submenus())
    {
        EXPECT_FALSE(sub.ticked) << sub.text;
        for (const auto& item : itemsOf(*sub.subMenu))
            EXPECT_FALSE(item.ticked) << item.text;
    }
}

TEST_F(PresetMenusTest, PresetMenuItemsByKindOfEntry)
{
    writeUserPreset("mine.dvnpreset", "mine");
    writeDamagedPreset("broken.dvnpreset");
    library().setFavorite(library().getEntry(userIndex("mine.dvnpreset")), true);

    struct Case
    {
        int index;
        std::vector<std::pair<juce::String, bool>> items;  // text, enabled (after the section header)
    };
    // The indices are looked up after both files are written, because a new file can shift the
    // entries behind it. A factory preset can be loaded, marked and duplicated but not renamed or
    // deleted. A damaged one can still be deleted or shown in its folder, but not loaded,
    // duplicated or renamed.
    const Case cases[] = {
        { 0,
          { { "Load", true }, { "Add to favorites", true }, { "Duplicate to user library", true }, { "Rename...", false },
            { "Delete...", false } } },
        { userIndex("mine.dvnpreset"),
          { { "Load", true }, { "Remove from favorites", true }, { "Duplicate", true }, { "Rename...", true },
            { "Delete...", true }, { "Show in folder", true } } },
        { userIndex("broken.dvnpreset"),
          { { "Load", false }, { "Add to favorites", true }, { "Duplicate", false }, { "Rename...", false },
            { "Delete...", true }, { "Show in folder", true } } },
    };
    for (const auto& c : cases)
    {
        const auto menu = actions->buildPresetMenu(c.index);
        std::vector<std::pair<juce::String, bool>> items;
        juce::String header;
        int id = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            if (it.getItem().isSectionHeader)
                header = it.getItem().text;
            else
            {
                items.push_back({ it.getItem().text, it.getItem().isEnabled });
                // Ids count up from 1 in menu order, which is what lets other tests pick an action
                // by number, such as 2 for the favorite item.
                EXPECT_EQ(it.getItem().itemID, ++id);
            }
        }
        EXPECT_EQ(header, library().getEntry(c.index).name);
        EXPECT_EQ(items, c.items) << c.index;
    }
    // An index outside the library gives an empty menu, without even a header.
    EXPECT_EQ(actions->buildPresetMenu(-1).getNumItems(), 0);
}

// The folder changes on disk while the options menu is open, and the list is read again (the
// preset strip steps, the sidebar shows): the pick loads the preset the menu showed, or nothing
// once it is gone.
TEST_F(PresetMenusTest, APickAfterTheListWasReadAgainLoadsThePresetShown)
{
    writeUserPreset("c.dvnpreset", "c");
    const int shown = userIndex("c.dvnpreset");
    // Made now, so it holds the list as the menu shows it at this point.
    auto pick = actions->makeOptionsMenuCallback();
    writeUserPreset("a.dvnpreset", "a"); // listed before it
    // Confirms that the index has really moved. Otherwise the pick below would succeed even if it
    // simply used the number.
    ASSERT_NE(userIndex("c.dvnpreset"), shown);
    pick(1000 + shown);
    EXPECT_EQ(library().currentId, "user:c.dvnpreset");

    getPresetFolder().getChildFile("c.dvnpreset").deleteFile();
    library().refresh();
    // Clears the current preset, so a load caused by the next pick would be visible.
    library().setCurrent("", "x");
    pick(1000 + shown);
    EXPECT_EQ(library().currentId, "");
    // A vanished preset is passed over silently here, unlike Load in the single-preset menu, which
    // reports a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresetMenusTest, OptionsMenuResults)
{
    writeUserPreset("mine.dvnpreset", "mine");
    // JUCE reports 0 when a menu is closed without a choice, so nothing may change and no undo
    // step may appear.
    actions->handleOptionsMenuResult(0);
    EXPECT_EQ(undo().getNumUndoSteps(), 0);

    actions->handleOptionsMenuResult(1000 + userIndex("mine.dvnpreset"));
    EXPECT_EQ(library().currentId, "user:mine.dvnpreset");

    set("b01_gain", -3.0f);
    // Copied while the gain is -3. The revert then returns it to the 6 stored in the file, so the
    // -3 seen after the paste can have come only from the clipboard.
    actions->handleOptionsMenuResult(10);
    EXPECT_TRUE(clipboard.contains("<DORVENPreset"));
    actions->handleOptionsMenuResult(3);  // revert
    EXPECT_FLOAT_EQ(value("b01_gain"), 6.0f);

    const int steps = undo().getNumUndoSteps();
    actions->handleOptionsMenuResult(11);  // paste the copied settings
    EXPECT_FLOAT_EQ(value("b01_gain"), -3.0f);
    EXPECT_EQ(library().currentId, "");
    // A paste is a single undo step, however many parameters it changes.
    EXPECT_EQ(undo().getNumUndoSteps(), steps + 1);

    clipboard = "no settings here";
    actions->handleOptionsMenuResult(11);
    EXPECT_EQ(messages, juce::StringArray { "The clipboard does not contain DORVEN settings" });
    EXPECT_EQ(undo().getNumUndoSteps(), steps + 2);

    actions->handleOptionsMenuResult(4);
    EXPECT_EQ(library().currentId, "factory:init.flat");
    actions->handleOptionsMenuResult(1);
    ASSERT_NE(actions->getDialog(), nullptr);
    EXPECT_EQ(actions->getDialog()->getName(), "Save preset");
    actions->finishDialog(0);
    // An id that belongs to no item is ignored: the single message is still the one from the
    // clipboard.
    actions->handleOptionsMenuResult(99);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PresetMenusTest, DefaultPresetIsSavedAndClearedOrKeptWhenTheTrashFails)
{
    actions->handleOptionsMenuResult(12);
    ASSERT_TRUE(hasDefaultPreset());
    actions->handleOptionsMenuResult(13);
    EXPECT_FALSE(hasDefaultPreset());
    EXPECT_TRUE(messages.isEmpty());

    actions->handleOptionsMenuResult(12);
    breakTheTrash();
    // If the move to the Trash fails, the default must stay in place and the user must be told.
    actions->handleOptionsMenuResult(13);
    EXPECT_TRUE(hasDefaultPreset());
    EXPECT_EQ(messages, juce::StringArray { "The default preset could not be moved to the Trash." });
    EXPECT_TRUE(enabled(13));  // still offered: the default is still there
}

TEST_F(PresetMenusTest, PresetMenuResultsFollowTheIdAndFindAGonePresetGone)
{
    writeUserPreset("a.dvnpreset", "a");
    writeUserPreset("mine.dvnpreset", "mine");
    // The callback is bound to the preset's id, not to the index given here, which is out of date
    // as soon as "a" disappears.
    const auto pick = actions->makePresetMenuCallback(userIndex("mine.dvnpreset"));

    // Another preset sorted before it disappears: the kept id still finds the right entry.
    getPresetFolder().getChildFile("a.dvnpreset").deleteFile();
    library().refresh();
    pick(2);
    EXPECT_TRUE(library().isFavorite("user:mine.dvnpreset"));
    pick(6);
    // The fixture records a launch as the program, a bar and the argument, in place of starting
    // it.
    EXPECT_EQ(started, juce::StringArray { "xdg-open|" + getPresetFolder().getFullPathName() });

    getPresetFolder().getChildFile("mine.dvnpreset").deleteFile();
    library().refresh();
    // Rename and delete would each open a dialog, but with the preset gone neither has anything to
    // ask about.
    pick(4);
    pick(5);
    EXPECT_EQ(actions->getDialog(), nullptr);
    pick(1);
    EXPECT_EQ(messages, juce::StringArray { "Preset index out of range" });
}

TEST_F(PresetMenusTest, PresetFolderIsCreatedAndHandedOverAsOneArgument)
{
    // Spaces, quotes, backticks and a command substitution would each change the argument if a
    // shell were to read it.
    library().presetFolder = juce::File("~").getChildFile("odd $(touch marker) `id` 'q' \"d\" ; folder");
    actions->handleOptionsMenuResult(6);
    EXPECT_TRUE(library().presetFolder.isDirectory());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], "xdg-open|" + library().presetFolder.getFullPathName());
}

// The real launcher, with an xdg-open of our own on the PATH that writes down what it was given:
// the folder's name reaches it unchanged and its shell syntax never runs.
TEST_F(PresetMenusTest, AFolderNamedWithShellSyntaxIsOpenedNotRun)
{
    const auto work = juce::File("~").getChildFile("launch");
    const auto bin = work.getChildFile("bin");
    const auto record = work.getChildFile("record.txt");
    bin.createDirectory();
    const auto fake = bin.getChildFile("xdg-open");
    // Written aside and renamed: the record appears whole or not at all.
    const auto partial = work.getChildFile("record.part");
    // The line ending is given explicitly because JUCE writes CR LF by default, and a carriage
    // return after /bin/sh would keep the script from starting.
    fake.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > '" + partial.getFullPathName() + "' && mv '"
                             + partial.getFullPathName() + "' '" + record.getFullPathName() + "'\n",
                         false, false, "\n");
    fake.setExecutePermission(true);

    // PATH is searched from left to right, so putting our folder in front makes its xdg-open the
    // one that is found.
    const auto oldPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
    ::setenv("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    const auto oldDirectory = juce::File::getCurrentWorkingDirectory();
    // If the folder's name were run as a command, touch would create its file in the current
    // directory, so that is set to a place the test can inspect.
    work.setAsCurrentWorkingDirectory();

    auto real = std::make_unique<PresetActions>(*processor, nullptr);
    library().presetFolder = work.getChildFile("$(touch marker)");
    real->openPresetFolder();
    // The launched program is a separate process and may finish after openPresetFolder returns, so
    // the record is polled for.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0; // generous: the machine may be loaded
    while (! record.existsAsFile() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep(10);

    // Directory and PATH belong to the whole process, so both are put back before the checks and
    // later tests do not inherit them.
    oldDirectory.setAsCurrentWorkingDirectory();
    ::setenv("PATH", oldPath.toRawUTF8(), 1);

    // If the wait ran out there is no record, the text read is empty and this check fails.
    EXPECT_EQ(record.loadFileAsString(), library().presetFolder.getFullPathName());
    EXPECT_FALSE(work.getChildFile("marker").exists());
    EXPECT_FALSE(juce::File("~/marker").exists());
}
} // namespace
} // namespace dorven::test
