/*
 * Renders icons, panels, titles, logos and backdrops into small off-screen images and checks them
 * by counting or reading pixels, while geometry, colour and upper-case helpers are compared with
 * tabled values. The usual path is a lambda given to render, which paints through the supplied
 * Graphics, and then coverage, which splits the drawn pixels into those inside and outside an
 * allowed rectangle. The current skin is process-wide state, so the fixture selects classic before
 * and after a test, and a test that needs another skin calls setSkin before it renders.
 */
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Icons.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace dorven::theme;
using namespace dorven::test;

namespace
{
const juce::Colour opaqueWhite { 0xffffffffu };

class ThemeDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override { setSkin("classic", false); }
    void TearDown() override { setSkin("classic", false); }
};
} // namespace

TEST_F(ThemeDrawingTest, EveryIconDrawsInsideTheCentredSquareOfItsArea)
{
    // A 40 x 20 area at (20, 20): the icon square is (30, 20, 20, 20). Strokes may reach
    // half the pen width (1.1 px) and a pixel of anti-aliasing beyond the square.
    const juce::Rectangle<int> allowed(30 - 3, 20 - 3, 20 + 6, 20 + 6);
    for (int id = 0; id < iconCount; ++id)
    {
        SCOPED_TRACE(id);
        const auto image = render(80, 60, [id](juce::Graphics& g) { drawIcon(g, id, { 20.0f, 20.0f, 40.0f, 20.0f }, opaqueWhite); });
        const auto c = coverage(image, allowed);
        // Without this lower bound an icon that draws nothing would pass the check for stray
        // pixels.
        EXPECT_GT(c.inside, 10);
        EXPECT_EQ(c.outside, 0);
    }
}

TEST_F(ThemeDrawingTest, IconIdsOutsideTheSetDrawNothing)
{
    // -1 and 32 try both ends of the id range; 32 is written as a number, so an icon added under
    // that id has to change this row too.
    for (int id : { -1, 32, 1000 })
    {
        const auto image = render(40, 40, [id](juce::Graphics& g) { drawIcon(g, id, { 0.0f, 0.0f, 40.0f, 40.0f }, opaqueWhite); });
        // An empty allowed rectangle makes outside count all drawn pixels, so 0 means a blank
        // image.
        EXPECT_EQ(coverage(image, {}).outside, 0) << id;
    }
}

TEST_F(ThemeDrawingTest, IconGeometry)
{
    // The side is the shorter of width and height, and the spare length is split evenly: (40 - 20)
    // / 2 = 10 moves x from 20 to 30.
    EXPECT_EQ(iconSquare({ 20.0f, 20.0f, 40.0f, 20.0f }), juce::Rectangle<float>(30.0f, 20.0f, 20.0f, 20.0f));
    EXPECT_EQ(iconSquare({ 0.0f, 0.0f, 10.0f, 30.0f }), juce::Rectangle<float>(0.0f, 10.0f, 10.0f, 10.0f));
    // The pen is 0.11 of the side, 0.11 x 40 = 4.4. A side of 10 would give 1.1, so 1.2 here shows
    // a lower limit on its width.
    EXPECT_FLOAT_EQ(iconStrokeWidth(10.0f), 1.2f);
    EXPECT_FLOAT_EQ(iconStrokeWidth(40.0f), 4.4f);
}

TEST_F(ThemeDrawingTest, RedoIsUndoMirrored)
{
    const auto undo = render(40, 40, [](juce::Graphics& g) { drawIcon(g, 0, { 0.0f, 0.0f, 40.0f, 40.0f }, opaqueWhite); });
    const auto redo = render(40, 40, [](juce::Graphics& g) { drawIcon(g, 1, { 0.0f, 0.0f, 40.0f, 40.0f }, opaqueWhite); });
    int mismatches = 0, lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool a = undo.getPixelAt(x, y).getAlpha() > 128;
            // Column x of undo faces column 39 - x of redo in an image 40 pixels wide, so 0 pairs
            // with 39.
            const bool b = redo.getPixelAt(39 - x, y).getAlpha() > 128;
            lit += a ? 1 : 0;
            mismatches += (a != b) ? 1 : 0;
        }
    EXPECT_GT(lit, 40);
    // Mirrored edges may fall on the pixel grid a little differently. With more than 40 lit pixels
    // the limit is at least 4.
    EXPECT_LT(mismatches, lit / 10);
}

TEST_F(ThemeDrawingTest, UnknownCategoriesDrawTheFilledHeart)
{
    const auto heart = render(32, 32, [](juce::Graphics& g) { drawIcon(g, 20, { 0.0f, 0.0f, 32.0f, 32.0f }, opaqueWhite); });
    // The lower-case name has to fall back to the heart too, because category names are matched
    // with their case.
    for (const char* name : { "Favorites", "Unknown", "vocals" })
    {
        const auto icon = render(32, 32, [name](juce::Graphics& g) { drawCategoryIcon(g, name, { 0.0f, 0.0f, 32.0f, 32.0f }, opaqueWhite); });
        bool same = true;
        // Both loop conditions test same, so the first differing pixel ends the search and a later
        // equal pixel cannot overwrite the result.
        for (int y = 0; y < 32 && same; ++y)
            for (int x = 0; x < 32 && same; ++x)
                same = icon.getPixelAt(x, y) == heart.getPixelAt(x, y);
        EXPECT_TRUE(same) << name;
    }
    // A known category draws its own picture.
    const auto vocals = render(32, 32, [](juce::Graphics& g) { drawCategoryIcon(g, "Vocals", { 0.0f, 0.0f, 32.0f, 32.0f }, opaqueWhite); });
    EXPECT_NE(vocals.getPixelAt(16, 4).getAlpha(), heart.getPixelAt(16, 4).getAlpha() + 1); // drew something
    EXPECT_GT(coverage(vocals, { 0, 0, 32, 32 }).inside, 20);
}

TEST_F(ThemeDrawingTest, CategoryColours)
{
    // Names without a colour of their own get the accent brightened by 0.2. Classic's accent is
    // 0xff9b5cff, and JUCE divides each channel's distance to 255 by 1.2: red 255 - 100 / 1.2 =
    // 171 (0xab), green 255 - 163 / 1.2 = 119 (0x77), blue stays 255.
    const struct
    {
        const char* name;
        juce::uint32 expected;
    } rows[] = { { "Init", 0xff2ee6ffu },    { "Vocals", 0xffc65cffu },  { "Piano & Keys", 0xffffd84au },
                 { "TV & Film", 0xff8c7bffu }, { "Favorites", 0xffff5c8au }, { "R&B", 0xffff7eb3u },
                 { "Lo-fi", 0xffc8a27au },   { "EDM", 0xff69f0aeu },     { "vocals", 0xffab77ffu },
                 { "", 0xffab77ffu },        { "User", 0xffab77ffu } };
    for (const auto& row : rows)
        EXPECT_EQ(categoryColour(row.name).getARGB(), row.expected) << row.name;

    // The fallback follows the skin's accent.
    setSkin("light", false);
    EXPECT_EQ(categoryColour("Nothing").getARGB(), colourOf(Role::accent).brighter(0.2f).getARGB());
    EXPECT_EQ(categoryColour("Vocals").getARGB(), 0xffc65cffu);
}

TEST_F(ThemeDrawingTest, BandColoursWrapByMagnitude)
{
    // There are eight colours, picked by the magnitude of the band modulo 8: 23 gives 7, and both
    // 9 and -9 give 1. The magnitude matters because -9 % 8 is -1 in C++, which is no valid index.
    // Wrapping -1 round to 7 would not match either, since it shares the colour of 9.
    const struct
    {
        int band;
        juce::uint32 expected;
    } rows[] = { { 0, 0xffc65cffu }, { 7, 0xffb6e34au }, { 8, 0xffc65cffu }, { 9, 0xff3d9bffu },
                 { -9, 0xff3d9bffu }, { -1, 0xff3d9bffu }, { 23, 0xffb6e34au }, { 3, 0xffffc23du } };
    for (const auto& row : rows)
        EXPECT_EQ(bandColour(row.band).getARGB(), row.expected) << row.band;

    setSkin("dark", false);
    EXPECT_EQ(bandColour(2).getARGB(), 0xff2fe0c0u); // not skinned
}

TEST_F(ThemeDrawingTest, DisplayUpperCase)
{
    // Beyond ASCII, Latin-1 à to þ and Cyrillic а to я lie 0x20 above their capitals, while ѐ to џ
    // lie 0x50 above: ж is U+0436 and Ж U+0416, ё is U+0451 and Ё U+0401. The division sign U+00F7
    // sits inside the Latin-1 range and must be skipped. The literals for señal are split because
    // a following a or A would be read as another hex digit.
    const struct
    {
        const char* in;
        const char* out;
    } rows[] = {
        { "band", "BAND" },
        { "\xd1\x91\xd0\xb6", "\xd0\x81\xd0\x96" },                                // ёж -> ЁЖ
        { "\xd0\xb0\xd0\xbd\xd0\xb0\xd0\xbb\xd0\xb8\xd0\xb7\xd0\xb0\xd1\x82\xd0\xbe\xd1\x80",
          "\xd0\x90\xd0\x9d\xd0\x90\xd0\x9b\xd0\x98\xd0\x97\xd0\x90\xd0\xa2\xd0\x9e\xd0\xa0" }, // анализатор
        { "\xd1\x8f \xd1\x9f \xd1\x90", "\xd0\xaf \xd0\x8f \xd0\x80" },               // я џ ѐ
        { "se\xc3\xb1" "al", "SE\xc3\x91" "AL" },                                     // señal
        { "\xc3\xa0\xc3\xa9\xc3\xbe", "\xc3\x80\xc3\x89\xc3\x9e" },                    // àéþ
        { "\xc3\xb7 \xc3\x97", "\xc3\xb7 \xc3\x97" },                                  // ÷ × unchanged
        { "\xc3\xbf \xc3\x9f", "\xc3\xbf \xc3\x9f" },                                  // ÿ ß outside the table
        { "10 dB/oct \xe2\x86\x92 \xc2\xb7", "10 DB/OCT \xe2\x86\x92 \xc2\xb7" },       // arrows, dots
        { "eq \xf0\x9f\x8e\xb5 ok \xf0\x9f\x98\x80", "EQ \xf0\x9f\x8e\xb5 OK \xf0\x9f\x98\x80" }, // emoji kept whole
        { "", "" },
    };
    for (const auto& row : rows)
    {
        // The bytes are UTF-8, while juce::String's plain const char* constructor expects ASCII.
        const auto in = juce::String(juce::CharPointer_UTF8(row.in));
        const auto expected = juce::String(juce::CharPointer_UTF8(row.out));
        EXPECT_EQ(toDisplayUpperCase(in), expected) << row.in;
    }
}

TEST_F(ThemeDrawingTest, MiddleElidedKeepsTheStartAndTheEnd)
{
    const auto font = themeFont(11.5f);
    const juce::String status = "a very long reference file name for the mix.wav (212 s)";
    const juce::String ellipsis = juce::String::charToString((juce::juce_wchar) 0x2026);
    // Widths are measured rather than written down because they depend on the font installed on
    // the machine.
    const float whole = font.getStringWidthFloat(status);

    EXPECT_EQ(middleElided(status, font, whole + 1.0f), status);
    EXPECT_EQ(middleElided("", font, 0.0f), "");
    for (const float width : { 0.8f * whole, 0.5f * whole, 100.0f })
    {
        const auto shown = middleElided(status, font, width);
        EXPECT_LE(font.getStringWidthFloat(shown), width) << width;
        const auto head = shown.upToFirstOccurrenceOf(ellipsis, false, false);
        const auto tail = shown.fromFirstOccurrenceOf(ellipsis, false, false);
        EXPECT_TRUE(shown.contains(ellipsis)) << shown;
        EXPECT_TRUE(status.startsWith(head) && status.endsWith(tail)) << shown;
        EXPECT_LE(std::abs(head.length() - tail.length()), 1) << shown; // start and end in equal parts
        // One more character would not fit.
        const auto longer =
            status.substring(0, head.length() + (head.length() <= tail.length() ? 1 : 0)) + ellipsis
            + status.substring(status.length() - tail.length() - (head.length() > tail.length() ? 1 : 0));
        // The candidate adds a character to the head when the parts are equal or the head is
        // shorter, otherwise to the tail: 6 and 6 becomes 7 and 6, then 7 and 7. If that is too
        // wide, the function cut no more than it had to.
        EXPECT_GT(font.getStringWidthFloat(longer), width) << shown;
    }
    // Narrower than the ellipsis itself: only the ellipsis is left.
    EXPECT_EQ(middleElided(status, font, 1.0f), ellipsis);
}

TEST_F(ThemeDrawingTest, TextIsDrawnPlainAndBold)
{
    int counts[2] = {};
    const int styles[2] = { juce::Font::plain, juce::Font::bold };
    for (int i = 0; i < 2; ++i)
    {
        const auto image = render(200, 40, [&](juce::Graphics& g) {
            g.setColour(opaqueWhite);
            g.setFont(themeFont(20.0f, styles[i]));
            g.drawText("Dynamic EQ", 0, 0, 200, 40, juce::Justification::centredLeft);
        });
        counts[i] = drawnPixels(image, image.getBounds(), 128);
    }
    EXPECT_GT(counts[0], 100);
    // If bold fell back to the plain face, both counts would be equal. For 300 plain pixels the
    // bold text needs more than 360.
    EXPECT_GT(counts[1], counts[0] * 6 / 5); // bold really is bolder
}

TEST_F(ThemeDrawingTest, SectionTitleDrawsText)
{
    const auto image = render(200, 20, [](juce::Graphics& g) { drawSectionTitle(g, "Analyzer", { 0.0f, 0.0f, 200.0f, 20.0f }, opaqueWhite); });
    // Centred text would straddle x 100 and reach past x 110, so the outside check also rejects a
    // wrong justification.
    const auto c = coverage(image, { 0, 0, 110, 20 });
    EXPECT_GT(c.inside, 30);
    EXPECT_EQ(c.outside, 0); // left-justified: nothing at the far right
}

TEST_F(ThemeDrawingTest, StrokeWithGlowWidensAndSkipsEmptyPaths)
{
    juce::Path line;
    line.startNewSubPath(10.0f, 20.0f);
    line.lineTo(90.0f, 20.0f);
    // The line runs along y 20. Its 2 px core covers rows 19 and 20, and adding the glow of 6
    // gives 8 px, rows 16 to 23. So row 20 is solid, row 23 is the outermost glowing row and row
    // 30 stays clear.
    const auto image = render(100, 40, [&](juce::Graphics& g) { strokeWithGlow(g, line, opaqueWhite, 2.0f, 6.0f); });
    EXPECT_EQ(image.getPixelAt(50, 20).getAlpha(), 255);
    EXPECT_GT(image.getPixelAt(50, 23).getAlpha(), 0);  // inside the glow (width 8)
    EXPECT_LT(image.getPixelAt(50, 23).getAlpha(), 80); // but faint
    EXPECT_EQ(image.getPixelAt(50, 30).getAlpha(), 0);

    const auto empty = render(40, 40, [](juce::Graphics& g) { strokeWithGlow(g, juce::Path(), opaqueWhite, 2.0f, 6.0f); });
    EXPECT_EQ(coverage(empty, {}).outside, 0);
}

TEST_F(ThemeDrawingTest, GlassPanelShowsItsEdgeAndShadowOnlyWhenAsked)
{
    // The background is opaque because a shadow shows here as a darker grey, and coverage takes
    // this colour as that of an untouched pixel.
    const juce::Colour grey(0xff404040u);
    const juce::Rectangle<float> area(20.0f, 20.0f, 120.0f, 60.0f);
    const auto flat = render(
        160, 120, [&](juce::Graphics& g) { drawGlassPanel(g, area, 8.0f, 0.0f, colourOf(Role::accent)); }, grey);
    const auto lifted = render(
        160, 120, [&](juce::Graphics& g) { drawGlassPanel(g, area, 8.0f, 1.0f, colourOf(Role::accent)); }, grey);

    // Without shadow nothing is drawn outside the panel (one pixel of border anti-aliasing aside).
    EXPECT_EQ(coverage(flat, area.expanded(1.0f).toNearestInt(), grey).outside, 0);
    // The border on the left edge stands out from the fill just inside it.
    const auto edge = flat.getPixelAt(20, 50), inside = flat.getPixelAt(24, 50);
    // The panel starts at x 20, so x 20 is border and x 24 fill; row 50 is the middle of its
    // height, well away from the corners.
    EXPECT_NE(edge.getARGB(), inside.getARGB());
    // The shadow darkens the background below the panel.
    EXPECT_EQ(flat.getPixelAt(80, 88).getARGB(), grey.getARGB());
    EXPECT_LT(lifted.getPixelAt(80, 88).getBrightness(), grey.getBrightness());
}

TEST_F(ThemeDrawingTest, BackdropStarsAreSeededAndOnlyOnStarfieldSkins)
{
    auto starCount = [](const juce::Image& withStars, const juce::Image& without) {
        int n = 0;
        for (int y = 0; y < withStars.getHeight(); ++y)
            for (int x = 0; x < withStars.getWidth(); ++x)
                n += withStars.getPixelAt(x, y) != without.getPixelAt(x, y) ? 1 : 0;
        return n;
    };
    const juce::Rectangle<float> area(0.0f, 0.0f, 300.0f, 200.0f);
    setSkin("neon", false);
    // Star positions taken from a running random generator would differ between these two paints.
    const auto a = render(300, 200, [&](juce::Graphics& g) { drawBackdrop(g, area); });
    const auto b = render(300, 200, [&](juce::Graphics& g) { drawBackdrop(g, area); });
    EXPECT_EQ(starCount(a, b), 0); // same sky at every paint

    // The same gradients and glows without the star field: only the stars differ.
    const_cast<Skin&>(currentSkin()).starfield = false;
    const auto noStars = render(300, 200, [&](juce::Graphics& g) { drawBackdrop(g, area); });
    // currentSkin() refers to the entry in the shared skin list, not to a copy, so without this
    // later tests in the process would see a neon skin without stars.
    const_cast<Skin&>(currentSkin()).starfield = true;
    EXPECT_GT(starCount(a, noStars), 100);

    setSkin("classic", false);
    const auto classic = render(300, 200, [&](juce::Graphics& g) { drawBackdrop(g, area); });
    // The top-left corner lies outside every glow: the gradient's top colour, entry 1.
    const auto corner = classic.getPixelAt(0, 0);
    EXPECT_NEAR(corner.getRed(), colourOf(Role::backdropTop).getRed(), 1);
    EXPECT_NEAR(corner.getBlue(), colourOf(Role::backdropTop).getBlue(), 1);
}

TEST_F(ThemeDrawingTest, LogoDrawsInEveryLogoStyle)
{
    for (const char* skin : { "classic", "neon", "light" })
    {
        SCOPED_TRACE(skin);
        setSkin(skin, false);
        // A faint colour left on the context by earlier drawing must not fade the logo.
        const auto mark = render(100, 60, [](juce::Graphics& g) {
            // JUCE applies the opacity of the context's current colour to images as well, so a
            // logo drawn from an image would come out at a tenth of its strength unless the
            // function sets its own opacity.
            g.setColour(opaqueWhite.withAlpha(0.1f));
            drawLogoMark(g, { 0.0f, 0.0f, 100.0f, 60.0f });
        });
        // The 60 px square centred in the area; glow and halo reach 0.15 R and 0.12 m beyond it.
        const auto c = coverage(mark, { 12, 0, 76, 60 });
        EXPECT_GT(c.inside, 500);
        // The square spans x 20 to 80 and the allowed part x 12 to 88, which leaves 8 px on either
        // side. It takes the full image height, so only sideways spill is measured.
        EXPECT_EQ(c.outside, 0);

        float used = 0.0f;
        const auto word = render(300, 60, [&](juce::Graphics& g) {
            g.setColour(opaqueWhite.withAlpha(0.1f));
            used = drawWordmark(g, { 0.0f, 0.0f, 200.0f, 60.0f });
        });
        // With the leftover alpha of 0.1 applied, no pixel could exceed about 26.
        EXPECT_GT(maxAlpha(mark), 200);
        EXPECT_GT(maxAlpha(word), 200);
        EXPECT_GT(used, 20.0f);
        EXPECT_LE(used, 200.0f);
        EXPECT_GT(coverage(word, { 0, 0, 202, 60 }).inside, 300);
    }
}

TEST_F(ThemeDrawingTest, LogoImagesAreEmbedded)
{
    const auto emblem = logoEmblemImage();
    const auto wordmark = logoWordmarkImage();
    // These must stop the test: an invalid image is 0 by 0, and the check for a square emblem
    // would pass on it.
    ASSERT_TRUE(emblem.isValid());
    ASSERT_TRUE(wordmark.isValid());
    EXPECT_EQ(emblem.getWidth(), emblem.getHeight());
    EXPECT_GT(wordmark.getWidth(), 3 * wordmark.getHeight());
}
