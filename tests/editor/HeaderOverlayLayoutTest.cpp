/*
 * Pins the pure layout functions of the header bar and the overlay panels to exact rectangles,
 * without creating a component. Rectangles read x, y, width, height. The header is sliced from
 * both ends and the preset browser gets the middle; the panels are centred and shrink with the
 * window. HeaderBarTest expects some of the same header numbers from the real children, so a
 * layout change touches both.
 */
#include "editor/HeaderLayout.h"
#include "editor/OverlayLayout.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

TEST(HeaderLayout, SlicesAt1440x64)
{
    const auto s = dorven::header::computeHeaderSlices(1440, 64);
    EXPECT_EQ(s.presets, R(16, 14, 36, 36));
    EXPECT_EQ(s.logoArea, R(66, 0, 440, 64));
    // From the right: 1440 - 16 - 36 = 1388, then 8 px between buttons gives 1344 and 1300. A gap
    // of 20 ends the A/B area at 1280, and its 150 px hold the control (110), a gap of 6 and the
    // copy button (34).
    EXPECT_EQ(s.bypass, R(1388, 14, 36, 36));
    EXPECT_EQ(s.help, R(1344, 14, 36, 36));
    EXPECT_EQ(s.settings, R(1300, 14, 36, 36));
    EXPECT_EQ(s.abArea, R(1130, 0, 150, 64));
    EXPECT_EQ(s.copy, R(1246, 15, 34, 34));
    EXPECT_EQ(s.abControl, R(1130, 15, 110, 34));
    EXPECT_EQ(s.init, R(1074, 14, 36, 36));
    EXPECT_EQ(s.redo, R(1032, 14, 36, 36));
    EXPECT_EQ(s.undo, R(990, 14, 36, 36));
    EXPECT_EQ(s.presetBrowser, R(528, 12, 420, 40)); // centred between 506 and 970
}

TEST(HeaderLayout, NarrowBarsShrinkSlicesTowardZero)
{
    for (const int width : { 0, 10, 60, 300, 700, 1000 })
    {
        const auto s = dorven::header::computeHeaderSlices(width, 64);
        for (const auto& r : { s.logoArea, s.presetBrowser, s.abArea, s.abControl, s.copy })
        {
            EXPECT_GE(r.getWidth(), 0) << width;
            // Below a width of 32 the right margin would pass the left one, so the limit stays at
            // 16: at width 10, width - 16 is -6.
            EXPECT_LE(r.getRight(), juce::jmax(16, width - 16)) << width;
        }
    }
    // The slices run out from the left first: at 1000 the browser gets what the buttons leave.
    const auto s = dorven::header::computeHeaderSlices(1000, 64);
    EXPECT_EQ(s.logoArea.getWidth(), 306); // a third of the 918 left after the presets button and its gap
    // The logo ends at 66 + 306 = 372 and the browser's space at 530, 20 before the undo button at
    // 550, which leaves 158.
    EXPECT_EQ(s.presetBrowser.getWidth(), 158);
    // With the height at 0, centring a 36 px button gives (0 - 36) / 2 = -18.
    EXPECT_EQ(dorven::header::computeHeaderSlices(1440, -5).presets.getY(), -18); // height limited to 0
}

TEST(HeaderLayout, LogoBoxes)
{
    using dorven::header::computeLogoBoxes;
    // Classic: subtitle beside the word mark after a separator, when there is room for it.
    const auto classic = computeLogoBoxes({ 66, 0, 440, 64 }, 46.0f, false, 150.0f, 180.0f);
    EXPECT_EQ(classic.mark, juce::Rectangle<float>(66.0f, 9.0f, 46.0f, 46.0f));
    EXPECT_EQ(classic.wordmark, juce::Rectangle<float>(126.0f, 12.0f, 190.0f, 40.0f));
    // The word mark's text ends at 126 + 150 = 276; the separator follows 16 px later and the
    // subtitle another 16 after it, leaving 506 - 308 = 198 px for the 180 needed.
    EXPECT_EQ(classic.separator, juce::Rectangle<float>(292.0f, 22.0f, 1.0f, 20.0f));
    EXPECT_EQ(classic.subtitle, juce::Rectangle<float>(308.0f, 0.0f, 198.0f, 64.0f));
    // Not enough room: neither separator nor subtitle.
    const auto narrow = computeLogoBoxes({ 66, 0, 300, 64 }, 46.0f, false, 120.0f, 180.0f);
    // Here the subtitle would start at 126 + 120 + 32 = 278 and have only 88 px up to 366.
    EXPECT_TRUE(narrow.subtitle.isEmpty());
    EXPECT_TRUE(narrow.separator.isEmpty());

    // Other skins: the subtitle under the word mark, as wide as it plus 4.
    const auto below = computeLogoBoxes({ 66, 0, 440, 64 }, 40.0f, true, 120.0f, 0.0f);
    // The 40 px mark is centred in a 46 px column, 66 + 3 = 69, so the word mark starts at 126 in
    // both arrangements.
    EXPECT_EQ(below.mark, juce::Rectangle<float>(69.0f, 12.0f, 40.0f, 40.0f));
    EXPECT_EQ(below.wordmark, juce::Rectangle<float>(126.0f, 11.0f, 150.0f, 28.0f));
    EXPECT_EQ(below.subtitle, juce::Rectangle<float>(126.0f, 42.0f, 124.0f, 11.0f));

    // The position of the first width between the other two: (120 - 80) / (160 - 80) = 0.5,
    // limited to 0 and 1. In the last case the two are equal, and the expected answer is 1 despite
    // the zero span.
    EXPECT_FLOAT_EQ(dorven::header::subtitleKerning(120.0f, 80.0f, 160.0f), 0.5f);
    EXPECT_FLOAT_EQ(dorven::header::subtitleKerning(20.0f, 80.0f, 160.0f), 0.0f);
    EXPECT_FLOAT_EQ(dorven::header::subtitleKerning(500.0f, 80.0f, 80.0f), 1.0f);
}

TEST(OverlayLayout, HelpPanelGeometry)
{
    struct Case
    {
        int w, h;
        R panel;
    };
    const Case cases[] = {
        { 1440, 962, { 290, 121, 860, 720 } },
        { 900, 700, { 30, 30, 840, 640 } }, // narrower than 920 and lower than 780: 60 px less
        { 40, 20, { 20, 10, 0, 0 } },       // never negative
    };
    for (const auto& c : cases)
    {
        const auto g = dorven::overlay::helpGeometry(c.w, c.h);
        EXPECT_EQ(g.panel, c.panel) << c.w << "x" << c.h;
        EXPECT_GE(g.body.getWidth(), 0);
        EXPECT_GE(g.body.getHeight(), 0);
        // A panel shrunk to zero width has no area to hold the body, so only the size checks apply
        // to it.
        EXPECT_TRUE(c.panel.getWidth() == 0 || c.panel.contains(g.body));
    }

    const auto g = dorven::overlay::helpGeometry(1440, 962);
    EXPECT_EQ(g.titleRow, R(314, 121, 812, 54));
    EXPECT_EQ(g.closeButton, R(290 + 860 - 56, 121 + 12, 30, 30));
    // The body starts below the 54 px title row and stops 18 px above the panel's bottom edge; 24
    // px stay free on either side.
    EXPECT_EQ(g.body, R(314, 175, 812, 720 - 54 - 18));
}

TEST(OverlayLayout, AboutPanelGeometry)
{
    const auto g = dorven::overlay::aboutGeometry(1440, 962);
    EXPECT_EQ(g.panel, R(480, 299, 480, 364));
    EXPECT_EQ(g.closeButton, R(914, 313, 30, 30));
    // Inset from the panel by 32 px at the sides and 26 px at the top and bottom: 480 - 64 = 416
    // and 364 - 52 = 312.
    EXPECT_EQ(g.content, R(512, 325, 416, 312));
    EXPECT_EQ(g.websiteLink, R(608, 494, 320, 26));
    EXPECT_EQ(g.supportLink, R(608, 520, 320, 26));
    // The footer ends at 641, 4 px below the content area but still inside the panel, which ends
    // at 663.
    EXPECT_EQ(g.footer, R(512, 611, 416, 30));
}
