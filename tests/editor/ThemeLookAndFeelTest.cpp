/*
 * Calls the look-and-feel's draw and layout methods directly, or in one test opens real message
 * boxes, and checks the pixels, bounds and strings that come back. A component supplies the
 * colour, property, range or enabled state, render supplies the Graphics, and countPixels or
 * maxAlpha measures the image. Skin, language and JUCE's default look-and-feel are process-wide,
 * so tests that change them put them back. A LookAndFeel copies the skin's colours into JUCE
 * colour ids, so one that already exists needs applyPalette after setSkin, while one built
 * afterwards starts with the new colours.
 */
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/LookAndFeel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dorven::theme;
using namespace dorven::test;

namespace
{
// JUCE measures these angles clockwise from twelve o'clock. The sweep is 1.5 pi, or 270 degrees,
// from lower left to lower right, and its middle is 2 pi, which is twelve o'clock again; the
// bipolar test relies on that.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;
const juce::Colour green { 0xff00ff00u };

// A strongly drawn pixel of the knob's fill colour (faint glows do not count).
bool isGreen(juce::Colour c)
{
    // The alpha limit also drops a disabled knob: faded to 0.32, a solid pixel has alpha 82, well
    // below 160.
    return c.getAlpha() > 160 && c.getGreen() > 150 && c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60;
}

class ThemeLookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override { setSkin("classic", false); }
    void TearDown() override
    {
        setSkin("classic", false);
        focusFramesVisible = false;
    }

    // The slider is never laid out or shown and only supplies colour, properties and enabled
    // state. position is the proportion of the sweep from 0 to 1, independent of the slider's own
    // value.
    juce::Image knob(juce::Slider& slider, float position, int size = 100)
    {
        slider.setColour(juce::Slider::rotarySliderFillColourId, green);
        return render(size, size, [&](juce::Graphics& g) {
            laf.drawRotarySlider(g, 0, 0, size, size, position, startAngle, endAngle, slider);
        });
    }

    // Built before SetUp runs, as fixture members are, so it starts with the skin in force at that
    // moment. TearDown resetting to classic is what lets the palette test expect classic colours
    // without calling applyPalette first.
    LookAndFeel laf;
};
} // namespace

TEST_F(ThemeLookAndFeelTest, ApplyPaletteFillsJuceColourIdsFromTheCurrentSkin)
{
    // Alphas are rounded to the nearest of 255 steps: 0.04 gives 10 (0x0a), 0.05 gives 13 (0x0d),
    // 0.1 gives 25.5 and so 26 (0x1a), 0.18 gives 46 (0x2e).
    const struct
    {
        int id;
        juce::uint32 classic, light;
    } rows[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff05060fu, 0xffd9ddf0u },
        { juce::Slider::textBoxHighlightColourId, 0x669b5cffu, 0x667448eeu },      // alpha 0.4 -> 102
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4c9b5cffu, 0x4c7448eeu }, // 0.3 -> 76.5 -> 76 (to even)
        { juce::PopupMenu::highlightedTextColourId, 0xffffffffu, 0xff1b1f3eu },   // white, or text on light
        { juce::TextButton::textColourOnId, 0xffffffffu, 0xff1b1f3eu },
        { juce::TextEditor::backgroundColourId, 0x0affffffu, 0x0d262e60u },       // 0.04 or 0.05 on light
        { juce::TextEditor::outlineColourId, 0x1affffffu, 0x2e262e60u },          // 0.1 or 0.18 on light
        { juce::ScrollBar::thumbColourId, 0x29ffffffu, 0x29262e60u },
        { juce::ListBox::backgroundColourId, 0x00000000u, 0x00000000u },
        { juce::CaretComponent::caretColourId, 0xff2ee6ffu, 0xff1597ccu },
    };
    for (const auto& row : rows)
        EXPECT_EQ(laf.findColour(row.id).getARGB(), row.classic) << std::hex << row.id;

    setSkin("light", false);
    // laf is attached to no window, so setSkin alone does not reach it.
    laf.applyPalette();
    for (const auto& row : rows)
        EXPECT_EQ(laf.findColour(row.id).getARGB(), row.light) << std::hex << row.id;
}

TEST_F(ThemeLookAndFeelTest, TextDrawsPlainAndBoldWithTheChosenDefaultFace)
{
    // The theme as JUCE's default look-and-feel decides the default sans-serif face, as in the
    // editor; a face name that is not installed would give glyph-less (empty) text.
    juce::LookAndFeel::setDefaultLookAndFeel(&laf);
    int counts[2] = {};
    const int styles[2] = { juce::Font::plain, juce::Font::bold };
    for (int i = 0; i < 2; ++i)
    {
        const auto image = render(200, 40, [&](juce::Graphics& g) {
            g.setColour(juce::Colours::white);
            g.setFont(themeFont(20.0f, styles[i]));
            g.drawText("Processing", 0, 0, 200, 40, juce::Justification::centredLeft);
        });
        counts[i] = countPixels(image, { 0, 0, 200, 40 }, [](juce::Colour c) { return c.getAlpha() > 128; });
    }
    // laf dies with the fixture, so JUCE must get its own default back first.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

    EXPECT_GT(counts[0], 100);
    EXPECT_GT(counts[1], counts[0] * 6 / 5);
}

TEST_F(ThemeLookAndFeelTest, SliderValueBoxFontFollowsTheValueFontProperty)
{
    juce::Slider plain, small;
    // The property has to be set before the text box is created, since the font height is chosen
    // there; without it the height is 13.
    small.getProperties().set("valueFont", 11.0);
    // The new label belongs to the caller, hence the unique_ptr.
    std::unique_ptr<juce::Label> a(laf.createSliderTextBox(plain));
    std::unique_ptr<juce::Label> b(laf.createSliderTextBox(small));
    EXPECT_FLOAT_EQ(a->getFont().getHeight(), 13.0f);
    EXPECT_FLOAT_EQ(b->getFont().getHeight(), 11.0f);
    EXPECT_EQ(a->getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(a->findColour(juce::Label::outlineWhenEditingColourId), colourOf(Role::accent));
    EXPECT_TRUE(a->findColour(juce::Label::backgroundColourId).isTransparent());
}

TEST_F(ThemeLookAndFeelTest, BipolarKnobAtItsMiddleDrawsNoValueArc)
{
    juce::Slider plain, bipolar;
    bipolar.getProperties().set("bipolar", true);

    // One lit tick and no arc: the plain knob at its minimum and the bipolar knob at its middle.
    const int plainAtMinimum = countPixels(knob(plain, 0.0f), { 0, 0, 100, 100 }, isGreen);
    // At 0.5 a bipolar arc starts and ends at the middle angle, so only a tick is left, as for a
    // plain knob at 0.
    const int bipolarAtMiddle = countPixels(knob(bipolar, 0.5f), { 0, 0, 100, 100 }, isGreen);
    const int bipolarOffMiddle = countPixels(knob(bipolar, 0.75f), { 0, 0, 100, 100 }, isGreen);
    const int plainAtMiddle = countPixels(knob(plain, 0.5f), { 0, 0, 100, 100 }, isGreen);

    EXPECT_GT(plainAtMinimum, 0);
    // The two ticks sit at different angles and cover pixels differently, hence the wide
    // tolerance.
    EXPECT_NEAR(bipolarAtMiddle, plainAtMinimum, plainAtMinimum / 2 + 2);
    EXPECT_GT(bipolarOffMiddle, 5 * bipolarAtMiddle);
    // From the middle to 0.75 is a quarter of the sweep, 67.5 degrees; from the left end to 0.5 is
    // half, 135 degrees. The factor 3 / 2 leaves room for ticks and rounding.
    EXPECT_GT(plainAtMiddle, bipolarOffMiddle * 3 / 2); // twice the travel of the bipolar arc

    // The lit tick of the bipolar middle sits at twelve o'clock (the middle angle), inside the top edge.
    const auto middle = knob(bipolar, 0.5f);
    EXPECT_GT(countPixels(middle, { 44, 0, 12, 8 }, isGreen), 0);
}

TEST_F(ThemeLookAndFeelTest, KnobTickCountSwitchesAbove70Pixels)
{
    EXPECT_EQ(LookAndFeel::rotaryTickCount(70.0f), 21);
    EXPECT_EQ(LookAndFeel::rotaryTickCount(71.0f), 31);

    // A full plain knob lights every tick: count the separate lit dots along the top half.
    auto dots = [&](int size) {
        juce::Slider slider;
        const auto image = knob(slider, 1.0f, size);
        // Walk the tick circle and count runs of lit pixels (the value arc lies further in).
        const float r = (float) (size - 4) / 2.0f, cx = (float) size / 2.0f;
        int runs = 0;
        bool inRun = false;
        // The path along the tick circle is about 158 px long at these sizes, so 2000 steps are
        // about 0.08 px each and cannot jump over a dot or a gap.
        for (int step = 0; step <= 2000; ++step)
        {
            const float angle = startAngle + (endAngle - startAngle) * (float) step / 2000.0f;
            // With the angle counted clockwise from the top, x takes the sine and y the negated
            // cosine, as y grows downwards.
            const auto p = juce::Point<float>(cx + (r - 1.5f) * std::sin(angle), cx - (r - 1.5f) * std::cos(angle));
            const bool lit = isGreen(image.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y)));
            if (lit && !inRun)
                ++runs;
            inRun = lit;
        }
        return runs;
    };
    // The knob's diameter is 4 px less than its area, so 74 gives 70 and the smaller tick count,
    // and 75 gives 71 and the larger one.
    EXPECT_EQ(dots(74), 21);
    EXPECT_EQ(dots(75), 31);
}

TEST_F(ThemeLookAndFeelTest, DisabledKnobAndComboBoxFade)
{
    juce::Slider slider;
    const int enabledAlpha = maxAlpha(knob(slider, 0.7f), { 0, 0, 100, 100 });
    slider.setEnabled(false);
    const auto disabled = knob(slider, 0.7f);
    // Everything but the pointer fades to 0.32: count strongly green pixels.
    EXPECT_EQ(countPixels(disabled, { 0, 0, 100, 100 }, isGreen), 0);
    EXPECT_EQ(enabledAlpha, 255);

    juce::ComboBox box;
    box.setSize(160, 28);
    const juce::Rectangle<int> arrow(160 - 21, 7, 14, 14);
    // The button rectangle is passed as zeros, so the arrow's place must come from the box's
    // width: 14 px square, starting 21 px from the right edge.
    const auto on = render(160, 28, [&](juce::Graphics& g) { laf.drawComboBox(g, 160, 28, false, 0, 0, 0, 0, box); });
    box.setEnabled(false);
    const auto off = render(160, 28, [&](juce::Graphics& g) { laf.drawComboBox(g, 160, 28, false, 0, 0, 0, 0, box); });
    EXPECT_EQ(maxAlpha(on, arrow), 255);
    EXPECT_NEAR(maxAlpha(off, arrow), 0.45 * 255, 3);
}

TEST_F(ThemeLookAndFeelTest, LinearSliderFillsFromZeroOrFromTheLeftEnd)
{
    auto draw = [&](double minimum, double maximum, double value) {
        juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setRange(minimum, maximum);
        slider.setValue(value, juce::dontSendNotification);
        slider.setColour(juce::Slider::rotarySliderFillColourId, green);
        // drawLinearSlider takes the thumb's place in pixels, not the value: -6 on -12 to 12 is a
        // quarter of the way, 0.25 x 200 = 50.
        const float pos = 200.0f * (float) slider.valueToProportionOfLength(value);
        return render(200, 20, [&](juce::Graphics& g) {
            laf.drawLinearSlider(g, 0, 0, 200, 20, pos, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
        });
    };
    auto filled = [](const juce::Image& image, int x) {
        // The limit on red tells the green fill from white or grey, whose green channel can be
        // high as well.
        return image.getPixelAt(x, 10).getGreen() > 100 && image.getPixelAt(x, 10).getRed() < 120;
    };

    // A range that crosses zero is filled between zero and the thumb without a property being set,
    // while the knob needs "bipolar" for that.
    const auto bipolar = draw(-12.0, 12.0, -6.0); // thumb at x 50, zero at x 100
    EXPECT_TRUE(filled(bipolar, 75));
    EXPECT_TRUE(filled(bipolar, 97));
    EXPECT_FALSE(filled(bipolar, 30));
    EXPECT_FALSE(filled(bipolar, 140));

    const auto unipolar = draw(0.0, 100.0, 50.0); // thumb at x 100
    EXPECT_TRUE(filled(unipolar, 5));
    EXPECT_TRUE(filled(unipolar, 80));
    EXPECT_FALSE(filled(unipolar, 150));
}

TEST_F(ThemeLookAndFeelTest, LongButtonCaptionShrinksToThreeQuartersHeight)
{
    // H has a flat top and foot and no descender, so the height of the drawn rows follows the font
    // height closely.
    auto captionInk = [&](const juce::String& caption) {
        juce::TextButton button(caption);
        button.setSize(120, 30);
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        return inkHeight(render(120, 30, [&](juce::Graphics& g) { laf.drawButtonText(g, button, false, false); }));
    };
    const int normal = captionInk("HH");
    const int shrunk = captionInk("HHHHHHHHHHHHHHHHHHHHHHHHHH");
    // Needed before the division, and so that one pixel of rounding stays small: at 10 px it
    // shifts the ratio by 0.1, within the tolerance of 0.15.
    ASSERT_GT(normal, 5);
    EXPECT_NEAR((double) shrunk / normal, 0.75, 0.15);
}

TEST_F(ThemeLookAndFeelTest, TooltipSitsBesideTheMouseInsideTheParentArea)
{
    const juce::Rectangle<int> parent(0, 0, 800, 600);
    const auto nearTopLeft = laf.getTooltipBounds("Tip", { 100, 100 }, parent);
    EXPECT_EQ(nearTopLeft.getX(), 124);
    EXPECT_EQ(nearTopLeft.getY(), 106);

    // Near the lower right corner the box changes to the other side of the mouse on both axes,
    // since 790 + 24 would already leave the parent, and ends at least 12 px left of it.
    const auto nearBottomRight = laf.getTooltipBounds("A longer tooltip text", { 790, 595 }, parent);
    EXPECT_LT(nearBottomRight.getRight(), 790 - 11);
    EXPECT_LT(nearBottomRight.getBottom(), 595);
    EXPECT_TRUE(parent.contains(nearBottomRight));

    const auto wide = laf.getTooltipBounds(juce::String::repeatedString("word ", 200), { 10, 10 }, parent);
    EXPECT_LE(wide.getWidth(), 420);
    EXPECT_TRUE(parent.contains(wide));
}

// A message box opened from a component drawn in the theme (the app opens every box from one of
// the editor's) is drawn in the theme too: the skin's pop-up colour, not JUCE's grey, with its icon
// in the skin's colours and whole inside the box, where JUCE's own drew it past the corner.
TEST_F(ThemeLookAndFeelTest, MessageBoxesAreDrawnInTheThemeWithTheirIconInside)
{
    ensureDisplayForDialogs();
    struct Case
    {
        const char* skin;
        juce::MessageBoxIconType icon;
        Role iconRole;
    };
    const Case cases[] = {
        { "classic", juce::MessageBoxIconType::WarningIcon, Role::amber },
        { "classic", juce::MessageBoxIconType::InfoIcon, Role::accent },
        { "light", juce::MessageBoxIconType::QuestionIcon, Role::accent },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin + juce::String(" ") + juce::String((int) c.icon));
        setSkin(c.skin, false);
        // Built after setSkin, so it holds this case's colours; it hides the fixture's laf, which
        // still has the classic ones.
        LookAndFeel laf;
        juce::Component owner;
        // The box takes its look-and-feel from the component named in withAssociatedComponent, so
        // owner needs the theme before the box is opened.
        owner.setLookAndFeel(&laf);
        owner.setSize(1200, 800);
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(c.icon)
                                         .withTitle("Replace file?")
                                         .withMessage("\"take.wav\" already exists. Do you want to replace it?")
                                         .withButton("Replace")
                                         .withButton("Cancel")
                                         .withAssociatedComponent(&owner),
                                     nullptr);
        // showAsync hands back no box, so the new one is found as the component that is modal now.
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(&box->getLookAndFeel(), &laf);

        const auto image = snapshot(*box);
        const auto popup = colourOf(Role::popup);
        const auto top = image.getPixelAt(image.getWidth() / 2, 3);
        EXPECT_LT(std::abs(top.getRed() - popup.getRed()) + std::abs(top.getGreen() - popup.getGreen())
                      + std::abs(top.getBlue() - popup.getBlue()),
                  30);
        const auto iconColour = colourOf(c.iconRole);
        const auto isIcon = [&](juce::Colour p) {
            return std::abs(p.getRed() - iconColour.getRed()) + std::abs(p.getGreen() - iconColour.getGreen())
                       + std::abs(p.getBlue() - iconColour.getBlue())
                   < 40;
        };
        // These four counts place the icon: more than 60 pixels of its colour in the left 90 px,
        // none to the right, and none within 6 px of the top or left edge, where a clipped icon
        // would show.
        EXPECT_GT(countPixels(image, { 0, 0, 90, image.getHeight() }, isIcon), 60);
        EXPECT_EQ(countPixels(image, image.getBounds().withTrimmedLeft(90), isIcon), 0);
        EXPECT_EQ(countPixels(image, { 0, 0, image.getWidth(), 6 }, isIcon), 0);
        EXPECT_EQ(countPixels(image, { 0, 0, 6, image.getHeight() }, isIcon), 0);

        // Leaving the modal state only takes full effect when messages are handled, so they run
        // here, while the look-and-feel that the box uses still exists.
        box->exitModalState(0);
        runMessages();
        owner.setLookAndFeel(nullptr);
    }
}

TEST_F(ThemeLookAndFeelTest, FileRowsWriteSizeAndDateInTheLanguageAndThePalette)
{
    // Only parts with a known translation change: Russian writes 1 byte as a word and 12 bytes
    // with a letter, Spanish keeps MB, and the invented month Foo stays. A unit without a number
    // and an empty time come back as they are.
    const struct
    {
        const char* language;
        const char* size;
        const char* sizeShown;
        const char* time;
        const char* timeShown;
    } rows[] = {
        { "en", "3.4 KB", "3.4 KB", "27 Dec '26 13:13", "27 Dec '26 13:13" },
        { "ru", "1 byte", "1 \xd0\xb1\xd0\xb0\xd0\xb9\xd1\x82", "01 May '24 09:05",
          "01 \xd0\xbc\xd0\xb0\xd1\x8f '24 09:05" },
        { "ru", "12 bytes", "12 \xd0\x91", "27 Dec '26 13:13", "27 \xd0\xb4\xd0\xb5\xd0\xba '26 13:13" },
        { "ru", "2.5 GB", "2.5 \xd0\x93\xd0\x91", "27 Foo '26 13:13", "27 Foo '26 13:13" },
        { "es", "3.4 MB", "3.4 MB", "05 Jan '25 00:00", "05 ene '25 00:00" },
        { "es", "KB", "KB", "", "" },
    };
    for (const auto& row : rows)
    {
        dorven::i18n::setLanguage(row.language, false);
        EXPECT_EQ(LookAndFeel::translateFileSize(row.size), juce::String(juce::CharPointer_UTF8(row.sizeShown)));
        EXPECT_EQ(LookAndFeel::translateFileTime(row.time), juce::String(juce::CharPointer_UTF8(row.timeShown)));
    }
    dorven::i18n::setLanguage("en", false);

    // The size and date columns (from 70 % of the row's width) in the dim text colour, which JUCE
    // draws dark grey whatever the skin.
    setSkin("dark", false);
    laf.applyPalette();
    // The thread is never started and the list stays empty: both exist only because
    // drawFileBrowserRow wants a FileListComponent, and the row's texts are passed in directly.
    juce::TimeSliceThread thread("file list");
    juce::DirectoryContentsList contents(nullptr, thread);
    juce::FileListComponent list(contents);
    const auto image = render(600, 20, [&](juce::Graphics& g) {
        laf.drawFileBrowserRow(g, 600, 20, {}, "take.wav", nullptr, "3.4 KB", "27 Dec '26 13:13", false, false, 0,
                               list);
    });
    // Starts as transparent black, so the first visible pixel replaces it. The most opaque pixel
    // lies inside a letter stroke, where anti-aliasing distorts the colour least.
    juce::Colour strongest;
    for (int y = 0; y < 20; ++y)
        for (int x = 420; x < 600; ++x)
            if (image.getPixelAt(x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt(x, y);
    const auto dim = colourOf(Role::textDim);
    EXPECT_GT(strongest.getAlpha(), 150);
    EXPECT_LT(std::abs(strongest.getRed() - dim.getRed()) + std::abs(strongest.getGreen() - dim.getGreen())
                  + std::abs(strongest.getBlue() - dim.getBlue()),
              30)
        << strongest.toDisplayString(false);
}
