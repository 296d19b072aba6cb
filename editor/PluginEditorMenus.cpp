/*
 * Shows the settings and module menus, carries out what was chosen in them and handles the
 * editor's keys. Each menu is built from the editor's current state and shown asynchronously; its
 * result arrives later and goes to the matching handle function. These handlers call the same
 * functions as the buttons and keys, so storing a choice and laying out again happen there and not
 * here.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "state/SettingsFile.h"

void DorvenAudioProcessorEditor::showHelp()
{
    helpOverlay.showText(dorven::i18n::tr("DORVEN - mouse and keyboard"), dorven::i18n::tr(dorven::helpText()));
}

dorven::menus::SettingsState DorvenAudioProcessorEditor::getSettingsState() const
{
    dorven::menus::SettingsState state;
    state.languageCode = dorven::i18n::getCurrentLanguage().code;
    state.skinId = dorven::theme::currentSkin().id;
    state.editorSize = { getWidth(), getHeight() };
    state.hasBar = hasStandaloneBar();
    state.uiScale = uiScale;
    state.sidebarVisible = sidebar.isVisible();
    state.dynamicCardOpen = ! dynamicCard.isCollapsed();
    // A text comparison with the layout recorded in the constructor, so a different card order
    // counts as a change just as an opened card does.
    state.layoutChanged = getModuleLayout() != defaultLayout;
    return state;
}

void DorvenAudioProcessorEditor::showViewMenu(juce::Component* target)
{
    // The menu outlives this call and the editor may be closed while it is open. The callback
    // therefore goes through the safe pointer, which turns null when the editor is deleted, and
    // does not capture this.
    juce::Component::SafePointer<DorvenAudioProcessorEditor> safe(this);
    auto menu = dorven::menus::buildSettingsMenu(getSettingsState());
    // A pop-up menu is no child of the editor and would not take over its look by itself.
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), [safe](int result) {
            if (safe != nullptr && result != 0)
                safe->handleSettingsResult(result);
        });
}

void DorvenAudioProcessorEditor::settingNotSaved()
{
    presetActions.showMessage(dorven::i18n::trFormat(
        "Could not save the setting to {file}. The choice lasts until DORVEN closes.",
        { { "file", dorven::getSettingsFile().getFullPathName() } }));
}

void DorvenAudioProcessorEditor::handleSettingsResult(int result)
{
    using dorven::menus::Command;
    const auto& skins = dorven::theme::skins();
    const auto& languages = dorven::i18n::getLanguages();
    // Needs the list sizes because skins and languages share the range of result ids with the
    // fixed commands. For those two, value is an index into the lists fetched above.
    const auto choice = dorven::menus::decodeSettingsResult(result, (int) skins.size(), (int) languages.size());
    switch (choice.command)
    {
        case Command::language:
            // A false return leads to the message that the choice lasts until the program closes.
            if (! dorven::i18n::setLanguage(languages[(size_t) choice.value].code, true))
                settingNotSaved();
            break;
        case Command::skin:
            if (! dorven::theme::setSkin(skins[(size_t) choice.value].id, true))
                settingNotSaved();
            break;
        // The menu gives the scale in percent: 125 becomes 1.25.
        case Command::uiScale: setUiScale((float) choice.value / 100.0f); break;
        case Command::windowSize:
        {
            const auto size = dorven::layout::presetWindowSize(choice.value, hasStandaloneBar());
            setBounds(getX(), getY(), size.x, size.y);
            break;
        }
        case Command::fullScreen: toggleFullScreen(); break;
        case Command::dynamicCard: bandRack.toggleCard(dynamicCard, dynamicCard.isCollapsed()); break;
        case Command::resetLayout: applyModuleLayout(defaultLayout); break;
        case Command::help: showHelp(); break;
        case Command::about: aboutOverlay.show(); break;
        case Command::presetBrowser: setPresetBrowserVisible(! sidebar.isVisible()); break;
        case Command::none: break;
    }
}

void DorvenAudioProcessorEditor::showModuleMenu(dorven::ModuleRack& rack, dorven::ModuleCard& card)
{
    juce::Component::SafePointer<DorvenAudioProcessorEditor> safe(this);
    // Plain pointers are enough here: racks and cards are members of the editor, so they live as
    // long as the safe pointer is not null.
    auto* rackPointer = &rack;
    auto* cardPointer = &card;
    auto menu = dorven::menus::buildModuleMenu(card.title, card.isCollapsed(), getModuleLayout() != defaultLayout);
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition(), [safe, rackPointer, cardPointer](int result) {
            if (safe != nullptr && result != 0)
                safe->handleModuleMenuResult(*rackPointer, *cardPointer, result);
        });
}

void DorvenAudioProcessorEditor::handleModuleMenuResult(dorven::ModuleRack& rack, dorven::ModuleCard& card,
                                                        int result)
{
    if (result == 0)
        return;
    // Any result other than the reset flips the card, so a new entry in the module menu needs its
    // own branch before this one.
    if (result == dorven::menus::moduleId::resetLayout)
        applyModuleLayout(defaultLayout);
    else
        rack.toggleCard(card, card.isCollapsed());
}

void DorvenAudioProcessorEditor::focusOfChildComponentChanged(FocusChangeType)
{
    focusReturn.homeFocusChanged();
}

bool DorvenAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Tab brings the focus frames up but is not consumed. It runs on to the end of the function,
    // so it can still move the focus.
    if (code == juce::KeyPress::tabKey && ! dorven::theme::focusFramesVisible)
    {
        dorven::theme::focusFramesVisible = true;
        repaint();
    }

    const auto mods = key.getModifiers();
    // A Ctrl combination other than the ones below falls through to the graph.
    if (mods.isCtrlDown())
    {
        if (code == 'Z' || code == 'z')
        {
            if (mods.isShiftDown())
                processor.stateManager.redo();
            else
                processor.stateManager.undo();
            return true;
        }
        if (code == 'Y' || code == 'y')
        {
            processor.stateManager.redo();
            return true;
        }
    }

    if (code == juce::KeyPress::F11Key)
    {
        toggleFullScreen();
        return true;
    }

    // Without the bar, space is not taken here and goes to the graph like other keys.
    if (code == juce::KeyPress::spaceKey && standaloneBar != nullptr)
    {
        standaloneBar->togglePlayback();
        return true;
    }

    // The graph has the last word; when it returns false, JUCE offers the key further on.
    return graphPanel.graph.keyPressed(key);
}
