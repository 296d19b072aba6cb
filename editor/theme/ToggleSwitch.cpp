/*
 * Draws the switch from a single geometry: trackBounds turns the component's height into the
 * track, and the caption position, the preferred width and the painting all derive from it. The
 * juce::Button base holds the on/off state, which paintButton only reads to choose colours and the
 * thumb's side.
 */
#include "editor/theme/ToggleSwitch.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

#include <cmath>

namespace dorven::theme
{
ToggleSwitch::ToggleSwitch(const juce::String& caption, juce::Colour accentColour)
    : PrimaryButtonOnly<juce::Button>(caption), accent(accentColour)
{
    setButtonText(caption);
    setClickingTogglesState(true);
}

void ToggleSwitch::paletteChanged(const Palette& oldPalette)
{
    accent = mapWidgetColour(accent, oldPalette);
    repaint();
}

juce::Rectangle<float> ToggleSwitch::trackBounds(float height)
{
    // Height 24 gives e = 18 and y = 3, height 16 gives e = 14 and y = 1; under 2 px the track
    // shrinks to nothing instead of going negative.
    const float e = juce::jmax(0.0f, juce::jmin(height - 2.0f, 18.0f));
    return { 1.0f, (height - e) / 2.0f, 1.9f * e, e };
}

int ToggleSwitch::captionX(float height)
{
    const auto track = trackBounds(height);
    // At height 24 the track ends at 35.2, cut to 35, so the caption starts at 43.
    return (int) (track.getRight()) + 8;
}

juce::Font ToggleSwitch::captionFont()
{
    return themeFont(13.0f);
}

int ToggleSwitch::widthForCaption(float height) const
{
    // Rounded up so that a fractional text width doesn't force the caption to be squeezed.
    return captionX(height) + (int) std::ceil(captionFont().getStringWidthFloat(getButtonText()));
}

void ToggleSwitch::paintButton(juce::Graphics& g, bool over, bool /*down*/)
{
    const auto& pal = currentPalette;
    const float a = isEnabled() ? 1.0f : 0.4f;
    const auto track = trackBounds((float) getHeight());
    const float e = track.getHeight();
    const float f = track.getY();
    const float radius = e / 2.0f;
    const bool on = getToggleState();

    if (on)
    {
        g.setGradientFill(juce::ColourGradient(accent.brighter(0.2f).withAlpha(a), 1.0f, f,
                                               accent.darker(0.3f).withAlpha(a), 1.9f * e + 1.0f, f + e, false));
        g.fillRoundedRectangle(track, radius);
        g.setColour(accent.withAlpha(0.35f * a));
        // A faint ring whose centre line runs 1.5 px outside the track; the radius grows by the
        // same amount to stay concentric.
        g.drawRoundedRectangle({ -0.5f, f - 1.5f, 1.9f * e + 3.0f, e + 3.0f }, radius + 1.5f, 1.5f);
    }
    else
    {
        g.setColour(pal[Role::white].withAlpha((over ? 0.1f : 0.06f) * a));
        g.fillRoundedRectangle(track, radius);
        g.setColour(pal[Role::white].withAlpha(0.14f * a));
        g.drawRoundedRectangle(track, radius, 1.0f);
    }

    const float thumb = juce::jmax(0.0f, e - 4.0f);
    // The thumb's centre sits half a track height in from either end: with e = 18, x is 26.2 when
    // on and 10 when off.
    const float thumbX = on ? 1.9f * e + 1.0f - e / 2.0f : 1.0f + e / 2.0f;
    g.setColour((on ? juce::Colour(0xffffffffu) : pal[Role::textDim]).withMultipliedAlpha(a));
    g.fillEllipse(juce::Rectangle<float>(thumb, thumb).withCentre({ thumbX, f + e / 2.0f }));

    const auto text = getButtonText();
    if (text.isNotEmpty())
    {
        const int x = captionX((float) getHeight());
        g.setFont(captionFont());
        g.setColour((on ? pal[Role::text] : pal[Role::textDim]).withMultipliedAlpha(a));
        g.drawFittedText(text, x, 0, juce::jmax(0, getWidth() - x), getHeight(), juce::Justification::centredLeft, 1,
                         minimumTextScale);
    }
}
} // namespace dorven::theme
