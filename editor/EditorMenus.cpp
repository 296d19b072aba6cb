/*
 * Turns settings and colours of state into JUCE pop-up menus, and turns the id of a picked
 * settings item back into a command with a value. The id is the only link between the two
 * directions: a list entry's id is its range base plus its index, so decoding must see the lists
 * in the same order and length as building did. Ticks and greyed items come from the state passed
 * in, and nothing here changes that state.
 */
#include "editor/EditorMenus.h"

#include "editor/EditorLayout.h"
#include "editor/theme/Palette.h"
#include "state/Translations.h"

namespace dorven::menus
{
namespace
{
// Half-open test: base 500 with count 3 accepts 500 to 502, and a count of 0 accepts nothing.
bool inRange(int id, int base, int count) { return id >= base && id < base + count; }
} // namespace

Choice decodeSettingsResult(int id, int skinCount, int languageCount)
{
    using namespace settingsId;
    switch (id)
    {
        case help: return { Command::help, 0 };
        case presetBrowser: return { Command::presetBrowser, 0 };
        case fullScreen: return { Command::fullScreen, 0 };
        case dynamicCard: return { Command::dynamicCard, 0 };
        case resetLayout: return { Command::resetLayout, 0 };
        case about: return { Command::about, 0 };
        default: break;
    }
    if (inRange(id, windowSizeBase, (int) layout::windowSizePresets().size()))
        return { Command::windowSize, id - windowSizeBase };
    // The cap keeps a long skin list out of the language ids: with 120 skins, id 600 still decodes
    // as language 0, not skin 100.
    if (inRange(id, skinBase, juce::jmin(skinCount, languageBase - skinBase)))
        return { Command::skin, id - skinBase };
    if (inRange(id, languageBase, juce::jmin(languageCount, scaleBase - languageBase)))
        return { Command::language, id - languageBase };
    // The value is the percentage itself, not an index: 1125 gives 125, while 1080 matches no
    // offered scale and falls through to none.
    for (const int percent : scalePercents)
        if (id == scaleBase + percent)
            return { Command::uiScale, percent };
    return {};
}

juce::PopupMenu buildSettingsMenu(const SettingsState& state)
{
    using namespace settingsId;
    using i18n::tr;

    juce::PopupMenu languages;
    const auto& languageList = i18n::getLanguages();
    for (size_t i = 0; i < languageList.size(); ++i)
        languages.addItem(languageBase + (int) i, languageList[i].name, true, languageList[i].code == state.languageCode);

    juce::PopupMenu skinMenu;
    const auto& skinList = theme::skins();
    for (size_t i = 0; i < skinList.size(); ++i)
        skinMenu.addItem(skinBase + (int) i, tr(skinList[i].name), true, skinList[i].id == state.skinId);

    juce::PopupMenu sizes;
    const auto& presets = layout::windowSizePresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        // The size includes the bar when there is one, so it can be compared with the editor's
        // actual size. A window dragged to some other size leaves every preset unticked.
        const auto size = layout::presetWindowSize((int) i, state.hasBar);
        sizes.addItem(windowSizeBase + (int) i,
                      tr(presets[i].name) + "  (" + juce::String(size.x) + " x " + juce::String(size.y) + ")", true,
                      size == state.editorSize);
    }

    juce::PopupMenu scales;
    // Rounding absorbs float error before the integer comparison. A scale of 1.12 becomes 112 and
    // ticks nothing.
    const int currentPercent = juce::roundToInt(state.uiScale * 100.0f);
    for (const int percent : scalePercents)
        scales.addItem(scaleBase + percent, juce::String(percent) + " %", true, percent == currentPercent);

    juce::String languageTitle = tr("Language");
    if (state.languageCode != "en")
        languageTitle << "  (Language)";

    juce::PopupMenu menu;
    menu.addSubMenu(languageTitle, languages);
    menu.addSubMenu(tr("Skin"), skinMenu);
    menu.addSubMenu(tr("Window size"), sizes);
    menu.addSubMenu(tr("Interface scale"), scales);
    menu.addItem(fullScreen, tr("Full screen  (F11)"));
    menu.addSeparator();
    menu.addItem(presetBrowser, tr("Show preset browser"), true, state.sidebarVisible);
    menu.addItem(dynamicCard, tr("Show Dynamic EQ panel"), true, state.dynamicCardOpen);
    // Here the state drives the enabled argument, not the tick: the item is greyed while the
    // layout is the default one.
    menu.addItem(resetLayout, tr("Reset panel layout"), state.layoutChanged, false);
    menu.addSeparator();
    menu.addItem(help, tr("Mouse and keyboard help..."));
    menu.addItem(about, tr("About DORVEN"));
    return menu;
}

juce::PopupMenu buildModuleMenu(const juce::String& title, bool collapsed, bool layoutChanged)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(i18n::tr(title));
    // The label names the action, so a collapsed card offers "Open". These ids overlap the
    // settings menu's (1 is help there), so a result from this menu must not go to
    // decodeSettingsResult.
    menu.addItem(moduleId::toggle, i18n::tr(collapsed ? "Open" : "Collapse"));
    menu.addSeparator();
    menu.addItem(moduleId::resetLayout, i18n::tr("Reset panel layout"), layoutChanged, false);
    return menu;
}
} // namespace dorven::menus
