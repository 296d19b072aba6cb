/*
 * Checks the settings menu and the card menu by building them from plain state, with no menu shown
 * on screen. The menus are flattened either into a map from item id to text, tick and enabled
 * flag, or into a list of top-level texts, and the tests compare these with what is expected. Ids
 * found in the settings menu are also passed to the decoder, so that each label and the command
 * behind it are held together. The language is global state shared by the tests, so the fixture
 * sets it back to English after each one.
 */
#include "editor/EditorMenus.h"
#include "editor/theme/Palette.h"
#include "state/Translations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dorven::menus;

namespace
{
struct Item
{
    juce::String text;
    bool ticked = false;
    bool enabled = true;
};

// Every item with an id, submenus included, by id.
std::map<int, Item> itemsOf(const juce::PopupMenu& menu)
{
    std::map<int, Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Separators, section headers and the parents of submenus carry id 0 and are left out.
        if (item.itemID != 0)
        {
            // Checked before the write below, which would replace the first item and hide the
            // clash.
            EXPECT_EQ(items.count(item.itemID), 0u) << "id used twice: " << item.itemID;
            items[item.itemID] = { item.text, item.isTicked, item.isEnabled };
        }
    }
    return items;
}

// Does not enter submenus, so a submenu appears only as its title; a separator becomes "-".
juce::StringArray topLevelTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        texts.add(it.getItem().isSeparator ? "-" : it.getItem().text);
    return texts;
}

// 962 is the Medium height with the bar; without it the same preset is 900 high. Fields not set
// here keep the defaults of SettingsState, which the tick test relies on for the 100 % scale.
SettingsState defaultState()
{
    SettingsState s;
    s.languageCode = "en";
    s.skinId = "classic";
    s.editorSize = { 1440, 962 };
    s.hasBar = true;
    return s;
}

class EditorMenus : public ::testing::Test
{
protected:
    void TearDown() override { dorven::i18n::setLanguage("en", false); }
};
} // namespace

TEST_F(EditorMenus, EveryItemDecodesToWhatItSays)
{
    const auto& skins = dorven::theme::skins();
    const auto& languages = dorven::i18n::getLanguages();
    const auto items = itemsOf(buildSettingsMenu(defaultState()));
    // Six single commands, four window sizes and eight scales, then one item for each skin and
    // language.
    EXPECT_EQ(items.size(), 6u + 4u + 8u + skins.size() + languages.size());

    std::set<std::pair<int, int>> seen;
    for (const auto& [id, item] : items)
    {
        const auto choice = decodeSettingsResult(id, (int) skins.size(), (int) languages.size());
        // Stops the test here, before the value of an undecoded id could be used as an index
        // below.
        ASSERT_NE(choice.command, Command::none) << id << " " << item.text;
        // The ids are already unique as map keys; this catches two different ids that decode to
        // the same command and value.
        EXPECT_TRUE(seen.insert({ (int) choice.command, choice.value }).second) << "two items do one thing: " << id;
        // The value means something else for each command: a percentage for a scale, an index into
        // the list for a skin or language.
        switch (choice.command)
        {
            case Command::uiScale: EXPECT_EQ(item.text, juce::String(choice.value) + " %"); break;
            case Command::skin: EXPECT_EQ(item.text, skins[(size_t) choice.value].name); break;
            case Command::language: EXPECT_EQ(item.text, languages[(size_t) choice.value].name); break;
            case Command::windowSize: EXPECT_TRUE(item.text.contains(" x ")) << item.text; break;
            case Command::help: EXPECT_EQ(item.text, "Mouse and keyboard help..."); break;
            case Command::about: EXPECT_EQ(item.text, "About DORVEN"); break;
            case Command::fullScreen: EXPECT_EQ(item.text, "Full screen  (F11)"); break;
            case Command::presetBrowser: EXPECT_EQ(item.text, "Show preset browser"); break;
            case Command::dynamicCard: EXPECT_EQ(item.text, "Show Dynamic EQ panel"); break;
            case Command::resetLayout: EXPECT_EQ(item.text, "Reset panel layout"); break;
            case Command::none: break;
        }
    }

    // The 200 % item is a scale, not the first skin.
    EXPECT_EQ(decodeSettingsResult(settingsId::scaleBase + 200, 4, 3), (Choice { Command::uiScale, 200 }));
    EXPECT_EQ(decodeSettingsResult(settingsId::skinBase, 4, 3), (Choice { Command::skin, 0 }));
    // With 4 skins and 3 languages passed in, the valid indices end at 3 and 2. Id 0 is what JUCE
    // reports when a menu is dismissed without a choice.
    for (const int unknown : { 0, 6, 7, 104, 504, 603, 999, 1074, 1101, 1201, -1 })
        EXPECT_EQ(decodeSettingsResult(unknown, 4, 3).command, Command::none) << unknown;
}

TEST_F(EditorMenus, TicksAndEnabledItems)
{
    auto state = defaultState();
    auto items = itemsOf(buildSettingsMenu(state));
    // The Medium preset at its stand-alone size is ticked, the current skin and language too.
    EXPECT_EQ(items[settingsId::windowSizeBase + 1].text, "Medium  (1440 x 962)");
    EXPECT_TRUE(items[settingsId::windowSizeBase + 1].ticked);
    EXPECT_TRUE(items[settingsId::skinBase].ticked);
    EXPECT_TRUE(items[settingsId::languageBase].ticked);
    EXPECT_TRUE(items[settingsId::scaleBase + 100].ticked);
    EXPECT_TRUE(items[settingsId::presetBrowser].ticked);
    EXPECT_TRUE(items[settingsId::dynamicCard].ticked);
    EXPECT_FALSE(items[settingsId::fullScreen].ticked);
    EXPECT_FALSE(items[settingsId::resetLayout].enabled);

    // One pixel wider than Medium, so no preset may be ticked: the size has to match exactly.
    state.editorSize = { 1441, 962 };
    // The id offset is the scale in percent, so 1.1 ticks the item at scaleBase + 110.
    state.uiScale = 1.1f;
    state.hasBar = false;
    state.sidebarVisible = false;
    state.dynamicCardOpen = false;
    state.layoutChanged = true;
    state.skinId = "light";
    // The map is a copy of the first menu's items, so the changed state needs a new menu.
    items = itemsOf(buildSettingsMenu(state));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(items[settingsId::windowSizeBase + i].ticked) << i;
    EXPECT_EQ(items[settingsId::windowSizeBase].text, "Compact  (1100 x 680)");
    EXPECT_TRUE(items[settingsId::scaleBase + 110].ticked);
    EXPECT_FALSE(items[settingsId::scaleBase + 100].ticked);
    EXPECT_FALSE(items[settingsId::presetBrowser].ticked);
    EXPECT_FALSE(items[settingsId::dynamicCard].ticked);
    EXPECT_TRUE(items[settingsId::resetLayout].enabled);
    EXPECT_TRUE(items[settingsId::skinBase + 3].ticked);
    EXPECT_FALSE(items[settingsId::skinBase].ticked);
}

TEST_F(EditorMenus, TopLevelOrderAndLanguageTitle)
{
    EXPECT_EQ(topLevelTexts(buildSettingsMenu(defaultState())),
              juce::StringArray({ "Language", "Skin", "Window size", "Interface scale", "Full screen  (F11)", "-",
                                  "Show preset browser", "Show Dynamic EQ panel", "Reset panel layout", "-",
                                  "Mouse and keyboard help...", "About DORVEN" }));

    dorven::i18n::setLanguage("ru", false);
    auto state = defaultState();
    state.languageCode = "ru";
    const auto ru = topLevelTexts(buildSettingsMenu(state));
    // In another language the title keeps the English word in brackets; in English it is the plain
    // word, as checked above.
    EXPECT_EQ(ru[0], dorven::i18n::tr("Language") + "  (Language)");
    // If the translation were missing and the key came back unchanged, the check above would still
    // pass; this one would fail.
    EXPECT_NE(ru[0], "Language  (Language)");
    // Language names stay in their own language; scales are not translated.
    const auto items = itemsOf(buildSettingsMenu(state));
    EXPECT_EQ(items.at(settingsId::languageBase).text, "English");
    EXPECT_EQ(items.at(settingsId::scaleBase + 75).text, "75 %");
}

TEST_F(EditorMenus, ModuleMenu)
{
    const auto open = itemsOf(buildModuleMenu("Bands", false, false));
    // The text names what a click will do, not the present state: an open card offers "Collapse".
    EXPECT_EQ(open.at(moduleId::toggle).text, "Collapse");
    EXPECT_FALSE(open.at(moduleId::resetLayout).enabled);
    const auto collapsed = itemsOf(buildModuleMenu("Bands", true, true));
    EXPECT_EQ(collapsed.at(moduleId::toggle).text, "Open");
    EXPECT_TRUE(collapsed.at(moduleId::resetLayout).enabled);

    // The menu is kept in a variable because the iterator refers to it and must not outlive it.
    // The title has no id, so itemsOf would skip it.
    const auto menu = buildModuleMenu("EQ Match", true, true);
    juce::PopupMenu::MenuItemIterator it(menu, false);
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isSectionHeader);
    EXPECT_EQ(it.getItem().text, "EQ Match");
}
