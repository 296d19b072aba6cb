#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

using namespace dorven::layout;
using R = juce::Rectangle<int>;

TEST(EditorLayout, PanelsAt1440x962WithBarAndSidebar)
{
    const auto l = layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    EXPECT_EQ(l.header, R(14, 14, 1412, 64));
    EXPECT_EQ(l.bar, R(14, 896, 1412, 52));
    EXPECT_EQ(l.sidebar, R(14, 90, 288, 796));
    EXPECT_EQ(l.graph, R(314, 90, 1112, 386));
    EXPECT_EQ(l.bandRack, R(314, 488, 1112, 227));
    EXPECT_EQ(l.moduleRack, R(314, 727, 1112, 159));
    // Glass panels behind the bar, the sidebar and the graph, in that order; the header has its own.
    EXPECT_EQ(l.panels, (std::vector<R> { l.bar, l.sidebar, l.graph }));

    // Without the bar at 1440 x 900 the panels get the same rectangles.
    const auto noBar = layoutContent({ 0, 0, 1440, 900 }, 1440, false, true);
    EXPECT_TRUE(noBar.bar.isEmpty());
    EXPECT_EQ(noBar.sidebar, l.sidebar);
    EXPECT_EQ(noBar.graph, l.graph);
    EXPECT_EQ(noBar.bandRack, l.bandRack);
    EXPECT_EQ(noBar.moduleRack, l.moduleRack);
    EXPECT_EQ(noBar.panels, (std::vector<R> { l.sidebar, l.graph }));

    // A hidden sidebar gives its width and gap to the right-hand column.
    const auto hidden = layoutContent({ 0, 0, 1440, 900 }, 1440, false, false);
    EXPECT_EQ(hidden.graph, R(14, 90, 1412, 386));
    EXPECT_EQ(hidden.panels.size(), 1u);
}

TEST(EditorLayout, TinyAreasNeverGiveNegativeSizes)
{
    for (const auto& area : { R(0, 0, 0, 0), R(0, 0, 20, 20), R(0, 0, 100, 90), R(0, 0, 1360, 130) })
    {
        const auto l = layoutContent(area, area.getWidth(), true, true);
        for (const auto& r : { l.header, l.bar, l.sidebar, l.graph, l.bandRack, l.moduleRack })
        {
            EXPECT_GE(r.getWidth(), 0) << area.toString();
            EXPECT_GE(r.getHeight(), 0) << area.toString();
        }
    }
}

TEST(EditorLayout, ContentScaleAndSize)
{
    struct Case
    {
        int w, h;
        float uiScale;
        bool bar;
        float scale;
        int contentW, contentH;
    };
    const Case cases[] = {
        { 1100, 742, 1.0f, true, 742.0f / 922.0f, 1367, 922 }, // minimum with the bar: height decides
        { 1440, 900, 2.0f, false, 900.0f / 860.0f, 1376, 860 }, // scale 2 in a window too small for it
        { 1100, 680, 0.75f, false, 0.75f, 1467, 907 },          // small scale: the window is big enough
        { 1440, 962, 1.0f, true, 1.0f, 1440, 962 },
        { 1000, 962, 1.0f, true, 1000.0f / 1360.0f, 1360, 1309 }, // width decides
    };
    for (const auto& c : cases)
    {
        const float s = contentScale({ c.w, c.h }, c.uiScale, c.bar);
        EXPECT_NEAR(s, c.scale, 1.0e-5f) << c.w << "x" << c.h;
        EXPECT_EQ(contentSize({ c.w, c.h }, s), juce::Point<int>(c.contentW, c.contentH)) << c.w << "x" << c.h;
    }
}

TEST(EditorLayout, SidebarFollowsTheWindowWidth)
{
    const std::pair<int, int> cases[] = { { 1100, 240 }, { 1204, 240 }, { 1205, 241 }, { 1440, 288 },
                                          { 1500, 300 }, { 3840, 300 } };
    for (const auto& [editorWidth, expected] : cases)
        EXPECT_EQ(sidebarWidth(editorWidth), expected) << editorWidth;

    // The window's width decides even when the content is scaled to another width.
    EXPECT_EQ(layoutContent({ 0, 0, 2000, 1000 }, 1100, false, true).sidebar.getWidth(), 240);
}

TEST(EditorLayout, WindowSizes)
{
    EXPECT_EQ(defaultWindowSize(true), juce::Point<int>(1440, 962));
    EXPECT_EQ(defaultWindowSize(false), juce::Point<int>(1440, 900));
    EXPECT_EQ(clampWindowSize({ 50, 50 }, true), juce::Point<int>(1100, 742));
    EXPECT_EQ(clampWindowSize({ 50, 50 }, false), juce::Point<int>(1100, 680));
    EXPECT_EQ(clampWindowSize({ 9000, 9000 }, true), juce::Point<int>(3840, 2400));

    // Interface scale 1.0 to 1.25 at 1440 x 900; at the maximum width the width stays.
    EXPECT_EQ(rescaledWindowSize({ 1440, 900 }, 1.25f, false), juce::Point<int>(1800, 1125));
    EXPECT_EQ(rescaledWindowSize({ 3840, 1200 }, 1.25f, false), juce::Point<int>(3840, 1500));
    EXPECT_EQ(rescaledWindowSize({ 1100, 742 }, 0.75f, true), juce::Point<int>(1100, 742));

    EXPECT_EQ(fullScreenSize({ 0, 0, 2560, 1600 }, true), juce::Point<int>(2560, 1560));
    EXPECT_EQ(fullScreenSize({ 0, 0, 800, 600 }, true), juce::Point<int>(1100, 742));

    EXPECT_EQ(presetWindowSize(1, true), juce::Point<int>(1440, 962));
    EXPECT_EQ(presetWindowSize(3, false), juce::Point<int>(1920, 1200));
    EXPECT_EQ(presetWindowSize(0, true), juce::Point<int>(1100, 742));

    EXPECT_EQ(clampUiScale(5.0f), 2.0f);
    EXPECT_EQ(clampUiScale(0.1f), 0.75f);
    EXPECT_EQ(clampUiScale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}
