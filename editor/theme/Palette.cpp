/*
 * Holds the four skins' colour tables, builds the skin records from them and carries stored
 * colours from one skin to another. Drawing reads currentPalette, a separate value from the record
 * that currentSkin() finds through currentSkinIndex, so a skin switch has to set both. The mapping
 * functions then look a colour up in the old palette to learn its role and return that role's
 * entry in currentPalette, which must already hold the new skin.
 */
#include "editor/theme/Palette.h"

namespace dorven::theme
{
namespace
{
using Table = std::array<juce::uint32, Palette::size>;

// A value's position is its Role, so all four tables must keep the enum's order. A table with too
// few values would still compile, its last entries being zero, which is transparent.
constexpr Table classicColours {
    0xff05060fu, 0xff0b0c22u, 0xff0d0f24u, 0xff161938u, 0xff2a2f5cu, 0xff15183au, 0xff20244eu, 0x4a1c2050u,
    0x660a0b1eu, 0x40a8b4ffu, 0xff2ee6ffu, 0xffeef0ffu, 0xff9ba1c8u, 0xff5d6392u, 0xff9b5cffu, 0xff3d8bffu,
    0xff2ee6ffu, 0xff2fe0c0u, 0xffffb84au, 0xffe05cffu, 0xffff4d6au, 0xff3ee08fu, 0x22b4c0ffu, 0x0db4c0ffu,
    0xff7ff0ffu, 0xffffffffu, 0xffd4b0ffu, 0xffb9c2ffu, 0xffffffffu, 0xff000000u, 0xff2c3062u, 0xff07081au,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffc9b8ffu
};

constexpr Table neonColours {
    0xff03040cu, 0xff0b0b2au, 0xff0b0d26u, 0xff15183cu, 0xff343a78u, 0xff141842u, 0xff1e2456u, 0x5a1e2462u,
    0x700a0c24u, 0x60b0c0ffu, 0xff3cecffu, 0xfff2f3ffu, 0xffa3abd8u, 0xff636ba2u, 0xffa366ffu, 0xff3f8fffu,
    0xff36eaffu, 0xff34e6c4u, 0xffffbf4fu, 0xffe862ffu, 0xffff4f70u, 0xff42e894u, 0x26b4c0ffu, 0x10b4c0ffu,
    0xff8af4ffu, 0xffffffffu, 0xffdcb8ffu, 0xffb9c2ffu, 0xffffffffu, 0xff000000u, 0xff3150b0u, 0xff060a24u,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffb8c8ffu
};

constexpr Table darkColours {
    0xff060607u, 0xff131317u, 0xff101014u, 0xff1c1c22u, 0xff2f2f38u, 0xff17171cu, 0xff232329u, 0x5a202026u,
    0x780c0c0fu, 0x30ffffffu, 0xff9a9aa6u, 0xffefeff3u, 0xffa0a0abu, 0xff62626du, 0xff9573ffu, 0xff4a8cffu,
    0xff4fd8ffu, 0xff3fd6b8u, 0xffe8a25cu, 0xffd877ffu, 0xffff5a6au, 0xff4ed68fu, 0x1effffffu, 0x0affffffu,
    0xffd8f2ffu, 0xffffffffu, 0xffe6c6ffu, 0xffc4c4d0u, 0xffffffffu, 0xff000000u, 0xff34343cu, 0xff040405u,
    0xffd8925eu, 0xffffffffu, 0xffffffffu, 0xffe8c2a8u
};

constexpr Table lightColours {
    0xffd9ddf0u, 0xfff4f5fcu, 0xffeef0fau, 0xfffbfbffu, 0xffc3c7e3u, 0xffe6e8f6u, 0xffdcdff2u, 0xc0ffffffu,
    0x90e9ebf9u, 0x80ffffffu, 0xffffffffu, 0xff1b1f3eu, 0xff50567cu, 0xff8a8fb2u, 0xff7448eeu, 0xff2c6ce6u,
    0xff1597ccu, 0xff0f9c86u, 0xffd9820fu, 0xffb83cd8u, 0xffdc2d4bu, 0xff1aa461u, 0x2a28306au, 0x1228306au,
    0xff1f96dcu, 0xff4a52c8u, 0xff8a4cf0u, 0xff5a62b4u, 0xff262e60u, 0xff6e78b8u, 0xffffffffu, 0xffd3d7eeu,
    0xffb4a4f2u, 0xff353b6eu, 0xff6a48eeu, 0xff1f96dcu
};

// White and black first, so a stored white or black follows those roles rather than the
// other entries that happen to hold the same value in a skin; then every other role in index order.
constexpr std::array<Role, Palette::size> makeSearchOrder()
{
    // In the classic table curveMid (25) is also 0xffffffff and comes before white (28). In plain
    // index order a stored white would turn into curveMid's 0xff4a52c8 on the light skin instead
    // of white's 0xff262e60.
    std::array<Role, Palette::size> order {};
    order[0] = Role::white;
    order[1] = Role::black;
    size_t next = 2;
    for (int i = 0; i < Palette::size; ++i)
        if (const auto role = static_cast<Role>(i); role != Role::white && role != Role::black)
            order[next++] = role;
    return order;
}

constexpr std::array<Role, Palette::size> searchOrder = makeSearchOrder();

// The arguments are positional, and swapping the two ints or the two bools would still compile.
Skin makeSkin(const char* id, const char* name, const Table& colours, int style, int logoStyle,
              float glowAmount, bool starfield, bool isLight, juce::uint32 wordmark)
{
    Skin skin;
    skin.id = id;
    skin.name = name;
    skin.palette = Palette(colours);
    skin.style = style;
    skin.logoStyle = logoStyle;
    skin.glowAmount = glowAmount;
    skin.starfield = starfield;
    skin.isLight = isLight;
    skin.wordmarkColour = juce::Colour(wordmark);
    return skin;
}

constexpr juce::uint32 rgbOf(juce::uint32 argb) { return argb & 0x00ffffffu; }
} // namespace

// classicColours is a compile-time constant, so the global currentPalette can be built from it
// during static initialisation.
Palette::Palette() : Palette(classicColours) {}

Palette::Palette(const std::array<juce::uint32, size>& argb)
{
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = juce::Colour(argb[i]);
}

Palette currentPalette;
int currentSkinIndex = 0;

const std::vector<Skin>& skins()
{
    // A function-local static is built once, so references into the list stay valid. The order
    // here defines what currentSkinIndex means.
    static const std::vector<Skin> list {
        makeSkin("classic", "Classic", classicColours, 0, 0, 1.0f, false, false, 0x00000000u),
        makeSkin("neon", "Neon Glass", neonColours, 1, 1, 1.7f, true, false, 0xff31c9f2u),
        makeSkin("dark", "Dark", darkColours, 2, 1, 0.35f, false, false, 0xff4fa7f1u),
        makeSkin("light", "Light", lightColours, 3, 1, 0.7f, false, true, 0xffa63fb4u),
    };
    return list;
}

const Skin& currentSkin()
{
    const auto& list = skins();
    // An index outside the list gives the nearest skin: -1 gives classic, 7 gives light.
    return list[(size_t) juce::jlimit(0, (int) list.size() - 1, currentSkinIndex)];
}

juce::Colour mapPaletteColour(juce::Colour colour, const Palette& oldPalette)
{
    const auto argb = colour.getARGB();

    // The exact pass must finish before the looser one: classic gridMajor and gridMinor differ
    // only in alpha (0x22 and 0x0d), so comparing without alpha first would turn both into
    // gridMajor.
    for (Role k : searchOrder)
        if (oldPalette[k].getARGB() == argb)
            return currentPalette[k];

    // Catches a role's colour stored with another alpha: classic accent at 0x4d9b5cff becomes
    // 0x4d7448ee on the light skin. The new entry's own alpha is dropped.
    for (Role k : searchOrder)
        if (rgbOf(oldPalette[k].getARGB()) == rgbOf(argb))
            return juce::Colour((argb & 0xff000000u) | rgbOf(currentPalette[k].getARGB()));

    return colour;
}

juce::Colour mapWidgetColour(juce::Colour colour, const Palette& oldPalette)
{
    // Relies on the accents standing together in Role. Classic cyan 0xff2ee6ff becomes 0xff1597cc
    // on the light skin; with a different alpha it would miss here and follow glassBorder, so a
    // widget should store the colour unfaded.
    for (int k = (int) Role::accent; k <= (int) Role::green; ++k)
        if (oldPalette[(Role) k].getARGB() == colour.getARGB())
            return currentPalette[(Role) k];
    return mapPaletteColour(colour, oldPalette);
}
} // namespace dorven::theme
