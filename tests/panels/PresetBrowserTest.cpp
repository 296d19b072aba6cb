/*
 * Checks the preset strip in two ways: its geometry functions against fixed rectangles, and a live
 * 420 by 40 strip built on the fixture's processor and actions. The live tests call timerCallback,
 * mouseUp and onClick directly, so no running timer or real mouse is needed and each step happens
 * at a known point. Results are read from the strip's state and pixels, the library's current
 * preset and JUCE's own record of open menus.
 */
#include "panels/PresetBrowser.h"

#include "PresetTestSupport.h"

namespace dorven::test
{
namespace
{
using R = juce::Rectangle<int>;

// A release as JUCE delivers it to a listener of the component that took the press.
juce::MouseEvent releaseOn(juce::Component& pressed, juce::Point<int> local)
{
    // Press and release share one place, one time and one click, and the drag flag is false, so
    // this is a plain click. The position is relative to the pressed component, so strip
    // coordinates must be converted first.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local.toFloat(), {}, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &pressed, &pressed, now, local.toFloat(), now, 1, false);
}

TEST(PresetBrowserLayout, ButtonsAndNameAreaShareTheInnerArea)
{
    struct Case
    {
        int w, h;
        R previous, name, next, save;
    };
    // A 4 px margin leaves the inner area, and a button is as wide as that area is high. For 420 x
    // 40 that is 32: save starts at 416 - 32 = 384, the 4 px gap at 380, next at 348, and the name
    // gets 348 - 36 = 312.
    const Case cases[] = {
        { 420, 40, { 4, 4, 32, 32 }, { 36, 4, 312, 32 }, { 348, 4, 32, 32 }, { 384, 4, 32, 32 } },
        // 8 px high or less: everything has zero size.
        { 100, 8, { 4, 4, 0, 0 }, { 4, 4, 88, 0 }, { 92, 4, 0, 0 }, { 96, 4, 0, 0 } },
        { 3, 3, { 4, 4, 0, 0 }, { 4, 4, 0, 0 }, { 4, 4, 0, 0 }, { 4, 4, 0, 0 } },
        // Too narrow: previous, save, the gap, next and the name take what is left, in that order.
        { 50, 40, { 4, 4, 32, 32 }, { 36, 4, 0, 32 }, { 36, 4, 0, 32 }, { 36, 4, 10, 32 } },
        { 76, 40, { 4, 4, 32, 32 }, { 36, 4, 0, 32 }, { 36, 4, 0, 32 }, { 40, 4, 32, 32 } },
        { 110, 40, { 4, 4, 32, 32 }, { 36, 4, 2, 32 }, { 38, 4, 32, 32 }, { 74, 4, 32, 32 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = PresetBrowser::layoutFor(c.w, c.h);
        EXPECT_EQ(layout.previous, c.previous) << c.w << "x" << c.h;
        EXPECT_EQ(layout.name, c.name) << c.w << "x" << c.h;
        EXPECT_EQ(layout.next, c.next) << c.w << "x" << c.h;
        EXPECT_EQ(layout.save, c.save) << c.w << "x" << c.h;
    }
}

TEST(PresetBrowserLayout, NameIsCentredWithTheDotAfterIt)
{
    const R area(36, 4, 312, 32);
    // A long name is cut to the area minus 20 px; the dot sits 7.5 to 14.5 px after the text.
    const auto cut = PresetBrowser::nameBlockFor(area, 1000.0f, true);
    EXPECT_FLOAT_EQ(cut.textWidth, 292.0f);
    // The dot reserves 16 px after the text, and text and dot are centred together: (312 - 292 -
    // 16) / 2 = 2, so x is 36 + 2.
    EXPECT_FLOAT_EQ(cut.x, 38.0f);
    EXPECT_FLOAT_EQ(cut.dot.getX() - (cut.x + cut.textWidth), 7.5f);
    EXPECT_FLOAT_EQ(cut.dot.getRight() - (cut.x + cut.textWidth), 14.5f);
    EXPECT_EQ(cut.dot.getCentre(), juce::Point<float>(cut.x + cut.textWidth + 11.0f, 20.0f));
    EXPECT_EQ(cut.halo.getCentre(), cut.dot.getCentre());

    const auto clean = PresetBrowser::nameBlockFor(area, 100.0f, false);
    // Without a dot the text is centred alone, (312 - 100) / 2 = 106. With one it moves 8 px left,
    // to 98.
    EXPECT_FLOAT_EQ(clean.x, 36.0f + 106.0f);
    EXPECT_TRUE(clean.dot.isEmpty());
    EXPECT_FLOAT_EQ(PresetBrowser::nameBlockFor(area, 100.0f, true).x, 36.0f + 98.0f);
}

class PresetBrowserTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        strip = std::make_unique<PresetBrowser>(*processor, *actions);
        strip->setBounds(0, 0, 420, 40);
    }

    void TearDown() override
    {
        // Menus and strip go before the fixture tears down the processor and actions they were
        // built on.
        juce::PopupMenu::dismissAllActiveMenus();
        strip.reset();
        PresetFixture::TearDown();
    }

    int amberPixels()
    {
        return pixelsNear(snapshot(*strip), strip->getNameArea(), theme::colourOf(theme::Role::amber), 30);
    }

    std::unique_ptr<PresetBrowser> strip;
};

TEST_F(PresetBrowserTest, ModifiedDotAndTooltipFollowTheSettingsAtTheNextTick)
{
    ASSERT_TRUE(actions->load(1));
    strip->timerCallback();
    EXPECT_FALSE(strip->isShowingModified());
    EXPECT_EQ(amberPixels(), 0);

    // The undo step is pushed before the change, so undoing returns to the loaded settings and the
    // dot must vanish.
    undo().pushUndo();
    set("outputGain", 4.0f);
    strip->timerCallback();
    EXPECT_TRUE(strip->isShowingModified());
    EXPECT_EQ(strip->getTooltip(), "Changed since the preset was loaded. Save to keep it, or choose Revert in this menu.");
    // A 7 px disc covers about 38 px, so a limit of 20 leaves room for blended edge pixels.
    EXPECT_GT(amberPixels(), 20);

    undo().undo();
    strip->timerCallback();
    EXPECT_FALSE(strip->isShowingModified());
    EXPECT_EQ(strip->getTooltip(),
              "Every preset by category, and the preset options: save, revert, load file, copy/paste settings");
    EXPECT_EQ(amberPixels(), 0);
}

TEST_F(PresetBrowserTest, ReleaseOverTheNameOpensTheOptionsMenu)
{
    const auto name = strip->getNameArea();
    struct Case
    {
        const char* what;
        juce::Component* pressed;  // the component that took the press
        juce::Point<int> release;  // in the strip's coordinates
        bool opens;
    };
    // Where the release lands decides, not what was pressed. A JUCE rectangle excludes its right
    // edge, so x = 348 is already the next button's first column.
    const Case cases[] = {
        { "on the name", strip.get(), name.getCentre(), true },
        { "name's left edge", strip.get(), name.getTopLeft(), true },
        { "name's right edge", strip.get(), { name.getRight(), name.getCentreY() }, false },
        { "margin", strip.get(), { 1, 1 }, false },
        { "on a button", &strip->getNextButton(), strip->getNextButton().getBounds().getCentre(), false },
        { "button press, release on the name", &strip->getPreviousButton(), name.getCentre(), true },
    };
    for (const auto& c : cases)
    {
        auto* source = c.pressed;
        const auto local = source->getLocalPoint(strip.get(), c.release);
        strip->mouseUp(releaseOn(*source, local));
        // The return value tells whether a menu was open, so this one call is both the check and
        // the clean-up for the next case.
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), c.opens) << c.what;
        runMessages();  // dismissed menus are deleted asynchronously
    }
}

TEST_F(PresetBrowserTest, ButtonsStepAndSave)
{
    library().setCurrent("factory:init.flat", "Init");
    strip->getNextButton().onClick();
    EXPECT_EQ(library().currentId, library().getEntry(1).id);
    strip->getPreviousButton().onClick();
    // The first step goes back to entry 0, the second wraps round to the last entry.
    strip->getPreviousButton().onClick();
    EXPECT_EQ(library().currentId, library().getEntry(library().getNumEntries() - 1).id);
    strip->getSaveButton().onClick();  // a factory preset: asks for a name
    ASSERT_NE(actions->getDialog(), nullptr);
    EXPECT_EQ(actions->getDialog()->getName(), "Save preset");
    actions->finishDialog(0);
}
} // namespace
} // namespace dorven::test
