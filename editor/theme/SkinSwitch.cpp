/*
 * Swaps the shared currentPalette and currentSkinIndex, then walks the tree under each desktop
 * component and translates its stored colours from the old palette to the new one. Both globals
 * change before the walk starts, because the walk maps towards currentPalette. loadSkinSetting
 * takes the same path without saving.
 */
#include "editor/theme/SkinSwitch.h"

#include "state/SettingsFile.h"

#include <utility>
#include <vector>

namespace dorven::theme
{
bool setSkin(const juce::String& skinId, bool persist)
{
    const auto& list = skins();
    // Stays 0 when no id matches, so an unknown id selects the first skin, and that skin's id is
    // what gets saved.
    int index = 0;
    for (int i = 0; i < (int) list.size(); ++i)
    {
        if (list[(size_t) i].id == skinId) // juce::String equality compares exactly
        {
            index = i;
            break;
        }
    }

    // Written before the early return below, so choosing the active skin with persist still saves
    // it.
    const bool stored = ! persist || writeSetting("skin", list[(size_t) index].id);

    if (index == currentSkinIndex)
        return stored;

    // A copy, since currentPalette is overwritten below and the walk still needs the old colours.
    const Palette oldPalette = currentPalette;
    currentSkinIndex = index;
    currentPalette = list[(size_t) index].palette;

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* component = desktop.getComponent(i))
        {
            applySkinColours(*component, oldPalette);
            component->sendLookAndFeelChange();
            component->repaint();
        }
    }
    return stored;
}

void loadSkinSetting()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    const auto value = readSetting("skin");
    if (value.isNotEmpty())
        setSkin(value, false);
}

void applySkinColours(juce::Component& component, const Palette& oldPalette)
{
    if (auto* laf = dynamic_cast<PaletteFollower*>(&component.getLookAndFeel()))
        laf->paletteChanged(oldPalette);

    // Collect first: setColour changes the property set being walked.
    std::vector<std::pair<int, juce::Colour>> changes;
    const auto& properties = component.getProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        const auto name = properties.getName(i).toString();
        // JUCE keeps a colour set with setColour as a property named jcclr_ plus the id in hex:
        // jcclr_1000201 yields id 0x1000201.
        if (!name.startsWith("jcclr_"))
            continue;
        const auto colourId = name.substring(6).getHexValue32();
        const auto stored = juce::Colour((juce::uint32) (int) properties.getValueAt(i));
        changes.emplace_back(colourId, mapPaletteColour(stored, oldPalette));
    }
    for (const auto& [colourId, colour] : changes)
        component.setColour(colourId, colour);

    // A text field keeps the colour of text already typed with the text itself.
    if (auto* editor = dynamic_cast<juce::TextEditor*>(&component))
    {
        // Has to follow the setColour loop, so that findColour already returns the new colour.
        editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId), true);
        if (editor->getTextToShowWhenEmpty().isNotEmpty())
            setPlaceholder(*editor, editor->getTextToShowWhenEmpty());
    }

    if (auto* follower = dynamic_cast<PaletteFollower*>(&component))
        follower->paletteChanged(oldPalette);

    for (auto* child : component.getChildren())
        if (child != nullptr)
            applySkinColours(*child, oldPalette);
}

void setPlaceholder(juce::TextEditor& editor, const juce::String& text)
{
    editor.setTextToShowWhenEmpty(text, colourOf(Role::textFaint));
    editor.repaint();
}
} // namespace dorven::theme
