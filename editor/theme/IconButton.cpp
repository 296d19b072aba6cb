/*
 * Paints a frame, when one is due, and over it an icon whose colour shows the hover, toggled and
 * disabled states. The colour lives in the button, so a skin switch has to map it from the old
 * palette.
 */
#include "editor/theme/IconButton.h"

#include "editor/theme/Icons.h"
#include "editor/theme/Palette.h"

namespace dorven::theme
{
IconButton::IconButton(int id, juce::Colour c) : PrimaryButtonOnly<juce::Button>({}), iconId(id), colour(c) {}

void IconButton::paletteChanged(const Palette& oldPalette)
{
    colour = mapWidgetColour(colour, oldPalette);
    repaint();
}

void IconButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    const auto& pal = currentPalette;
    // One pixel less than the size, with the frame starting at 0.5, puts the one pixel outline
    // exactly on whole pixels.
    const float b = juce::jmax(0.0f, (float) getHeight() - 1.0f);
    const float c = juce::jmax(0.0f, (float) getWidth() - 1.0f);
    const juce::Rectangle<float> frame(0.5f, 0.5f, c, b);
    const float radius = juce::jmin(0.3f * b, 8.0f);
    const bool on = getToggleState();

    if (framed || over || down || on)
    {
        // Toggled on takes priority over pressed and hovered, and tints the frame with the icon's
        // colour.
        if (on)
        {
            g.setColour(colour.withAlpha((juce::uint8) 0x2e));
            g.fillRoundedRectangle(frame, radius);
            g.setColour(colour.withAlpha((juce::uint8) 0xb2));
        }
        else
        {
            g.setColour(pal[Role::white].withAlpha(down ? 0.1f : (over ? 0.07f : 0.035f)));
            g.fillRoundedRectangle(frame, radius);
            g.setColour(pal[Role::white].withAlpha(over ? 0.16f : 0.08f));
        }
        g.drawRoundedRectangle(frame, radius, 1.0f);
    }

    auto iconColour = on ? colour.brighter(0.3f) : (over ? colour.brighter(0.4f) : colour);
    if (!isEnabled())
        iconColour = iconColour.withMultipliedAlpha(0.35f);

    // The margin is 24% of the height on all sides, so a button 25 high gets an icon about 12.5
    // high.
    const juce::Rectangle<float> square(0.5f + 0.24f * b, 0.5f + 0.24f * b,
                                        juce::jmax(0.0f, c - 0.48f * b), juce::jmax(0.0f, b - 0.48f * b));
    drawIcon(g, iconId, square, iconColour);
}
} // namespace dorven::theme
