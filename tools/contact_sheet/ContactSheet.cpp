// Renders every icon, widget state and skin of the theme into one PNG, headless.
// Usage: dorven_contact_sheet [output.png]   (default: theme_contact_sheet.png)

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/Icons.h"
#include "editor/theme/LookAndFeel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "editor/theme/SegmentedControl.h"
#include "editor/theme/ToggleSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

using namespace dorven::theme;

namespace
{
// The size of one skin's page. The positions in SkinPage are fixed numbers chosen within it: the
// rightmost widgets end at 1480 and the lowest panels at 530, so a smaller page would cut them
// off.
constexpr int sheetWidth = 1500;
constexpr int sectionHeight = 560;

// paint() places these 60 pixels apart in one row. The last of the 24 ends at 20 + 23 * 60 + 40 =
// 1440; a 25th would just fit the 1500 pixel width and a 26th would not.
const char* const categories[] = { "Init", "Vocals", "Drums", "Bass", "Guitar", "Piano & Keys", "Synths",
                                   "Mix Bus", "Mastering", "Cleaning", "Creative", "TV & Film", "Favorites",
                                   "Rap", "Hip Hop", "Trap", "R&B", "Lo-fi", "Ambient", "Jazz", "Rock",
                                   "Pop", "EDM", "User" };

// One skin's page: a backdrop with drawings, and the widgets as children in every state.
class SkinPage : public juce::Component
{
public:
    // Builds the widgets in the colours of the skin that is current now, so setSkin() has to come
    // before construction. The layout is a cursor: x moves right after each group and goes back to
    // 20 for the knob row.
    SkinPage()
    {
        // Children without a look-and-feel of their own use their parent's, so this one call
        // covers the widgets added below.
        setLookAndFeel(&laf);
        setSize(sheetWidth, sectionHeight);
        const auto& pal = currentPalette;

        int x = 20;
        const int rowY = 170;
        const juce::Button::ButtonState states[] = { juce::Button::buttonNormal, juce::Button::buttonOver,
                                                     juce::Button::buttonDown };
        for (auto state : states)
        {
            auto& b = add(std::make_unique<IconButton>(2, pal[Role::textDim]), x, rowY, 34, 34);
            // The state is forced because no mouse is over the button while the sheet is rendered.
            b.setState(state);
            x += 42;
        }
        add(std::make_unique<IconButton>(26, pal[Role::cyan]), x, rowY, 34, 34)
            .setToggleState(true, juce::dontSendNotification);
        x += 42;
        add(std::make_unique<IconButton>(15, pal[Role::textDim]), x, rowY, 34, 34).framed = true;
        x += 42;
        add(std::make_unique<IconButton>(7, pal[Role::textDim]), x, rowY, 34, 34).setEnabled(false);
        x += 60;

        auto& off = add(std::make_unique<ToggleSwitch>("Off", pal[Role::accent]), x, rowY + 2, 110, 30);
        juce::ignoreUnused(off);
        auto& on = add(std::make_unique<ToggleSwitch>("On", pal[Role::accent]), x + 120, rowY + 2, 110, 30);
        on.setToggleState(true, juce::dontSendNotification);
        auto& hover = add(std::make_unique<ToggleSwitch>("Hover", pal[Role::teal]), x + 240, rowY + 2, 110, 30);
        hover.setState(juce::Button::buttonOver);
        auto& disabled = add(std::make_unique<ToggleSwitch>("Disabled", pal[Role::accent]), x + 360, rowY + 2, 120, 30);
        disabled.setToggleState(true, juce::dontSendNotification);
        disabled.setEnabled(false);
        // A switch with an empty caption in a much smaller box, 40 by 12 instead of 110 by 30.
        add(std::make_unique<ToggleSwitch>("", pal[Role::cyan]), x + 490, rowY + 8, 40, 12)
            .setToggleState(true, juce::dontSendNotification);
        x += 560;

        auto& seg = add(std::make_unique<SegmentedControl>(juce::StringArray { "Off", "Pre", "Post", "Both" }), x, rowY + 2, 260, 30);
        // Indexes start at 0, so 2 selects "Post" and leaves "Pre" free to show the hover look.
        seg.setSelectedIndex(2, juce::dontSendNotification);
        // Four captions share 260 pixels, 65 each, so x = 100 falls in the second one.
        showHovered(seg, { 100, 15 }); // "Pre" shown hovered
        auto& segDisabled = add(std::make_unique<SegmentedControl>(juce::StringArray { "Slow", "Medium", "Fast" }), x + 280, rowY + 2, 200, 30);
        segDisabled.setSelectedIndex(1, juce::dontSendNotification);
        segDisabled.setEnabled(false);

        // Knobs: plain at several values, bipolar at the middle and off it, disabled, two sizes.
        struct KnobSpec
        {
            double value;
            bool bipolar, enabled;
            int size;
        };
        const KnobSpec knobs[] = { { 0.0, false, true, 64 }, { 0.7, false, true, 64 }, { 0.5, true, true, 64 },
                                   { 0.2, true, true, 64 }, { 0.6, false, false, 64 }, { 0.35, false, true, 96 },
                                   { 0.85, true, true, 96 } };
        x = 20;
        const int knobY = 230;
        for (const auto& spec : knobs)
        {
            // Both sizes are centred on one line: a 64 pixel knob starts at 230 + (96 - 64) / 2 =
            // 246 and a 96 pixel one at 230, so their centres are at 278.
            auto& k = add(std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
                          x, knobY + (96 - spec.size) / 2, spec.size, spec.size);
            k.setRange(0.0, 1.0);
            k.setValue(spec.value, juce::dontSendNotification);
            // juce::Slider has no bipolar setting of its own, so the flag travels as a component
            // property. Setting it does not repaint, which is fine here because the page is first
            // painted after construction.
            k.getProperties().set("bipolar", spec.bipolar);
            k.setEnabled(spec.enabled);
            // Five small and two large knobs move x from 20 to 20 + 5 * 80 + 2 * 112 = 644, where
            // the knob with a text box starts.
            x += spec.size + 16;
        }
        auto& boxed = add(std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow),
                          x, knobY - 4, 80, 104);
        boxed.setRange(-12.0, 12.0, 0.1);
        boxed.setValue(3.5, juce::dontSendNotification);
        boxed.getProperties().set("bipolar", true);
        // The 20 pixel text box comes out of the slider's 104 pixel height and leaves 84 for the
        // knob.
        boxed.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 70, 20);
        x += 100;

        auto& bipolarLinear = add(std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
                                  x, knobY + 10, 200, 24);
        bipolarLinear.setRange(-12.0, 12.0);
        // The range spans zero and the value lies below it, at 7 / 24 or about 29 % of the track.
        bipolarLinear.setValue(-5.0, juce::dontSendNotification);
        auto& linear = add(std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
                           x, knobY + 50, 200, 24);
        linear.setRange(0.0, 100.0);
        linear.setValue(65.0, juce::dontSendNotification);
        x += 220;

        add(std::make_unique<juce::TextButton>("Save"), x, knobY, 60, 28);
        add(std::make_unique<juce::TextButton>("Over"), x + 64, knobY, 56, 28).setState(juce::Button::buttonOver);
        add(std::make_unique<juce::TextButton>("Down"), x + 124, knobY, 56, 28).setState(juce::Button::buttonDown);
        auto& toggled = add(std::make_unique<juce::TextButton>("A"), x + 184, knobY, 36, 28);
        toggled.setToggleState(true, juce::dontSendNotification);
        auto& textDisabled = add(std::make_unique<juce::TextButton>("Off"), x + 224, knobY, 46, 28);
        textDisabled.setEnabled(false);
        // Shows what the theme does with a caption that cannot fit in 120 pixels at normal size.
        add(std::make_unique<juce::TextButton>("A caption far too long for it"), x, knobY + 38, 120, 28);
        auto& toggleOn = add(std::make_unique<juce::ToggleButton>("Toggle on"), x + 130, knobY + 38, 120, 28);
        toggleOn.setToggleState(true, juce::dontSendNotification);
        add(std::make_unique<juce::ToggleButton>("Toggle off"), x, knobY + 76, 120, 28);
        auto& combo = add(std::make_unique<juce::ComboBox>(), x + 130, knobY + 76, 150, 28);
        // Item ids start at 1 because a ComboBox uses 0 for "nothing selected".
        combo.addItem("Natural Phase", 1);
        combo.setSelectedId(1, juce::dontSendNotification);

        // The first argument is the component's name and the second the text shown. This column
        // has a fixed x of 1300, clear of the button group, which ends at 964 + 130 + 150 = 1244.
        auto& label = add(std::make_unique<juce::Label>(juce::String(), "Label text"), 1300, knobY, 180, 24);
        juce::ignoreUnused(label);
        auto& editor = add(std::make_unique<juce::TextEditor>(), 1300, knobY + 34, 180, 28);
        editor.setText("Text editor", false);
    }

    // A look-and-feel must not be destroyed while a component still refers to it. The page itself
    // outlives its laf member, because the base class is destroyed after the members, so it has to
    // let go here.
    ~SkinPage() override
    {
        for (auto& c : widgets)
            c->setLookAndFeel(nullptr);
        setLookAndFeel(nullptr);
    }

    // Draws what lies behind and between the widgets; the children are painted on top afterwards.
    // The rows leave room for them: title and swatches, icons and category icons end above y =
    // 170, and the panels start at 350.
    void paint(juce::Graphics& g) override
    {
        const auto& pal = currentPalette;
        const auto& skin = currentSkin();
        drawBackdrop(g, getLocalBounds().toFloat());

        // Title row: logo, word mark, skin name.
        drawLogoMark(g, { 16.0f, 8.0f, 44.0f, 44.0f });
        // The skin name follows the word mark with a gap of 12 pixels: 68 + used + 12. If all 180
        // pixels are used, its 300 pixel box ends at 560, where the swatches begin.
        const float used = drawWordmark(g, { 68.0f, 10.0f, 180.0f, 40.0f });
        g.setColour(pal[Role::textDim]);
        g.setFont(themeFont(16.0f, juce::Font::bold));
        g.drawText(skin.name + "  (" + skin.id + ")", juce::Rectangle<float>(80.0f + used, 10.0f, 300.0f, 40.0f),
                   juce::Justification::centredLeft);

        // Palette swatches.
        for (int i = 0; i < Palette::size; ++i)
        {
            // Swatches are 22 wide with a gap of 3, and each index is written in the box just
            // below. The row has room for 37: the last would end at 560 + 36 * 25 + 22 = 1482.
            const juce::Rectangle<float> r(560.0f + (float) i * 25.0f, 14.0f, 22.0f, 22.0f);
            g.setColour(pal[static_cast<Role>(i)]);
            g.fillRect(r);
            g.setColour(pal[Role::textFaint]);
            g.drawRect(r, 1.0f);
            g.setFont(themeFont(9.0f));
            g.drawText(juce::String(i), r.translated(0.0f, 22.0f), juce::Justification::centred);
        }

        // The 32 icons, large and small.
        for (int id = 0; id < iconCount; ++id)
        {
            // A step of 45 puts icon 31 at 1415, ending at 1447. The small copy is centred under
            // the large one, 8 pixels in on either side.
            const float x = 20.0f + (float) id * 45.0f;
            drawIcon(g, id, { x, 66.0f, 32.0f, 32.0f }, pal[Role::text]);
            drawIcon(g, id, { x + 8.0f, 102.0f, 16.0f, 16.0f }, pal[Role::cyan]);
            g.setColour(pal[Role::textFaint]);
            g.setFont(themeFont(10.0f));
            g.drawText(juce::String(id), juce::Rectangle<float>(x, 118.0f, 32.0f, 12.0f), juce::Justification::centred);
        }

        // Category icons in their colours.
        for (int i = 0; i < (int) std::size(categories); ++i)
        {
            const float x = 20.0f + (float) i * 60.0f;
            drawCategoryIcon(g, categories[i], { x + 16.0f, 134.0f, 24.0f, 24.0f }, categoryColour(categories[i]));
        }

        // Glass panels with section titles and band colours.
        const juce::Rectangle<float> panel(20.0f, 350.0f, 460.0f, 180.0f);
        drawGlassPanel(g, panel, 14.0f, 1.0f, pal[Role::accent]);
        // reduced() returns a copy, so taking the title strip from it leaves panel itself
        // unchanged. The strip is 428 by 20 at (36, 366), above the circles.
        drawSectionTitle(g, "Band colours", panel.reduced(16.0f).removeFromTop(20.0f), pal[Role::textDim]);
        for (int b = 0; b < 8; ++b)
        {
            g.setColour(bandColour(b));
            g.fillEllipse(40.0f + (float) b * 52.0f, 390.0f, 36.0f, 36.0f);
        }
        // The bytes have to be marked as UTF-8, since a juce::String made from a plain char
        // pointer expects ASCII. Cyrillic, an accented letter, a dot and an arrow show how the
        // title font copes with them.
        drawSectionTitle(g, juce::String(juce::CharPointer_UTF8("Ёж señal · no shadow →")),
                         { 36.0f, 440.0f, 420.0f, 20.0f }, pal[Role::text]);

        const juce::Rectangle<float> flat(500.0f, 350.0f, 300.0f, 180.0f);
        // Differs from the first panel in both numbers, 30 and 0 against 14 and 1, so the two can
        // be compared side by side.
        drawGlassPanel(g, flat, 30.0f, 0.0f, pal[Role::cyan]);
        drawSectionTitle(g, "Glass, no shadow", flat.reduced(20.0f).removeFromTop(20.0f), pal[Role::textDim]);

        // Look-and-feel pieces that are not components here: tooltip, popup and alert backgrounds.
        {
            // The look-and-feel draws from (0, 0), so the origin is moved to place it. Origins add
            // up: without the restore at the end of this block, the popup would land at (1660,
            // 790), outside the page.
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(830, 360);
            laf.drawTooltip(g, "A tooltip wraps its text at four hundred pixels and sits beside the mouse.", 260, 52);
        }
        {
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(830, 430);
            g.reduceClipRegion(0, 0, 200, 90); // the menu background fills its whole window
            laf.drawPopupMenuBackground(g, 200, 90);
            g.setColour(pal[Role::text]);
            g.setFont(laf.getPopupMenuFont());
            g.drawText("Popup menu", 12, 8, 180, 20, juce::Justification::centredLeft);
        }
        {
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(1060, 360);
            // The bar is only an argument for the draw calls and is not shown itself. Track, thumb
            // start and thumb size are passed in, and the last two flags are mouse over and mouse
            // down: idle, hovered, then pressed.
            juce::ScrollBar bar(true);
            laf.drawScrollbar(g, bar, 0, 0, 8, 160, true, 20, 60, false, false);
            laf.drawScrollbar(g, bar, 14, 0, 8, 160, true, 60, 60, true, false);
            laf.drawScrollbar(g, bar, 28, 0, 8, 160, true, 90, 60, true, true);
        }
    }

private:
    // Hands the component a made-up mouse move at p, in its own coordinates, with no button held
    // and no click. The component needs its bounds first, which add() has set by then.
    static void showHovered(juce::Component& c, juce::Point<int> p)
    {
        const auto now = juce::Time::getCurrentTime();
        c.mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 0.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 0, false));
    }

    // Places a component, shows it and keeps it in widgets, because addAndMakeVisible() does not
    // take ownership. The returned reference stays valid as the vector grows, since only the
    // pointers move and not the components.
    template <typename T>
    T& add(std::unique_ptr<T> component, int x, int y, int w, int h)
    {
        auto& ref = *component;
        ref.setBounds(x, y, w, h);
        addAndMakeVisible(ref);
        widgets.push_back(std::move(component));
        return ref;
    }

    // Declared before widgets, so it is destroyed after them.
    dorven::theme::LookAndFeel laf;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};
} // namespace

// Renders one page for each skin, stacks them in a single image and writes that as a PNG. Prints
// the path and returns 0, or reports on stderr and returns 1 when the file cannot be opened or
// written.
int main(int argc, char** argv)
{
    // Components and fonts need JUCE's GUI set up, so this comes first and lasts until main
    // returns.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // getChildFile() returns an absolute path as it is, so the argument may be absolute or
    // relative to the working directory.
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile(
        argc > 1 ? juce::String(argv[1]) : juce::String("theme_contact_sheet.png"));

    const auto& list = skins();
    juce::Image sheet(juce::Image::ARGB, sheetWidth, sectionHeight * (int) list.size(), true);
    {
        // The inner scope ends the drawing context before the image is encoded.
        juce::Graphics g(sheet);
        for (int i = 0; i < (int) list.size(); ++i)
        {
            setSkin(list[(size_t) i].id, false); // not persisted: the sheet never touches the settings file
            // A new page for each skin, because the widgets keep the colours they were built with.
            SkinPage page;
            // The snapshot paints the page and its children without a window. Page i goes to y = i
            // * 560, so the third starts at 1120.
            g.drawImageAt(page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f), 0, i * sectionHeight);
        }
    }
    setSkin("classic", false);

    // A JUCE output stream appends to an existing file, so without this the new image would follow
    // the old one's bytes.
    output.deleteFile();
    juce::FileOutputStream stream(output);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(sheet, stream))
    {
        std::fprintf(stderr, "Cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf("%s\n", output.getFullPathName().toRawUTF8());
    return 0;
}
