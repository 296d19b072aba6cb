/*
 * Checks the theme's widgets in three ways: by the state and callbacks they report, by simulated
 * clicks, and by the alpha and colour of pixels in snapshots. Sizes are chosen so that segment
 * edges, tracks and icon insets fall at known coordinates, and the expected numbers depend on
 * those sizes. The fixture puts the same skin in place around each test, because some tests
 * compare drawn pixels with palette colours. The last test drives no widget: it searches the
 * program's source text for button declarations.
 */
#include "editor/theme/IconButton.h"
#include "editor/theme/Palette.h"
#include "editor/theme/PrimaryButton.h"
#include "editor/theme/SkinSwitch.h"
#include "editor/theme/SegmentedControl.h"
#include "editor/theme/ToggleSwitch.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

using namespace dorven::theme;
using namespace dorven::test;

namespace
{
class ThemeWidgetsTest : public ::testing::Test
{
protected:
    // Set both before and after, so a test neither inherits another skin nor leaves one behind.
    void SetUp() override { setSkin("classic", false); }
    void TearDown() override { setSkin("classic", false); }
};
} // namespace

TEST_F(ThemeWidgetsTest, SegmentedControlClampsTheSelection)
{
    std::vector<int> calls;
    // With no items there is no index to clamp 5 to: the selection stays 0, and since nothing
    // changed, even a synchronous notification makes no call.
    SegmentedControl empty({});
    empty.onChange = [&](int i) { calls.push_back(i); };
    empty.setSelectedIndex(5, juce::sendNotificationSync);
    EXPECT_EQ(empty.getSelectedIndex(), 0);
    EXPECT_TRUE(calls.empty());

    SegmentedControl modes({ "Off", "Pre", "Post", "Both" });
    modes.onChange = [&](int i) { calls.push_back(i); };
    modes.setSelectedIndex(2, juce::dontSendNotification);
    EXPECT_EQ(modes.getSelectedIndex(), 2);
    EXPECT_TRUE(calls.empty());

    // From 2, index -3 clamps to 0 and 99 clamps to 3. The callback gets the clamped index, not
    // the one asked for, hence { 0, 3 } below.
    modes.setSelectedIndex(-3, juce::sendNotificationSync);
    EXPECT_EQ(modes.getSelectedIndex(), 0);
    modes.setSelectedIndex(99, juce::sendNotificationAsync); // any notification but "don't" calls at once
    EXPECT_EQ(modes.getSelectedIndex(), 3);
    modes.setSelectedIndex(3, juce::sendNotificationSync); // unchanged: no call
    EXPECT_EQ(calls, (std::vector<int> { 0, 3 }));

    // New captions keep the selection in range and never notify.
    modes.setItems({ "Slow", "Fast" });
    // Index 3 no longer exists among two captions, so the selection moves to the last one, 1.
    EXPECT_EQ(modes.getSelectedIndex(), 1);
    EXPECT_EQ(modes.getItems(), juce::StringArray({ "Slow", "Fast" }));
    modes.setItems({});
    EXPECT_EQ(modes.getSelectedIndex(), 0);
    // Still the two calls from the clamping steps above: neither setItems added one, though both
    // moved the selection.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ThemeWidgetsTest, SegmentedControlGeometryAndHitTests)
{
    SegmentedControl control({ "A", "B", "C", "D" });
    control.setSize(204, 30);
    // A 2 pixel border on each side leaves 204 - 4 = 200 for four segments of 50, so segment 1
    // starts at 2 + 50 = 52 and is 30 - 4 = 26 high.
    EXPECT_EQ(control.getSegmentBounds(1), juce::Rectangle<float>(52.0f, 2.0f, 50.0f, 26.0f));

    // Left and top edges belong to a segment, right and bottom edges do not: x 51 is still segment
    // 0 and 52 is segment 1, while x 202 and y 28 are already border. Points on the border or
    // outside give -1.
    const struct
    {
        int x, y, expected;
    } rows[] = { { 1, 15, -1 },  { 2, 15, 0 },   { 51, 15, 0 },  { 52, 15, 1 },  { 151, 15, 2 },
                 { 201, 15, 3 }, { 202, 15, -1 }, { 100, 1, -1 }, { 100, 2, 1 },  { 100, 27, 1 },
                 { 100, 28, -1 }, { -5, 15, -1 } };
    for (const auto& row : rows)
        EXPECT_EQ(control.segmentAt({ row.x, row.y }), row.expected) << row.x << "," << row.y;

    SegmentedControl none({});
    none.setSize(100, 30);
    EXPECT_EQ(none.segmentAt({ 50, 15 }), -1);
}

TEST_F(ThemeWidgetsTest, SegmentedControlClicksSelectOnlyWhenEnabled)
{
    std::vector<int> calls;
    SegmentedControl control({ "A", "B", "C", "D" });
    control.setSize(204, 30);
    control.onChange = [&](int i) { calls.push_back(i); };

    // (130 - 2) / 50 is 2.56, so the click lands in segment 2.
    click(control, { 130, 15 });
    EXPECT_EQ(control.getSelectedIndex(), 2);
    click(control, { 130, 15 }); // the selected segment: nothing
    click(control, { 1, 15 });   // the border: nothing
    click(control, { 202, 15 });
    EXPECT_EQ(calls, (std::vector<int> { 2 }));

    control.setEnabled(false);
    // x 60 lies in segment 1, which is not selected, so an enabled control would have changed
    // here.
    click(control, { 60, 15 });
    EXPECT_EQ(control.getSelectedIndex(), 2);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ThemeWidgetsTest, DisabledSegmentedControlDimsPillAndCaptionsButNotTheTrack)
{
    // Three segments share 180 - 4 = 176 pixels, about 58.7 each, so the middle one runs from
    // about 60.7 to 119.3. The pill rectangle below stays inside that, clear of the neighbouring
    // segments.
    SegmentedControl control({ "Off", "Pre", "Post" });
    control.setSize(180, 28);
    control.setSelectedIndex(1, juce::dontSendNotification);
    const auto on = snapshot(control);
    control.setEnabled(false);
    const auto off = snapshot(control);

    // The track's outline at the left end is the same in both.
    EXPECT_EQ(on.getPixelAt(0, 14), off.getPixelAt(0, 14));
    // The selected pill and its caption fade to 0.4 (over the unfaded track).
    const juce::Rectangle<int> pill(62, 4, 56, 20);
    EXPECT_EQ(maxAlpha(on, pill), 255);
    // 0.4 x 255 is 102, and the track underneath adds some alpha of its own, so the limit is set
    // above that but far below opaque.
    EXPECT_LT(maxAlpha(off, pill), 150);
    // Captions are really drawn.
    EXPECT_GT(drawnPixels(on, { 4, 4, 52, 20 }), 10);
    EXPECT_GT(drawnPixels(on, pill), 10);
}

TEST_F(ThemeWidgetsTest, ToggleSwitchTrackSizes)
{
    // The track is 2 less than the height, held between 0 and 18, and 1.9 times as wide as high:
    // height 12 gives 10 and 19. It is centred vertically, so height 30 gives y (30 - 18) / 2 = 6,
    // and a height of 1 gives an empty track, not a negative one.
    const struct
    {
        float height, trackHeight, trackWidth, trackY;
    } rows[] = { { 30.0f, 18.0f, 34.2f, 6.0f }, { 12.0f, 10.0f, 19.0f, 1.0f },
                 { 20.0f, 18.0f, 34.2f, 1.0f }, { 1.0f, 0.0f, 0.0f, 0.5f } };
    for (const auto& row : rows)
    {
        const auto track = ToggleSwitch::trackBounds(row.height);
        EXPECT_FLOAT_EQ(track.getX(), 1.0f) << row.height;
        EXPECT_FLOAT_EQ(track.getY(), row.trackY) << row.height;
        EXPECT_FLOAT_EQ(track.getHeight(), row.trackHeight) << row.height;
        EXPECT_NEAR(track.getWidth(), row.trackWidth, 1e-4) << row.height;
    }
}

TEST_F(ThemeWidgetsTest, ToggleSwitchThumbFollowsTheStateAndTheCaptionIsDrawn)
{
    ToggleSwitch toggle("Auto Gain", colourOf(Role::accent));
    toggle.setSize(140, 30);
    EXPECT_EQ(toggle.getButtonText(), "Auto Gain");
    EXPECT_TRUE(toggle.getClickingTogglesState());

    const auto off = snapshot(toggle);
    toggle.setToggleState(true, juce::dontSendNotification);
    const auto on = snapshot(toggle);

    // Track 18 x 34.2 at (1, 6): thumb centre at x 10 when off, x 26.2 when on.
    EXPECT_EQ(on.getPixelAt(26, 15).getARGB(), 0xffffffffu);
    // When off, the thumb is at the other end and this pixel shows only the track.
    EXPECT_NE(off.getPixelAt(26, 15).getARGB(), 0xffffffffu);
    EXPECT_EQ(off.getPixelAt(10, 15).getARGB(), colourOf(Role::textDim).getARGB());
    // Caption right of the track.
    EXPECT_GT(drawnPixels(on, { 43, 0, 97, 30 }), 40);

    // Disabled: track and thumb fade to 0.4 each; the thumb over the track gives 1 - 0.6 x 0.6.
    toggle.setEnabled(false);
    const auto dim = snapshot(toggle);
    EXPECT_NEAR(dim.getPixelAt(26, 15).getAlpha(), 0.64 * 255, 3);
}

TEST_F(ThemeWidgetsTest, IconButtonFrameAndDisabledIcon)
{
    IconButton button(4, juce::Colour(0xffffffffu));
    button.setSize(40, 40);
    const auto plain = snapshot(button);
    // The icon starts 0.24 x 40 = 9.6 pixels in, so at x 3 only the frame can have drawn anything.
    EXPECT_EQ(plain.getPixelAt(3, 20).getAlpha(), 0); // no frame at rest
    EXPECT_EQ(maxAlpha(plain, { 0, 0, 40, 40 }), 255);

    button.setToggleState(true, juce::dontSendNotification);
    const auto toggled = snapshot(button);
    EXPECT_GT(toggled.getPixelAt(3, 20).getAlpha(), 0); // frame without the mouse over it

    button.setToggleState(false, juce::dontSendNotification);
    button.framed = true;
    EXPECT_GT(snapshot(button).getPixelAt(3, 20).getAlpha(), 0);

    // Toggle state and framed are both off again, so the maximum alpha measured below comes from
    // the icon alone: 0.35 x 255 is about 89.
    button.framed = false;
    button.setEnabled(false);
    const auto disabled = snapshot(button);
    EXPECT_NEAR(maxAlpha(disabled, { 0, 0, 40, 40 }), 0.35 * 255, 3);

    // The icon sits in the square inset by 0.24 of the height: nothing drawn in the outer ring.
    EXPECT_EQ(maxAlpha(plain, { 0, 0, 40, 6 }), 0);
}

// The theme's buttons act on the primary button only: a right or middle click neither clicks nor
// toggles them, a left click does.
TEST_F(ThemeWidgetsTest, ButtonsActOnThePrimaryButtonOnly)
{
    IconButton icon(4, juce::Colour(0xffffffffu));
    ToggleSwitch toggle("Switch", juce::Colour(0xff40a0ffu));
    toggle.setClickingTogglesState(true);
    SegmentedControl segments({ "One", "Two" });
    TextButton text("Text");
    HyperlinkButton link("Link", juce::URL());
    // These four report through onClick. The segmented control reports through onChange, so it is
    // wired separately to the same counter.
    std::vector<juce::Button*> buttons { &icon, &toggle, &text, &link };
    int clicked = 0;
    for (auto* b : buttons)
        b->onClick = [&] { ++clicked; };
    segments.onChange = [&](int) { ++clicked; };

    const juce::ModifierKeys middle { juce::ModifierKeys::middleButtonModifier };
    std::vector<juce::Component*> widgets(buttons.begin(), buttons.end());
    widgets.push_back(&segments);
    for (auto* w : widgets)
    {
        w->setBounds(0, 0, 120, 30);
        w->setVisible(true);
        // Segment 0 is selected from the start and clicking it would change nothing. At width 120
        // segment 1 begins at 2 + 116 / 2 = 60, so x 90 hits it.
        const auto target = w == &segments ? juce::Point<int>(90, 15) : juce::Point<int>(20, 15);
        for (const auto& mods : { rightButton, middle })
            click(*w, target, mods);
        // Checked before the left click, so a count from a wrong mouse button cannot pass as the
        // expected one.
        EXPECT_EQ(clicked, 0) << w->getName();
        click(*w, target);
        EXPECT_EQ(clicked, 1) << w->getName();
        clicked = 0;
    }
    // The toggle began off, so on means that the left click flipped it and the other two did not.
    EXPECT_TRUE(toggle.getToggleState());
    EXPECT_EQ(segments.getSelectedIndex(), 1);
}

// Every button the program declares is one of the theme's, so none of them clicks on a right or
// middle click.
TEST_F(ThemeWidgetsTest, EveryButtonOfTheProgramIsAThemeButton)
{
    // Matches a juce button type held by value or as the last template argument, followed by a
    // name, such as "juce::TextButton ok;" or "std::unique_ptr<juce::TextButton> ok;". Pointers
    // and references such as "juce::Button* b" do not match, so code may still handle buttons
    // through the base type.
    const std::regex plainButton(
        R"(juce::(TextButton|ToggleButton|HyperlinkButton|DrawableButton|ImageButton|ShapeButton|ArrowButton|Button)\s*[>{(]?\s*[A-Za-z_]\w*\s*[{;,=(])");
    // Catches classes that inherit publicly from a juce button directly.
    const std::regex derived(R"(public\s+juce::(TextButton|ToggleButton|HyperlinkButton|DrawableButton|ImageButton|ShapeButton|ArrowButton|Button)\b)");
    const auto sources = dorven::test::programSources();
    // With no sources the loop would check nothing and the test would pass.
    ASSERT_FALSE(sources.isEmpty());
    for (const auto& file : sources)
    {
        // The one file where the juce button types may be named in these ways.
        if (file.getFileName() == "PrimaryButton.h")
            continue;
        int lineNumber = 0;
        // Matched line by line so that a failure can name the file and line; the counter goes up
        // before use, so numbering starts at 1.
        for (const auto& line : juce::StringArray::fromLines(file.loadFileAsString()))
        {
            ++lineNumber;
            const auto text = line.toStdString();
            EXPECT_FALSE(std::regex_search(text, plainButton) || std::regex_search(text, derived))
                << file.getFileName() << ":" << lineNumber << ": " << text;
        }
    }
}
