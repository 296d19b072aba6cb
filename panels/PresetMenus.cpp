// The two preset menus of PresetActions: the options menu and one preset's context menu.
#include "panels/PresetActions.h"

#include "engine/PluginProcessor.h"
#include "state/Clipboard.h"
#include "state/FactoryPresets.h"
#include "state/PresetLibrary.h"
#include "state/Translations.h"

namespace dorven
{
using i18n::tr;

namespace
{
// Fixed items of the options menu; presets follow from presetItemBase + list index.
enum OptionsItem
{
    // Ids start at 1 because JUCE passes 0 to the callback when a menu is dismissed without a
    // choice.
    saveAsItem = 1,
    saveItem = 2,
    revertItem = 3,
    resetItem = 4,
    loadFileItem = 5,
    openFolderItem = 6,
    copyItem = 10,
    pasteItem = 11,
    saveDefaultItem = 12,
    clearDefaultItem = 13,
    // Must stay above the fixed ids, since one comparison with it tells a preset from a command:
    // id 1003 is the preset at list index 3.
    presetItemBase = 1000
};

// These values overlap with OptionsItem, so a result has to reach the handler of the menu it came
// from.
enum PresetItem
{
    loadPresetItem = 1,
    favouriteItem = 2,
    duplicateItem = 3,
    renameItem = 4,
    deleteItem = 5,
    showInFolderItem = 6
};
} // namespace

// Runs through the library once per group, which keeps the library's order inside each submenu. A
// factory entry shows up only if its category is one of the groups.
juce::PopupMenu PresetActions::buildOptionsMenu() const
{
    // Negative when the current settings belong to no listed preset; Save and Revert are then both
    // disabled.
    const int current = library.indexOfId(library.currentId);
    const bool currentIsUser = current >= 0 && ! library.getEntry(current).isFactory;
    const bool modified = library.isModified();

    // The user group is added after the factory categories, and only when at least one user entry
    // exists.
    juce::StringArray groups = getPresetCategories();
    for (int i = 0; i < library.getNumEntries(); ++i)
        if (! library.getEntry(i).isFactory)
        {
            groups.add("User Presets");
            break;
        }

    juce::PopupMenu menu;
    for (const auto& group : groups)
    {
        juce::PopupMenu sub;
        int count = 0;
        bool holdsCurrent = false;
        for (int i = 0; i < library.getNumEntries(); ++i)
        {
            const auto entry = library.getEntry(i);
            const auto entryGroup = entry.isFactory ? entry.category : juce::String("User Presets");
            if (entryGroup != group)
                continue;
            // The id carries the library index, not the position in the submenu. Invalid entries
            // stay visible but cannot be chosen.
            sub.addItem(presetItemBase + i, entry.name, entry.valid, i == current);
            holdsCurrent = holdsCurrent || i == current;
            ++count;
        }
        // Groups without entries get no submenu. holdsCurrent ticks the submenu itself, so the
        // current preset can be found without opening each one.
        if (count > 0)
            menu.addSubMenu(tr(group) + "  (" + juce::String(count) + ")", sub, true, nullptr, holdsCurrent);
    }

    menu.addSeparator();
    menu.addItem(saveAsItem, tr("Save as new preset..."));
    menu.addItem(saveItem, tr("Save"), currentIsUser && modified);
    // Unlike Save, this also works for a factory preset, because reverting writes nothing to it.
    menu.addItem(revertItem, tr("Revert to saved preset"), current >= 0 && modified);
    menu.addItem(resetItem, tr("Reset to Init"));
    menu.addSeparator();
    menu.addItem(loadFileItem, tr("Load preset file..."));
    menu.addItem(openFolderItem, tr("Open user preset folder"));
    menu.addSeparator();
    menu.addItem(copyItem, tr("Copy all settings"));
    // The clipboard functions are optional; without a reader the text is empty.
    const auto clipboard = services.readClipboard ? services.readClipboard() : juce::String();
    menu.addItem(pasteItem, tr("Paste all settings"), clipboardMayHoldSettings(clipboard));
    menu.addSeparator();
    menu.addItem(saveDefaultItem, tr("Save current settings as default for new instances"));
    menu.addItem(clearDefaultItem, tr("Clear default (new instances start flat)"), hasDefaultPreset());
    return menu;
}

// Uses the look of the target, or of the parent if there is no target. With neither, the menu
// keeps its default look.
void PresetActions::themeMenu(juce::PopupMenu& menu, juce::Component* target) const
{
    if (auto* owner = target != nullptr ? target : parent)
        menu.setLookAndFeel(&owner->getLookAndFeel());
}

// Returns before the user has chosen; the choice arrives later through the callback.
void PresetActions::showOptionsMenu(juce::Component* target)
{
    auto menu = buildOptionsMenu();
    themeMenu(menu, target);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), makeOptionsMenuCallback());
}

namespace
{
// Keeps library order, so the id at position i belongs to menu item presetItemBase + i.
juce::StringArray idsOf(const PresetLibrary& library)
{
    juce::StringArray ids;
    for (int i = 0; i < library.getNumEntries(); ++i)
        ids.add(library.getEntry(i).id);
    return ids;
}
} // namespace

std::function<void(int)> PresetActions::makeOptionsMenuCallback()
{
    // The menu can outlive this object, so the weak pointer is tested before any use of this. The
    // ids are captured while the menu is being opened, so a library change in the meantime cannot
    // make an item load a different preset.
    return [this, weak = std::weak_ptr<bool>(alive), ids = idsOf(library)](int result) {
        if (weak.expired())
            return;
        handleOptionsMenuResult(result, ids);
    };
}

// Reads the ids at the time of the call, so it fits only if the list has not changed since the
// item ids were given out.
void PresetActions::handleOptionsMenuResult(int result)
{
    handleOptionsMenuResult(result, idsOf(library));
}

void PresetActions::handleOptionsMenuResult(int result, const juce::StringArray& listedIds)
{
    // Goes from item to id to present index: item 1003 takes the fourth listed id, and if that
    // preset now stands at index 5, entry 5 is loaded.
    if (result >= presetItemBase)
    {
        // A preset that is no longer listed does nothing.
        const int index = library.indexOfId(listedIds[result - presetItemBase]);
        if (index >= 0)
            load(index);
        return;
    }

    juce::String error;
    switch (result)
    {
        case saveAsItem: saveAs(); break;
        case saveItem: save(); break;
        case revertItem: revert(); break;
        case resetItem: resetToInit(); break;
        case loadFileItem: loadFromFile(); break;
        case openFolderItem: openPresetFolder(); break;
        case copyItem:
            if (services.writeClipboard)
                services.writeClipboard(library.copySettings());
            break;
        case pasteItem:
            // The undo step is taken before pasting, because afterwards the old settings would
            // already be replaced.
            processor.stateManager.pushUndo();
            if (library.pasteSettings(services.readClipboard ? services.readClipboard() : juce::String(), &error))
                presetLoaded();
            else
                showMessage(error);
            break;
        case saveDefaultItem:
            if (! library.saveAsDefault(&error))
                showMessage(error);
            break;
        case clearDefaultItem: clearDefaultPreset(); break;
        // A dismissed menu, result 0, ends here.
        default: break;
    }
}

void PresetActions::clearDefaultPreset()
{
    // A default that could not be moved stays in place, and the menu keeps offering to clear it.
    if (! moveFileToTrash(getDefaultPresetFile()))
        showMessage(tr("The default preset could not be moved to the Trash."));
}

// An index outside the library gives an empty menu.
juce::PopupMenu PresetActions::buildPresetMenu(int index) const
{
    juce::PopupMenu menu;
    if (index < 0 || index >= library.getNumEntries())
        return menu;
    const auto entry = library.getEntry(index);
    const bool user = ! entry.isFactory;

    menu.addSectionHeader(entry.name);
    menu.addItem(loadPresetItem, tr("Load"), entry.valid);
    menu.addItem(favouriteItem, library.isFavorite(entry.id) ? tr("Remove from favorites") : tr("Add to favorites"));
    menu.addItem(duplicateItem, user ? tr("Duplicate") : tr("Duplicate to user library"), entry.valid);
    // Renaming needs a valid user preset, while Delete below asks only for a user preset, so an
    // unreadable one can still be removed.
    menu.addItem(renameItem, tr("Rename..."), user && entry.valid);
    menu.addItem(deleteItem, tr("Delete..."), user);
    if (user)
        menu.addItem(showInFolderItem, tr("Show in folder"));
    return menu;
}

void PresetActions::showPresetMenu(int index, juce::Component* target)
{
    if (index < 0 || index >= library.getNumEntries())
        return;
    auto menu = buildPresetMenu(index);
    themeMenu(menu, target);
    // withMousePosition has to come last: withTargetComponent sets the target area to the
    // component's bounds, and the pointer position then replaces it.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target).withMousePosition(),
                       makePresetMenuCallback(index));
}

// Keeps the id and file rather than the index, which may point to another preset by the time the
// user chooses.
std::function<void(int)> PresetActions::makePresetMenuCallback(int index)
{
    const auto entry = library.getEntry(index);
    return [this, weak = std::weak_ptr<bool>(alive), id = entry.id, file = entry.file](int result) {
        if (weak.expired())
            return;
        handlePresetMenuResult(id, file, result);
    };
}

void PresetActions::handlePresetMenuResult(const juce::String& id, const juce::File& file, int result)
{
    // Looked up again because the list may have changed while the menu was open. Showing the
    // folder needs no index, as it uses the captured file.
    const int index = library.indexOfId(id);
    switch (result)
    {
        case loadPresetItem: load(index); break;
        case favouriteItem: toggleFavorite(index); break;
        case duplicateItem: duplicate(index); break;
        case renameItem: rename(index); break;
        case deleteItem: remove(index); break;
        case showInFolderItem:
            // The folder holding the file; xdg-open cannot select the file in it.
            if (file.getFullPathName().isNotEmpty())
                openInFileManager(file.getParentDirectory());
            break;
        default: break;
    }
}
} // namespace dorven
