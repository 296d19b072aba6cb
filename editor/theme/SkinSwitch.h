#pragma once

#include "editor/theme/Palette.h"

// Switching the skin: the palette takes the new skin's colours and every component on screen is
// re-coloured from the old palette to the new one. Widgets and look-and-feels that keep colours
// of their own take part as PaletteFollowers; this file knows none of them.
namespace dorven::theme
{
// Applies the skin with this id (case-sensitive; an unknown id selects "classic"), optionally
// writes its id to the settings file, and re-colours every component on the desktop. False when
// the settings file could not be written (the skin is switched all the same). Message thread.
bool setSkin(const juce::String& skinId, bool persist);

// Once per process: applies the skin saved in the settings file (without writing it back).
// Message thread.
void loadSkinSetting();

// Re-colours a component and its children from oldPalette to currentPalette: its look-and-feel
// and itself when they are PaletteFollowers, and its JUCE colour ids. Message thread.
void applySkinColours(juce::Component& component, const Palette& oldPalette);

// Sets a text field's placeholder in the current palette's faint text colour. JUCE keeps that
// colour apart from its colour ids, so the skin switch and a language change set it again this way.
void setPlaceholder(juce::TextEditor& editor, const juce::String& text);
} // namespace dorven::theme
