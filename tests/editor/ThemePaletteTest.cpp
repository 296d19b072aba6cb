/*
 * Checks the table of skins, the switch between them, its saved setting, and the recolouring of
 * components whose colours were set under the old skin. setSkin changes the shared currentPalette
 * and currentSkinIndex; applySkinColours then walks a component tree and moves stored colours from
 * the old palette to the same entry of the current one, by the rules that mapPaletteColour shows
 * for single colours. The old palette therefore has to be copied before setSkin is called. The
 * settings file is shared state too and is deleted before and after each test.
 */
#include "editor/theme/IconButton.h"
#include "editor/theme/LookAndFeel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "editor/theme/SegmentedControl.h"
#include "editor/theme/ToggleSwitch.h"
#include "state/SettingsFile.h"

#include <gtest/gtest.h>

using namespace dorven::theme;

namespace
{
// Every test leaves the process on the classic skin and without a settings file.
class ThemePaletteTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Runs before a test as well as after it, so a settings file left by an interrupted run cannot
    // affect the first test.
    static void reset()
    {
        setSkin("classic", false);
        dorven::getSettingsFile().deleteFile();
    }

    static int indexOf(const juce::String& id)
    {
        for (int i = 0; i < (int) skins().size(); ++i)
            if (skins()[(size_t) i].id == id)
                return i;
        return -1;
    }
};

juce::uint32 argb(const Palette& p, Role r)
{
    return p[r].getARGB();
}

// Pixels of an image within a small distance of a colour.
int pixelsNear(const juce::Image& image, juce::Colour target)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The distance is the sum over the three channels, with alpha ignored: 3 + 4 + 4 = 11
            // still counts, 4 + 4 + 4 = 12 does not.
            if (std::abs(c.getRed() - target.getRed()) + std::abs(c.getGreen() - target.getGreen())
                    + std::abs(c.getBlue() - target.getBlue()) < 12)
                ++count;
        }
    return count;
}
} // namespace

TEST_F(ThemePaletteTest, SkinListHoldsTheFourSkinsInMenuOrder)
{
    struct Row
    {
        const char* id;
        const char* name;
        int style, logoStyle;
        float glow;
        bool starfield, isLight;
        juce::uint32 wordmark;
    };
    // The position matters as well as the content: currentSkinIndex and the tests below use 0 to 3
    // in this order.
    const Row rows[] = {
        { "classic", "Classic", 0, 0, 1.0f, false, false, 0x00000000u },
        { "neon", "Neon Glass", 1, 1, 1.7f, true, false, 0xff31c9f2u },
        { "dark", "Dark", 2, 1, 0.35f, false, false, 0xff4fa7f1u },
        { "light", "Light", 3, 1, 0.7f, false, true, 0xffa63fb4u },
    };
    // The loop indexes skins() by this table, so a shorter list must stop the test here.
    ASSERT_EQ(skins().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].id);
        const auto& s = skins()[i];
        EXPECT_EQ(s.id, rows[i].id);
        EXPECT_EQ(s.name, rows[i].name);
        EXPECT_EQ(s.style, rows[i].style);
        EXPECT_EQ(s.logoStyle, rows[i].logoStyle);
        EXPECT_FLOAT_EQ(s.glowAmount, rows[i].glow);
        EXPECT_EQ(s.starfield, rows[i].starfield);
        EXPECT_EQ(s.isLight, rows[i].isLight);
        EXPECT_EQ(s.wordmarkColour.getARGB(), rows[i].wordmark);
    }
}

TEST_F(ThemePaletteTest, PalettesHoldTheTabledColours)
{
    // Sampled entries: both ends, the translucent entries, and those that repeat within a skin.
    struct Row
    {
        Role role;
        juce::uint32 classic, neon, dark, light;
    };
    // glassBorder and cyan have the same value in classic but differ in the other skins, and white
    // turns dark blue in light. The recolouring tests below depend on these two cases.
    const Row rows[] = {
        { Role::background, 0xff05060fu, 0xff03040cu, 0xff060607u, 0xffd9ddf0u },
        { Role::glassTop, 0x4a1c2050u, 0x5a1e2462u, 0x5a202026u, 0xc0ffffffu },
        { Role::glassBottom, 0x660a0b1eu, 0x700a0c24u, 0x780c0c0fu, 0x90e9ebf9u },
        { Role::glassSheen, 0x40a8b4ffu, 0x60b0c0ffu, 0x30ffffffu, 0x80ffffffu },
        { Role::glassBorder, 0xff2ee6ffu, 0xff3cecffu, 0xff9a9aa6u, 0xffffffffu },
        { Role::text, 0xffeef0ffu, 0xfff2f3ffu, 0xffefeff3u, 0xff1b1f3eu },
        { Role::accent, 0xff9b5cffu, 0xffa366ffu, 0xff9573ffu, 0xff7448eeu },
        { Role::cyan, 0xff2ee6ffu, 0xff36eaffu, 0xff4fd8ffu, 0xff1597ccu },
        { Role::gridMajor, 0x22b4c0ffu, 0x26b4c0ffu, 0x1effffffu, 0x2a28306au },
        { Role::gridMinor, 0x0db4c0ffu, 0x10b4c0ffu, 0x0affffffu, 0x1228306au },
        { Role::curveMid, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xff4a52c8u },
        { Role::white, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xff262e60u },
        { Role::black, 0xff000000u, 0xff000000u, 0xff000000u, 0xff6e78b8u },
        { Role::knobCap, 0xffffffffu, 0xffffffffu, 0xffd8925eu, 0xffb4a4f2u },
        { Role::logoStart, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xff6a48eeu },
        { Role::logoEnd, 0xffc9b8ffu, 0xffb8c8ffu, 0xffe8c2a8u, 0xff1f96dcu },
    };
    for (const auto& row : rows)
    {
        // The trace prints the role as its entry number, the form in which the mapping tests name
        // entries.
        SCOPED_TRACE((int) row.role);
        EXPECT_EQ(argb(skins()[0].palette, row.role), row.classic);
        EXPECT_EQ(argb(skins()[1].palette, row.role), row.neon);
        EXPECT_EQ(argb(skins()[2].palette, row.role), row.dark);
        EXPECT_EQ(argb(skins()[3].palette, row.role), row.light);
    }

    // A default palette and the palette before any switch are the classic one.
    EXPECT_TRUE(Palette() == skins()[0].palette);
    EXPECT_TRUE(currentPalette == skins()[0].palette);
}

TEST_F(ThemePaletteTest, SetSkinMatchesIdsExactlyAndFallsBackToClassic)
{
    const struct
    {
        const char* id;
        int expected;
    } rows[] = { { "neon", 1 }, { "dark", 2 }, { "light", 3 }, { "classic", 0 },
                 { "Classic", 0 }, { "NEON", 0 }, { "Neon Glass", 0 }, { "", 0 }, { "light ", 0 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        // Starting from dark makes a fallback to 0 visible; if an unknown id were ignored, the
        // index would stay 2.
        setSkin("dark", false);
        setSkin(row.id, false);
        EXPECT_EQ(currentSkinIndex, row.expected);
        EXPECT_TRUE(currentPalette == skins()[(size_t) row.expected].palette);
        // The addresses are compared because currentSkin() has to refer to the list entry itself,
        // not to a copy.
        EXPECT_EQ(&currentSkin(), &skins()[(size_t) row.expected]);
    }
}

TEST_F(ThemePaletteTest, SetSkinPersistsTheFoundIdOnlyWhenAsked)
{
    setSkin("dark", false);
    EXPECT_EQ(dorven::readSetting("skin"), "");

    setSkin("light", true);
    EXPECT_EQ(dorven::readSetting("skin"), "light");

    // An unknown id stores the id of the skin it selected, not the argument.
    setSkin("Purple", true);
    EXPECT_EQ(dorven::readSetting("skin"), "classic");

    // Choosing the current skin still writes the setting.
    dorven::writeSetting("skin", "neon");
    // Classic is already current here, so an early return for an unchanged skin would leave neon
    // in the file.
    setSkin("classic", true);
    EXPECT_EQ(dorven::readSetting("skin"), "classic");
}

TEST_F(ThemePaletteTest, MapPaletteColourCases)
{
    const Palette classic = skins()[0].palette;
    struct Row
    {
        const char* to;
        juce::uint32 stored, expected;
        const char* why;
    };
    // An exact match of all four channels takes the whole new entry: 0x0db4c0ff becomes
    // 0x10b4c0ff. Otherwise a match of red, green and blue takes the new colour and keeps the
    // stored alpha: 0x4cffffff becomes 0x4c262e60. With no match the colour stays. Where several
    // entries match, the first wins, except for white, which goes to entry 28 although entry 25
    // comes earlier.
    const Row rows[] = {
        { "light", 0xffffffffu, 0xff262e60u, "white follows entry 28, not 25, 32, 33 or 34" },
        { "dark", 0xff2ee6ffu, 0xff9a9aa6u, "entries 10 and 16 share a value; 10 is searched first" },
        { "light", 0x4cffffffu, 0x4c262e60u, "translucent white keeps its alpha, takes entry 28's colour" },
        { "light", 0x00000000u, 0x006e78b8u, "transparent black stays transparent" },
        { "neon", 0xffc65cffu, 0xffc65cffu, "a colour of no palette entry is kept" },
        { "light", 0xff2fe0c0u, 0xff0f9c86u, "band colour equal to classic entry 17 is remapped" },
        { "light", 0xffc9b8ffu, 0xff1f96dcu, "classic entry 35" },
        { "neon", 0x80b4c0ffu, 0x80b4c0ffu, "RGB of entries 22 and 23 is identical in neon" },
        { "neon", 0x0db4c0ffu, 0x10b4c0ffu, "exact match of entry 23 takes the new alpha" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        // Both globals are set by hand so that each row starts in classic, whatever the last row
        // chose.
        currentPalette = classic;
        currentSkinIndex = 0;
        setSkin(row.to, false);
        // The second argument is the palette the colour was chosen from; the new one is read from
        // currentPalette, so the call must follow setSkin.
        EXPECT_EQ(mapPaletteColour(juce::Colour(row.stored), classic).getARGB(), row.expected);
    }
}

TEST_F(ThemePaletteTest, RoundTripThroughDuplicatesIsNotExact)
{
    const Palette classic = currentPalette;
    setSkin("light", false);
    const auto inLight = mapPaletteColour(juce::Colour(0xffc9b8ffu), classic);
    EXPECT_EQ(inLight.getARGB(), 0xff1f96dcu);

    const Palette light = currentPalette;
    setSkin("classic", false);
    // In light an entry before 35 also holds 0xff1f96dc, and the way back finds that one, whose
    // classic colour is 0xff7ff0ff. Switching there and back can therefore change a stored colour.
    EXPECT_EQ(mapPaletteColour(inLight, light).getARGB(), 0xff7ff0ffu);
}

TEST_F(ThemePaletteTest, ApplySkinColoursRecoloursAComponentTreeByPaletteIndex)
{
    LookAndFeel laf;
    juce::Component window;
    window.setLookAndFeel(&laf);
    juce::Component child;
    window.addChildComponent(child);
    IconButton icon(3, juce::Colour(0xff9ba1c8u)); // classic entry 12
    ToggleSwitch toggle("On", juce::Colour(0xff9b5cffu));
    SegmentedControl segments({ "A", "B" });
    // addChildComponent leaves the children invisible, so recolouring must not depend on
    // visibility. toggle and segments sit one level deeper, so the walk has to go below the direct
    // children.
    window.addChildComponent(icon);
    child.addChildComponent(toggle);
    child.addChildComponent(segments);

    window.setColour(juce::ResizableWindow::backgroundColourId, juce::Colour(0xff05060fu)); // entry 0
    child.setColour(juce::Label::textColourId, juce::Colour(0x4cffffffu));                  // white, 30 %
    child.setColour(juce::Label::outlineColourId, juce::Colour(0xffc65cffu));               // no entry

    // What setSkin does for each window on the desktop (tests run without a display).
    const Palette classic = currentPalette;
    setSkin("light", false);
    applySkinColours(window, classic);

    EXPECT_EQ(window.findColour(juce::ResizableWindow::backgroundColourId).getARGB(), 0xffd9ddf0u);
    EXPECT_EQ(child.findColour(juce::Label::textColourId).getARGB(), 0x4c262e60u);
    EXPECT_EQ(child.findColour(juce::Label::outlineColourId).getARGB(), 0xffc65cffu);
    // These widgets keep their colour in a field of their own instead of under a JUCE colour id,
    // so recolouring the ids alone would miss it.
    EXPECT_EQ(icon.colour.getARGB(), 0xff50567cu);
    EXPECT_EQ(toggle.accent.getARGB(), 0xff7448eeu);
    EXPECT_EQ(segments.accent.getARGB(), 0xff7448eeu);

    // The look-and-feel's JUCE colour ids were refilled from the new palette.
    EXPECT_EQ(laf.findColour(juce::Label::textColourId).getARGB(), 0xff1b1f3eu);
    EXPECT_EQ(laf.findColour(juce::TextButton::textColourOnId).getARGB(), 0xff1b1f3eu);

    window.setLookAndFeel(nullptr);
}

// A widget in the cyan accent (classic entry 16, the value of the glass border entry 10 too) stays
// cyan across a skin switch, while a JUCE colour id of that value follows entry 10 as above.
TEST_F(ThemePaletteTest, WidgetColoursPreferTheAccentEntries)
{
    struct Row
    {
        const char* to;
        juce::uint32 stored, expected;
    };
    // Classic holds 0xff2ee6ff in entries 10 and 16. Taking the first match would give entry 10
    // and, in dark, 0xff9a9aa6; widget colours try the accents first and get 0xff4fd8ff.
    const Row rows[] = {
        { "dark", 0xff2ee6ffu, 0xff4fd8ffu },  // cyan, not the dark glass border's grey
        { "light", 0xff2ee6ffu, 0xff1597ccu }, // cyan, not the light glass border's white
        { "light", 0xffe05cffu, 0xffb83cd8u }, // magenta
        { "light", 0xff9ba1c8u, 0xff50567cu }, // dim text: no accent, the general rule
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.to);
        currentPalette = skins()[0].palette;
        currentSkinIndex = 0;
        juce::Component window;
        IconButton play(10, juce::Colour(row.stored));
        ToggleSwitch tilt("Tilt", juce::Colour(row.stored));
        SegmentedControl segments({ "A", "B" });
        // segments takes no colour in its constructor, so its field is set directly.
        segments.accent = juce::Colour(row.stored);
        window.addChildComponent(play);
        window.addChildComponent(tilt);
        window.addChildComponent(segments);
        const Palette classic = currentPalette;
        setSkin(row.to, false);
        applySkinColours(window, classic);
        EXPECT_EQ(play.colour.getARGB(), row.expected);
        EXPECT_EQ(tilt.accent.getARGB(), row.expected);
        EXPECT_EQ(segments.accent.getARGB(), row.expected);
    }
}

// A placeholder's colour is kept apart from JUCE's colour ids; the skin switch sets it again, so a
// search field's hint is drawn in the new skin's faint text, not the old one's.
TEST_F(ThemePaletteTest, SkinSwitchRecoloursTextPlaceholders)
{
    juce::TextEditor field;
    field.setBounds(0, 0, 240, 40);
    // Large bold letters have strokes wide enough for pixels of the full text colour; thin ones
    // would be mostly blended edges.
    field.setFont(juce::Font(28.0f, juce::Font::bold));
    field.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    field.setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    setPlaceholder(field, "Search");
    const auto classicFaint = currentPalette[Role::textFaint];
    EXPECT_GT(pixelsNear(field.createComponentSnapshot(field.getLocalBounds()), classicFaint), 20);

    const Palette classic = currentPalette;
    setSkin("light", false);
    applySkinColours(field, classic);
    // Black is a palette entry too, and applySkinColours has turned the background into
    // 0xff6e78b8. Setting it again gives both pictures the same ground.
    field.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    const auto snapshot = field.createComponentSnapshot(field.getLocalBounds());
    EXPECT_GT(pixelsNear(snapshot, currentPalette[Role::textFaint]), 20);
    EXPECT_EQ(pixelsNear(snapshot, classicFaint), 0);
    EXPECT_EQ(field.getTextToShowWhenEmpty(), "Search");
}

// JUCE keeps the colour of text already typed with the text, apart from the colour ids: a search
// typed in the classic skin stayed white on the light field after a switch.
TEST_F(ThemePaletteTest, SkinSwitchRecoloursTextAlreadyTyped)
{
    juce::TextEditor field;
    field.setBounds(0, 0, 240, 40);
    field.setFont(juce::Font(28.0f, juce::Font::bold));
    // Mid grey is far from both text colours, the pale 0xffeef0ff and the dark 0xff1b1f3e, so
    // neither can be mistaken for the background.
    field.setColour(juce::TextEditor::backgroundColourId, juce::Colours::grey);
    field.setColour(juce::TextEditor::outlineColourId, juce::Colours::grey);
    // Must come before setText, since the text takes the colour that is set when it goes in.
    field.setColour(juce::TextEditor::textColourId, currentPalette[Role::text]);
    field.setText("Broadcast");
    const auto classicText = currentPalette[Role::text];
    EXPECT_GT(pixelsNear(field.createComponentSnapshot(field.getLocalBounds()), classicText), 20);

    const Palette classic = currentPalette;
    setSkin("light", false);
    applySkinColours(field, classic);
    const auto snapshot = field.createComponentSnapshot(field.getLocalBounds());
    EXPECT_GT(pixelsNear(snapshot, currentPalette[Role::text]), 20);
    // Changing the colour id alone would affect only text typed later, and the old letters would
    // be found here.
    EXPECT_EQ(pixelsNear(snapshot, classicText), 0);
    EXPECT_EQ(field.getText(), "Broadcast");
}

TEST_F(ThemePaletteTest, LoadSkinSettingAppliesTheSavedSkinOnceWithoutWritingIt)
{
    // loadSkinSetting acts once per process, so this test needs to be the first in it to call the
    // function.
    dorven::writeSetting("skin", "neon");
    const auto before = dorven::getSettingsFile().getLastModificationTime();
    loadSkinSetting();
    EXPECT_EQ(currentSkin().id, "neon");
    // An unchanged modification time shows that the skin was applied without being saved back.
    EXPECT_EQ(dorven::getSettingsFile().getLastModificationTime(), before);

    // Only the first call in a process does anything.
    dorven::writeSetting("skin", "dark");
    loadSkinSetting();
    EXPECT_EQ(currentSkin().id, "neon");
}
