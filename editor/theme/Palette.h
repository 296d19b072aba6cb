#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace dorven::theme
{
// What each of the palette's 36 entries is for; the value is the entry's index.
enum class Role : int
{
    background = 0,   // window background; bottom of the backdrop gradient
    backdropTop,      // top of the backdrop gradient
    surface,          // raised surfaces: alert box, value box while editing, overlays, meters
    popup,            // popup menu, alert window and tooltip background
    outline,          // outlines of combo boxes and alert windows
    control,          // button and combo box background
    separator,        // separator lines
    glassTop,         // glass panel fill, upper colour
    glassBottom,      // glass panel fill, lower colour
    glassSheen,       // carried and remapped with the skin; nothing draws with it
    glassBorder,      // glass panel border
    text,             // text
    textDim,          // secondary text, idle icons
    textFaint,        // faint text, grips, unlit knob ticks
    accent,           // main accent
    blue,             // blue accent
    cyan,             // cyan accent: toggle ticks, caret, active buttons
    teal,             // teal accent
    amber,            // amber accent
    magenta,          // magenta accent
    red,              // warnings, destructive actions
    green,            // green
    gridMajor,        // frequency graph grid, stronger lines
    gridMinor,        // frequency graph grid, fainter lines
    curveLow,         // total-response curve gradient, low-frequency end
    curveMid,         // total-response curve gradient, middle
    curveHigh,        // total-response curve gradient, high-frequency end
    spectrum,         // spectrum trace of the frequency graph
    white,            // highlights, sheens, translucent fills (dark on the light skin)
    black,            // shadows
    knobLight,        // knob body gradient, light side
    knobDark,         // knob body gradient, dark side
    knobCap,          // knob cap
    knobPointer,      // knob pointer
    logoStart,        // logo gradient start
    logoEnd           // logo gradient end
};
static_assert((int) Role::logoEnd == 35, "one role per palette entry");

// The 36 colours every drawing operation of the interface reads, addressed by role (the role's
// value is the entry's index). A default-constructed palette holds the classic skin's colours.
struct Palette
{
    static constexpr int size = 36;

    Palette();
    explicit Palette(const std::array<juce::uint32, size>& argb);

    // The entry of a role; message thread.
    juce::Colour& operator[](Role r) { return colours[(size_t) r]; }
    const juce::Colour& operator[](Role r) const { return colours[(size_t) r]; }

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

// The current palette's colour for a role, read at paint time. Message thread.
inline juce::Colour colourOf(Role role) { return currentPalette[role]; }

// Index into skins() of the current skin; 0 at start. Message thread.
extern int currentSkinIndex;

// The current skin record. Message thread.
const Skin& currentSkin();

// Translates a colour of oldPalette into the same entry of currentPalette (exact match first,
// then red/green/blue with the alpha kept); any other colour is returned unchanged.
juce::Colour mapPaletteColour(juce::Colour colour, const Palette& oldPalette);
// The same for the one colour a theme widget keeps (icon, switch or segment accent): an exact match
// of an accent entry (14 to 21) wins first. In the classic palette the cyan accent shares its value
// with the glass border (entry 10), which other skins make grey or white; a cyan play button or
// switch must stay cyan instead of fading into the light skin's white.
juce::Colour mapWidgetColour(juce::Colour colour, const Palette& oldPalette);

// A widget or look-and-feel that keeps colours of its own, outside JUCE's colour ids: a skin
// switch (editor/theme/SkinSwitch) tells it once currentPalette holds the new skin, with the
// palette its colours came from, so it can remap them (mapPaletteColour) and repaint. Message thread.
class PaletteFollower
{
public:
    virtual ~PaletteFollower() = default;
    virtual void paletteChanged(const Palette& oldPalette) = 0;
};
} // namespace dorven::theme
