#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace dorven::theme
{
// The 36 colours every drawing operation of the interface reads, addressed by index 0 to 35.
// A default-constructed palette holds the classic skin's colours.
struct Palette
{
    static constexpr int size = 36;

    Palette();
    explicit Palette(const std::array<juce::uint32, size>& argb);

    // Entry i (0 to 35); message thread.
    juce::Colour& operator[](int i) { return colours[(size_t) i]; }
    const juce::Colour& operator[](int i) const { return colours[(size_t) i]; }

    bool operator==(const Palette& other) const { return colours == other.colours; }
    bool operator!=(const Palette& other) const { return !(*this == other); }

    std::array<juce::Colour, size> colours;
};

// One skin: its settings id, display name, palette and drawing switches.
struct Skin
{
    juce::String id;                          // value stored under the settings key "skin"
    juce::String name;                        // display name (translated where shown)
    Palette palette;                          // the skin's 36 colours
    int style = 0;                            // 0 classic, 1 neon, 2 dark, 3 light (rotary knob variant)
    int logoStyle = 0;                        // 0 vector emblem and text word mark, 1 the logo images
    float glowAmount = 1.0f;                  // factor on the alpha of the backdrop's glows
    bool starfield = false;                   // the backdrop draws its star field
    bool isLight = false;                     // a light skin (alphas and text colours switch)
    juce::Colour wordmarkColour { 0x00000000u }; // subtitle colour under the word mark; transparent = beside it
};

// The four skins in menu order: classic, neon, dark, light. Built on first use; message thread.
const std::vector<Skin>& skins();

// The palette all drawing reads; starts as classic. Message thread.
extern Palette currentPalette;

// Index into skins() of the current skin; 0 at start. Message thread.
extern int currentSkinIndex;

// The current skin record. Message thread.
const Skin& currentSkin();

// Applies the skin with this id (case-sensitive; an unknown id selects "classic"), optionally
// writes its id to the settings file, and re-colours every component on the desktop. Message thread.
void setSkin(const juce::String& skinId, bool persist);

// Once per process: applies the skin saved in the settings file (without writing it back).
// Message thread.
void loadSkinSetting();

// Re-colours a component and its children from oldPalette to currentPalette. Message thread.
void applySkinColours(juce::Component& component, const Palette& oldPalette);

// Translates a colour of oldPalette into the same entry of currentPalette (exact match first,
// then red/green/blue with the alpha kept); any other colour is returned unchanged.
juce::Colour mapPaletteColour(juce::Colour colour, const Palette& oldPalette);
} // namespace dorven::theme
