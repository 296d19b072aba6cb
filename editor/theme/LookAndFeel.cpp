/*
 * Paints JUCE widgets in the colours of the current palette and skin. Colour reaches the screen by
 * two routes: applyPalette copies palette roles into JUCE's colour table, where findColour looks
 * them up, while many drawing methods read currentPalette and currentSkin directly at paint time.
 * After a palette change applyPalette must run again, or colours looked up by id stay old while
 * directly read ones change at the next repaint. Some methods work in pairs and must keep the same
 * numbers, such as editor fill and outline, combo box arrow and text, or tooltip size and drawing.
 * Cases that are not restyled go to the JUCE base classes.
 */
#include "editor/theme/LookAndFeel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Icons.h"
#include "editor/theme/Palette.h"

#include <cmath>

namespace dorven::theme
{
// Starts false, so drawComboBox shows keyboard focus only once other code sets this flag.
bool focusFramesVisible = false;

namespace
{
const juce::Colour white { 0xffffffffu };
const juce::Colour transparent { 0x00000000u };

// Insets by half a pixel so that a 1 px stroke centred on the edge covers whole pixels instead of
// blurring over two. A 100 by 30 widget gives a box from 0.5 to 99.5 and 0.5 to 29.5. The clamp
// keeps a widget under 1 px from producing a negative size.
juce::Rectangle<float> halfPixelBox(float width, float height)
{
    return { 0.5f, 0.5f, juce::jmax(0.0f, width - 1.0f), juce::jmax(0.0f, height - 1.0f) };
}

// The installed face of that name, or false. The font list is read once: asking fontconfig is slow.
bool typefaceInstalled(const juce::String& name)
{
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    // The second argument makes the comparison ignore case. Because the list is static, a font
    // installed while the process runs is not seen.
    return installed.contains(name, true);
}

// The point at angle (clockwise from twelve o'clock) and distance from a centre.
juce::Point<float> polar(float cx, float cy, float angle, float distance)
{
    // Screen y grows downwards, hence the minus: angle 0 gives (cx, cy - distance) and a quarter
    // turn gives (cx + distance, cy). JUCE measures rotary angles and centred arcs the same way,
    // so ticks, arcs and pointer line up.
    return { cx + distance * std::sin(angle), cy - distance * std::cos(angle) };
}

// Rounded caps extend half the width beyond each end of the path, so stroked arcs and pointers
// reach slightly past their end angles or points.
juce::PathStrokeType roundStroke(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

LookAndFeel::LookAndFeel()
{
    // A named default face that is not installed makes JUCE draw glyph-less text, so the
    // preferred face is used only where it exists; elsewhere the system sans-serif stays.
    if (typefaceInstalled("Segoe UI"))
        setDefaultSansSerifTypefaceName("Segoe UI");
    // Fills the colour table during construction, so findColour returns themed values before
    // anything is painted.
    applyPalette();
}

// Safe to repeat: each call overwrites the same ids. It changes only this object's table, so a
// colour set on a component itself still wins, and components need a repaint to show the new
// values.
void LookAndFeel::applyPalette()
{
    const auto& p = currentPalette;
    const bool light = currentSkin().isLight;
    // Text on accent-coloured areas: plain white on dark skins, the normal text colour on light
    // ones. drawToggleButton makes the same choice for its on state.
    const auto onText = light ? p[Role::text] : white;

    setColour(juce::ResizableWindow::backgroundColourId, p[Role::background]);
    setColour(juce::Label::textColourId, p[Role::text]);
    setColour(juce::Slider::textBoxTextColourId, p[Role::text]);
    setColour(juce::Slider::textBoxOutlineColourId, transparent);
    setColour(juce::Slider::textBoxBackgroundColourId, transparent);
    setColour(juce::Slider::textBoxHighlightColourId, p[Role::accent].withAlpha(0.4f));
    setColour(juce::Slider::rotarySliderFillColourId, p[Role::accent]);
    setColour(juce::ComboBox::backgroundColourId, p[Role::control]);
    setColour(juce::ComboBox::textColourId, p[Role::text]);
    setColour(juce::ComboBox::outlineColourId, p[Role::outline]);
    setColour(juce::ComboBox::arrowColourId, p[Role::textDim]);
    setColour(juce::PopupMenu::backgroundColourId, p[Role::popup]);
    setColour(juce::PopupMenu::textColourId, p[Role::text]);
    setColour(juce::PopupMenu::headerTextColourId, p[Role::textDim]);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, p[Role::accent].withAlpha(0.3f));
    setColour(juce::PopupMenu::highlightedTextColourId, onText);
    setColour(juce::TextButton::buttonColourId, p[Role::control]);
    setColour(juce::TextButton::buttonOnColourId, p[Role::accent]);
    setColour(juce::TextButton::textColourOffId, p[Role::textDim]);
    setColour(juce::TextButton::textColourOnId, onText);
    setColour(juce::ToggleButton::tickColourId, p[Role::cyan]);
    // withAlpha replaces the role's own alpha instead of scaling it, so the strength of these
    // overlays is set here and not in the palette.
    setColour(juce::TextEditor::backgroundColourId, p[Role::white].withAlpha(light ? 0.05f : 0.04f));
    setColour(juce::TextEditor::textColourId, p[Role::text]);
    setColour(juce::TextEditor::outlineColourId, p[Role::white].withAlpha(light ? 0.18f : 0.1f));
    setColour(juce::TextEditor::focusedOutlineColourId, p[Role::accent]);
    setColour(juce::TextEditor::highlightColourId, p[Role::accent].withAlpha(0.4f));
    setColour(juce::CaretComponent::caretColourId, p[Role::cyan]);
    setColour(juce::AlertWindow::backgroundColourId, p[Role::popup]);
    setColour(juce::AlertWindow::textColourId, p[Role::text]);
    setColour(juce::AlertWindow::outlineColourId, p[Role::outline]);
    setColour(juce::TooltipWindow::backgroundColourId, p[Role::popup]);
    setColour(juce::TooltipWindow::textColourId, p[Role::text]);
    setColour(juce::ScrollBar::thumbColourId, p[Role::white].withAlpha(0.16f));
    setColour(juce::ListBox::backgroundColourId, transparent);
    applyFileBrowserPalette();
}

//==============================================================================
void LookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                bool isMouseOver, bool isMouseDown)
{
    // The thumb is inset 2 px on both sides across the bar and uses JUCE's start and size along
    // it. With the default width of 8 the thumb is 4 px wide and its ends have a radius of 2.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float>((float) x + 2.0f, (float) thumbStartPosition,
                                                    (float) width - 4.0f, (float) thumbSize)
                           : juce::Rectangle<float>((float) thumbStartPosition, (float) y + 2.0f,
                                                    (float) thumbSize, (float) height - 4.0f);
    // A bar 4 px wide or less, or a thumb of no length, leaves nothing to draw.
    if (thumb.getWidth() <= 0.0f || thumb.getHeight() <= 0.0f)
        return;
    // Pressed is tested before hover because the mouse is normally over the thumb while it is
    // dragged.
    g.setColour(colourOf(Role::white).withAlpha(isMouseDown ? 0.3f : (isMouseOver ? 0.22f : 0.12f)));
    g.fillRoundedRectangle(thumb, juce::jmin(thumb.getWidth(), thumb.getHeight()) / 2.0f);
}

int LookAndFeel::getDefaultScrollbarWidth() { return 8; }

//==============================================================================
void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool over, bool down)
{
    const auto box = halfPixelBox((float) button.getWidth(), (float) button.getHeight());
    // The corner radius follows the height up to a cap: a 24 px button gets 0.32 * 23 = 7.36, a 30
    // px one would get 9.28 and stays at 9.
    const float radius = juce::jmin(0.32f * ((float) button.getHeight() - 1.0f), 9.0f);
    // Every alpha below is multiplied by this, so a disabled button keeps its look at 45 percent
    // strength; the 0.5 at the top of the on gradient becomes 0.225.
    const float a = button.isEnabled() ? 1.0f : 0.45f;
    const auto& p = currentPalette;

    if (button.getToggleState())
    {
        // Looked up through the button, so a colour set on a single button tints its on state. The
        // background colour JUCE passes in is not used, and the off state comes from the palette
        // alone.
        const auto b = button.findColour(juce::TextButton::buttonOnColourId);
        g.setGradientFill(juce::ColourGradient(b.withAlpha(0.5f * a), 0.5f, 0.5f, b.darker(0.5f).withAlpha(0.3f * a),
                                               0.5f, (float) button.getHeight() - 0.5f, false));
        g.fillRoundedRectangle(box, radius);
        g.setColour(b.brighter(0.2f).withAlpha(0.9f * a));
        g.drawRoundedRectangle(box, radius, 1.0f);
    }
    else
    {
        g.setColour(p[Role::white].withAlpha((down ? 0.11f : (over ? 0.075f : 0.045f)) * a));
        g.fillRoundedRectangle(box, radius);
        g.setColour(p[Role::white].withAlpha((over ? 0.2f : 0.11f) * a));
        g.drawRoundedRectangle(box, radius, 1.0f);
    }
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Half the button height, capped: 24 px gives a 12 px font, and from 27 px upwards it stays at
    // 13.5.
    return themeFont(juce::jmin(0.5f * (float) buttonHeight, 13.5f), juce::Font::bold);
}

void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    auto font = getTextButtonFont(button, button.getHeight());
    const int width = button.getWidth(), height = button.getHeight();
    // These margins follow JUCE's own for a button without connected edges, so the fit test below
    // agrees with the base class drawing. For an 80 by 24 button with a 12 px font, side is min(24
    // / 4 + 2, 7) = 7 and vertical is 4, leaving 66 px for the caption.
    const int side = juce::jmin(juce::jmin(width, height) / 4 + 2, juce::roundToInt(0.6f * font.getHeight()));
    const int vertical = juce::jmin(juce::roundToInt(0.3f * (float) height), 4);
    const juce::Rectangle<int> textBox(side, vertical, juce::jmax(0, width - 2 * side),
                                       juce::jmax(0, height - 2 * vertical));
    const auto caption = button.getButtonText();
    const float captionWidth = font.getStringWidthFloat(caption);

    if (captionWidth <= (float) textBox.getWidth())
    {
        // The caption fits at full size, so the base class draws it with the font from
        // getTextButtonFont.
        juce::LookAndFeel_V2::drawButtonText(g, button, over, down);
        return;
    }

    // Too wide: a smaller font down to three quarters of the height, then narrower glyphs.
    const float fitted = juce::jmax((float) textBox.getWidth() * font.getHeight() / captionWidth, 0.75f * font.getHeight());
    // captionWidth exceeds the box width here, so it is above zero and the division holds. With 66
    // px and a 12 px font, a 72 px caption gives 11; an 88 px one gives 9, which is also the lower
    // limit. The clamp keeps the height positive when the box has no width.
    font = font.withHeight(juce::jlimit(0.1f, 10000.0f, fitted));
    g.setFont(font);
    g.setColour(button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                          : juce::TextButton::textColourOffId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // A caption that is still too wide is squeezed horizontally to minimumTextScale at most, then
    // shortened with an ellipsis.
    g.drawFittedText(caption, textBox, juce::Justification::centred, 1, minimumTextScale);
}

void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    // Shares the text button's background, so a toggle shows its state by fill and text colour and
    // has no tick box.
    drawButtonBackground(g, button, button.findColour(juce::TextButton::buttonColourId), over, down);

    const auto& p = currentPalette;
    // Taken from the palette and not from the button's colour ids, so a text colour set on one
    // toggle has no effect here.
    auto colour = button.getToggleState() ? (currentSkin().isLight ? p[Role::text] : white) : p[Role::textDim];
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    g.setFont(themeFont(12.0f, juce::Font::bold));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1,
                     minimumTextScale);
}

//==============================================================================
void LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    // Box and radius must match those in drawTextEditorOutline, or the fill shows outside the
    // outline at the corners. A 24 px editor reaches the cap, since 0.35 * 23 = 8.05.
    g.fillRoundedRectangle(halfPixelBox((float) width, (float) height),
                           juce::jmin(0.35f * ((float) height - 1.0f), 8.0f));
}

void LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true counts focus held by a child component as well as by the editor itself.
    const auto colour = editor.hasKeyboardFocus(true)
                            ? editor.findColour(juce::TextEditor::focusedOutlineColourId).withAlpha(0.8f)
                            : editor.findColour(juce::TextEditor::outlineColourId);
    g.setColour(colour);
    g.drawRoundedRectangle(halfPixelBox((float) width, (float) height),
                           juce::jmin(0.35f * ((float) height - 1.0f), 8.0f), 1.0f);
}

//==============================================================================
void LookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                               juce::TextLayout& textLayout)
{
    const auto& p = currentPalette;
    const auto bounds = alert.getLocalBounds();
    g.setGradientFill(
        juce::ColourGradient::vertical(p[Role::popup], 0.0f, p[Role::surface], (float) bounds.getHeight()));
    g.fillRect(bounds);
    // The cast selects the overload that takes alpha from 0 to 255; 0x80 is about half opaque.
    g.setColour(p[Role::accent].withAlpha((juce::uint8) 0x80));
    g.drawRect(bounds, 1);

    // With an icon, JUCE's layout makes the box 80 px wider than the text and starts the text area
    // 10 px in: the icon takes that column, the text follows it.
    auto text = textArea;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        drawMessageIcon(g, alert.getAlertType(), { 20.0f, 22.0f, 44.0f, 44.0f });
        // The text area starts at 10, so trimming 74 moves the text to x = 84. The icon spans 20
        // to 64, which leaves a gap of 20 px. Change the icon rectangle and this number together.
        text = text.withTrimmedLeft(74);
    }
    textLayout.draw(g, text.toFloat());
}

juce::AlertWindow* LookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                  const juce::String& button1, const juce::String& button2,
                                                  const juce::String& button3, juce::MessageBoxIconType iconType,
                                                  int numButtons, juce::Component* associatedComponent)
{
    auto* window = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType, numButtons,
                                                     associatedComponent);
    // A top-level window has no parent to inherit a look from and would fall back to JUCE's
    // default one. Setting it here makes the alert use this class's drawing methods and colours.
    if (window != nullptr)
        window->setLookAndFeel(this);
    return window;
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const auto& p = currentPalette;
    g.fillAll(p[Role::popup]);
    g.setColour(p[Role::accent].withAlpha(0.35f));
    g.drawRect(0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont() { return themeFont(14.0f); }

void LookAndFeel::preparePopupMenuWindow(juce::Component& newWindow)
{
    // With no callback set, the menu window stays as JUCE built it.
    if (onPopupMenuWindow)
        onPopupMenuWindow(newWindow);
}

//==============================================================================
void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                               juce::ComboBox& box)
{
    const auto& p = currentPalette;
    const float a = box.isEnabled() ? 1.0f : 0.45f;
    const auto body = halfPixelBox((float) width, (float) height);
    const float radius = juce::jmin(0.32f * ((float) height - 1.0f), 8.0f);
    // Passing true counts child components: the text label covers most of the box, and hovering
    // over it would otherwise not register.
    const bool over = box.isMouseOver(true);

    g.setColour(p[Role::white].withAlpha((over ? 0.08f : 0.045f) * a));
    g.fillRoundedRectangle(body, radius);

    // Hover and visible keyboard focus share the same accent outline.
    const bool accentOutline = over || (focusFramesVisible && box.hasKeyboardFocus(true));
    g.setColour(accentOutline ? p[Role::accent].withAlpha(0.7f * a) : p[Role::white].withAlpha(0.11f * a));
    g.drawRoundedRectangle(body, radius, 1.0f);

    // The arrow is a 14 px square that ends 7 px before the right edge. In a box 120 px wide it
    // covers 99 to 113.
    drawIcon(g, 28, { (float) width - 21.0f, ((float) height - 14.0f) / 2.0f, 14.0f, 14.0f },
             p[Role::textDim].withMultipliedAlpha(a));
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return themeFont(juce::jmin(0.5f * (float) box.getHeight(), 14.0f));
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Keeps the text clear of the arrow from drawComboBox: at 120 px the label runs from 8 to 98
    // and the arrow begins at 99. The 1 px at top and bottom keeps the label off the outline.
    label.setBounds(8, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

//==============================================================================
void LookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        // While editing, the base class handles the label, including the colours meant for the
        // editing state.
        juce::LookAndFeel_V2::drawLabel(g, label);
        return;
    }

    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(label.isEnabled() ? 1.0f : 0.45f));
    g.setFont(label.getFont());
    // Uses the full bounds, so the label's border size does not inset the text. Long text stays on
    // one line, squeezed to minimumTextScale at most and then cut with an ellipsis.
    g.drawFittedText(label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, minimumTextScale);
}

//==============================================================================
juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    const auto& p = currentPalette;

    // A slider can choose its value font height through this property; 13 applies without it. It
    // is read only when the text box is created, so it must be set before that.
    const auto fontProperty = slider.getProperties().getWithDefault("valueFont", 13.0);
    label->setFont(themeFont((float) (double) fontProperty));
    if (label->getJustificationType() != juce::Justification(juce::Justification::centred))
        label->setJustificationType(juce::Justification::centred);

    // Set on the label itself, these colours override the table filled by applyPalette. They keep
    // the palette of this moment until the slider creates a new text box.
    label->setColour(juce::Label::textColourId, p[Role::text]);
    label->setColour(juce::Label::backgroundColourId, transparent);
    label->setColour(juce::Label::outlineColourId, transparent);
    label->setColour(juce::Label::backgroundWhenEditingColourId, p[Role::surface]);
    label->setColour(juce::Label::textWhenEditingColourId, p[Role::text]);
    label->setColour(juce::Label::outlineWhenEditingColourId, p[Role::accent]);
    return label;
}

void LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                   juce::Slider& slider)
{
    // Only these two styles are drawn here; vertical, two-value and other linear styles keep the
    // JUCE drawing.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                               style, slider);
        return;
    }

    const auto& p = currentPalette;
    const auto c = slider.findColour(juce::Slider::rotarySliderFillColourId);
    const float fx = (float) x, fw = (float) width;
    // Top of a 4 px track centred vertically in the area.
    const float t = (float) y + (float) height / 2.0f - 2.0f;

    g.setColour(p[Role::white].withAlpha(0.08f));
    g.fillRoundedRectangle(fx, t, fw, 4.0f, 2.0f);

    // Ranges that go below zero fill from the zero point, others from the left end. For -12 to 12
    // without skew on a 200 px track at x = 0, zero lies at 100, so the value -6 fills 50 to 100.
    const float zero = slider.getMinimum() < 0.0 ? fx + fw * (float) slider.valueToProportionOfLength(0.0) : fx;
    const float from = juce::jmin(sliderPos, zero), to = juce::jmax(sliderPos, zero);
    if (to > from)
    {
        // The gradient spans the whole track and not just the filled part, so a given point keeps
        // its colour while the value moves.
        g.setGradientFill(juce::ColourGradient(c.darker(0.2f), fx, 0.0f, c.brighter(0.3f), fx + fw, 0.0f, false));
        g.fillRoundedRectangle(from, t, to - from, 4.0f, 2.0f);
    }

    const auto thumb = juce::Rectangle<float>(10.0f, 10.0f).withCentre({ sliderPos, t + 2.0f });
    g.setColour(white);
    g.fillEllipse(thumb);
    // A white thumb has little contrast on a light skin, so it gets a ring in the slider's colour.
    if (currentSkin().isLight)
    {
        g.setColour(c.withAlpha(0.8f));
        g.drawEllipse(thumb, 1.0f);
    }
}

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& p = currentPalette;
    // Fades the parts of a disabled knob that use it. The body gradient does not, and the pointer
    // changes to another palette colour instead.
    const float a = slider.isEnabled() ? 1.0f : 0.32f;
    const auto c = slider.findColour(juce::Slider::rotarySliderFillColourId);

    const float w4 = juce::jmax(0.0f, (float) width - 4.0f), h4 = juce::jmax(0.0f, (float) height - 4.0f);
    const float d = juce::jmin(w4, h4);
    // The largest centred square after a 2 px margin on all sides. An area of 60 by 70 at the
    // origin gives d = 56 at (2, 7); the sizes below are fractions of d or of its half, r.
    const juce::Rectangle<float> square((float) x + 2.0f + (w4 - d) / 2.0f, (float) y + 2.0f + (h4 - d) / 2.0f, d, d);
    const float r = d / 2.0f;
    const float cx = square.getCentreX(), cy = square.getCentreY();

    // sliderPos runs from 0 to 1. With angles from -2.4 to 2.4, a position of 0.25 gives v = -1.2.
    // The value arc then runs from -2.4 to -1.2, or from -1.2 to 0 for a slider with the bipolar
    // property, whose origin is the middle angle.
    const float v = startAngle + sliderPos * (endAngle - startAngle);
    const bool bipolar = (bool) slider.getProperties().getWithDefault("bipolar", false);
    const float origin = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
    const float arcFrom = juce::jmin(origin, v), arcTo = juce::jmax(origin, v);

    // Ticks.
    const int n = rotaryTickCount(d);
    for (int i = 0; i < n; ++i)
    {
        // Dividing by n - 1 puts the first tick on startAngle and the last on endAngle; this
        // relies on the tick count not being 1.
        const float angle = startAngle + (float) i * (endAngle - startAngle) / (float) (n - 1);
        // The tolerance keeps a tick lit when rounding puts it just outside the arc. At the
        // minimum of a slider that is not bipolar the arc is empty, yet the first tick is still
        // lit.
        const bool lit = angle >= arcFrom - 0.001f && angle <= arcTo + 0.001f;
        // This is a radius, with a floor that keeps ticks visible on small knobs: for d = 56 a lit
        // tick has 1.23 and an unlit one 1.1 instead of 0.9.
        const float s = juce::jmax(1.1f, d * (lit ? 0.022f : 0.016f));
        const auto colour = lit ? c.brighter(0.25f) : p[Role::textFaint].withAlpha(0.45f);
        g.setColour(colour.withMultipliedAlpha(a));
        g.fillEllipse(juce::Rectangle<float>(2.0f * s, 2.0f * s).withCentre(polar(cx, cy, angle, r - 1.5f)));
    }

    // Track and value arc.
    const float w = juce::jmax(0.04f * d, 2.5f);
    const float arcRadius = 0.8f * r;
    juce::Path track;
    track.addCentredArc(cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour(p[Role::white].withAlpha(0.07f * a));
    g.strokePath(track, roundStroke(w));

    // At the origin there is no arc to show, and only the track remains.
    if (arcTo - arcFrom > 0.001f)
    {
        juce::Path arc;
        arc.addCentredArc(cx, cy, arcRadius, arcRadius, 0.0f, arcFrom, arcTo, true);
        // withAlpha replaces alpha, so the slider colour's own transparency is multiplied in here
        // to survive.
        const float baseAlpha = c.getFloatAlpha() * a;
        const float glowAlphas[] = { 0.08f, 0.16f, 0.24f };
        const float glowWidths[] = { 4.0f * w, 3.0f * w, 2.0f * w };
        // The glow goes from widest and faintest to narrowest and strongest, so the layers add up
        // towards the centre line. The sharp arc is stroked last, on top.
        for (int i = 0; i < 3; ++i)
        {
            g.setColour(c.withAlpha(baseAlpha * glowAlphas[i]));
            g.strokePath(arc, roundStroke(glowWidths[i]));
        }
        // Runs from bottom left to top right of the knob square, whatever the value. The hue shift
        // of -0.07 is a fraction of a full turn, about 25 degrees.
        g.setGradientFill(juce::ColourGradient(c.withRotatedHue(-0.07f).withAlpha(baseAlpha), square.getBottomLeft(),
                                               c.brighter(0.45f).withAlpha(baseAlpha), square.getTopRight(), false));
        g.strokePath(arc, roundStroke(w));
    }

    // Knob body.
    const int style = currentSkin().style;
    // The knob stays inside the track, whose centre line is at 0.8 * r. For r = 28 the knob radius
    // is about 17.9, or 19 with style 1, against 22.4 for the track.
    const float k = (style == 1 ? 0.68f : 0.64f) * r;
    const juce::Rectangle<float> knob(cx - k, cy - k, 2.0f * k, 2.0f * k);

    g.setColour(p[Role::black].withAlpha((style == 3 ? 0.35f : 0.5f) * a));
    // The shadow must be painted before the body. It reaches from 0.94 * k above the centre to
    // 1.18 * k below it, so the body hides its top and it shows mainly underneath.
    g.fillEllipse(knob.expanded(0.06f * k).translated(0.0f, 0.12f * k));

    g.setGradientFill(juce::ColourGradient(p[Role::knobLight], cx - 0.5f * k, cy - 0.7f * k, p[Role::knobDark], cx + k,
                                           cy + k, true));
    g.fillEllipse(knob);

    // Lays a soft radial spot over the body. dx, dy and rho are multiples of the knob radius, with
    // positive dy downwards. Filling the whole knob ellipse keeps the spot from spilling over the
    // edge, and the small minimum avoids a gradient of zero radius when the knob has no size.
    const auto innerGlow = [&](juce::Colour colour, float dx, float dy, float rho) {
        const juce::Point<float> centre { cx + k * dx, cy + k * dy };
        const auto inner = colour.withMultipliedAlpha(a);
        g.setGradientFill(juce::ColourGradient(inner, centre, inner.withAlpha(0.0f),
                                               centre.translated(juce::jmax(k * rho, 0.001f), 0.0f), true));
        g.fillEllipse(knob);
    };

    if (style == 1)
    {
        innerGlow(p[Role::cyan].withAlpha(0.45f), -0.45f, 0.35f, 0.75f);
        innerGlow(p[Role::magenta].withAlpha(0.35f), 0.55f, 0.1f, 0.6f);
        innerGlow(p[Role::amber].withAlpha(0.3f), 0.35f, 0.6f, 0.45f);
        innerGlow(c.withAlpha(0.25f), 0.0f, 0.0f, 0.9f);
        g.setColour(white.withAlpha(0.22f * a));
        g.drawEllipse(knob.reduced(0.2f * k), 1.0f);
        // The highlight fades to nothing at the knob's centre line, just before its ellipse ends
        // at 0.02 * k below it, so no lower edge is visible.
        g.setGradientFill(juce::ColourGradient(white.withAlpha(0.45f * a), cx, cy - k, white.withAlpha(0.0f), cx, cy, false));
        g.fillEllipse(cx - 0.8f * k, cy - 0.92f * k, 1.6f * k, 0.94f * k);
    }
    else if (style == 2)
    {
        for (int j = 1; j <= 5; ++j)
        {
            // Ring radii shrink in equal steps from 0.86 * k for j = 1 to 0.3 * k for j = 5, with
            // odd rings fainter than even ones. A knob without size ends the loop.
            const auto ring = knob.reduced(0.14f * k * (float) j);
            if (ring.isEmpty())
                break;
            g.setColour(white.withAlpha(((j % 2) == 1 ? 0.02f : 0.035f) * a));
            g.drawEllipse(ring, 0.8f);
        }
        innerGlow(white.withAlpha(0.14f), -0.35f, -0.45f, 0.7f);
    }
    else if (style == 3)
    {
        innerGlow(white.withAlpha(0.9f), -0.3f, -0.4f, 0.6f);
        innerGlow(p[Role::knobCap].withAlpha(0.25f), 0.4f, 0.5f, 0.6f);
    }

    // Rim.
    {
        juce::ColourGradient rim;
        if (style == 2)
            rim = juce::ColourGradient(p[Role::knobCap].withAlpha(0.85f * a), cx, cy - k,
                                       p[Role::knobCap].darker(0.8f).withAlpha(0.8f * a), cx, cy + k, false);
        else if (style == 3)
            rim = juce::ColourGradient(white.withAlpha(a), cx, cy - k, p[Role::knobCap].withAlpha(0.7f * a), cx, cy + k,
                                       false);
        else
        {
            rim = juce::ColourGradient(p[Role::knobCap].withAlpha(0.28f * a), cx, cy - k, c.withAlpha(0.25f * a), cx,
                                       cy + k, false);
            // The nearly transparent middle stop makes this rim show at the top and bottom and
            // almost vanish at the sides.
            rim.addColour(0.5, p[Role::knobCap].withAlpha((juce::uint8) 0x08));
        }
        g.setGradientFill(rim);
        g.drawEllipse(knob.reduced(0.5f), style == 2 ? 1.8f : 1.2f);
    }

    // Pointer.
    juce::Path pointer;
    // Drawn last, over body and rim, at the angle where the value arc ends. It covers 0.32 to 0.82
    // of the knob radius, so it touches neither centre nor rim.
    pointer.startNewSubPath(polar(cx, cy, v, 0.32f * k));
    pointer.lineTo(polar(cx, cy, v, 0.82f * k));
    const auto pointerColour = slider.isEnabled() ? p[Role::knobPointer] : p[Role::textFaint];
    const float pointerWidth = juce::jmax(0.03f * d, 2.0f);
    if (style == 3)
    {
        g.setColour(pointerColour);
        g.strokePath(pointer, roundStroke(pointerWidth));
    }
    else
    {
        strokeWithGlow(g, pointer, pointerColour, pointerWidth, 4.0f);
    }
}

//==============================================================================
juce::Rectangle<int> LookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    juce::AttributedString text;
    text.append(tipText, themeFont(13.0f));
    juce::TextLayout layout;
    // Long tips wrap at 400 px. The font must stay the same as in drawTooltip, or the measured
    // size will not suit the drawn text.
    layout.createLayout(text, 400.0f);
    // Rounded up, because a width cut to whole pixels could be narrower than the text and make its
    // last word wrap when drawn.
    const int w = (int) std::ceil(layout.getWidth());
    const int h = (int) std::ceil(layout.getHeight());

    // The tip opens towards the middle of the parent area: 24 px right of the pointer in the left
    // half, otherwise ending 12 px left of it. Vertically it starts 6 px below or ends 6 px above.
    const int x = screenPos.x < parentArea.getCentreX() ? screenPos.x + 24 : screenPos.x - (w + 20) - 12;
    const int y = screenPos.y < parentArea.getCentreY() ? screenPos.y + 6 : screenPos.y - (h + 18);
    // The added 20 and 12 are the margins drawTooltip takes off again. Text measuring 100 by 16
    // gives a 120 by 28 tip, which is then moved inside the parent area if it sticks out.
    return juce::Rectangle<int>(x, y, w + 20, h + 12).constrainedWithin(parentArea);
}

void LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = currentPalette;
    g.setColour(p[Role::popup]);
    g.fillRoundedRectangle(juce::Rectangle<float>((float) width, (float) height), 6.0f);
    g.setColour(p[Role::accent].withAlpha(0.45f));
    g.drawRoundedRectangle(halfPixelBox((float) width, (float) height), 6.0f, 1.0f);

    juce::AttributedString string;
    string.setJustification(juce::Justification::left);
    string.setWordWrap(juce::AttributedString::byWord);
    string.append(text, themeFont(13.0f), p[Role::text]);
    juce::TextLayout layout;
    // Wraps at the width left after 10 px on either side, the counterpart of the 20 px added in
    // getTooltipBounds.
    layout.createLayout(string, (float) width - 20.0f);
    layout.draw(g, { 10.0f, 6.0f, (float) width - 20.0f, (float) height - 12.0f });
}
} // namespace dorven::theme
