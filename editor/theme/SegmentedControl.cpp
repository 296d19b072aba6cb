/*
 * Draws a row of equal segments with one selected, and changes the selection on a primary-button
 * press or a call. Presses go through setSelectedIndex too, so clamping, repainting and onChange
 * work the same for both. Painting, hit-testing and getSegmentBounds each apply the same 2-pixel
 * margin around segmentWidth(), so a change to the layout must be made in all of them.
 */
#include "editor/theme/SegmentedControl.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "editor/theme/PrimaryButton.h"

namespace dorven::theme
{
// The accent is copied here, so a later skin reaches it only through paletteChanged.
SegmentedControl::SegmentedControl(juce::StringArray initialItems)
    : accent(colourOf(Role::accent)), items(std::move(initialItems))
{
    setRepaintsOnMouseActivity(true);
}

void SegmentedControl::paletteChanged(const Palette& oldPalette)
{
    accent = mapWidgetColour(accent, oldPalette);
    repaint();
}

void SegmentedControl::setSelectedIndex(int index, juce::NotificationType notification)
{
    // With no items the upper limit is 0, not -1, which keeps the range given to jlimit valid.
    const int last = juce::jmax(0, items.size() - 1);
    const int clamped = juce::jlimit(0, last, index);
    // Choosing the current segment again is silent, which also ends the recursion if onChange sets
    // the same index.
    if (clamped == selected)
        return;

    // Stored before onChange runs, so a handler that reads the selection sees the new one. The
    // handler is called directly, even for an asynchronous notification type.
    selected = clamped;
    repaint();
    if (notification != juce::dontSendNotification && onChange)
        onChange(selected);
}

void SegmentedControl::setItems(juce::StringArray newItems)
{
    items = std::move(newItems);
    // The position is kept, not the text: with index 3 selected, a new list of two items selects
    // index 1. onChange is not called.
    selected = juce::jlimit(0, juce::jmax(0, items.size() - 1), selected);
    if (hovered >= items.size())
        hovered = -1;
    repaint();
}

float SegmentedControl::segmentWidth() const
{
    // A width of 204 with four items gives 50 each; an empty list divides by 1 instead of 0.
    return juce::jmax((float) getWidth() - 4.0f, 0.0f) / (float) juce::jmax(items.size(), 1);
}

juce::Rectangle<float> SegmentedControl::getSegmentBounds(int index) const
{
    const float sw = segmentWidth();
    const float sh = juce::jmax((float) getHeight() - 4.0f, 0.0f);
    return { 2.0f + (float) index * sw, 2.0f, sw, sh };
}

int SegmentedControl::segmentAt(juce::Point<int> p) const
{
    const float sw = segmentWidth();
    const float sh = juce::jmax((float) getHeight() - 4.0f, 0.0f);
    const float x = (float) p.x, y = (float) p.y;
    if (y < 2.0f || y >= 2.0f + sh)
        return -1;
    // Each segment includes its left edge but not its right, so with 50-pixel segments x = 52
    // belongs to segment 1 alone. Zero-width segments contain no point.
    for (int i = 0; i < items.size(); ++i)
        if (2.0f + (float) i * sw <= x && x < 2.0f + (float) (i + 1) * sw)
            return i;
    return -1;
}

void SegmentedControl::mouseMove(const juce::MouseEvent& e)
{
    const int segment = segmentAt(e.getPosition());
    if (segment != hovered)
    {
        hovered = segment;
        repaint();
    }
}

void SegmentedControl::mouseExit(const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void SegmentedControl::mouseDown(const juce::MouseEvent& e)
{
    const int segment = segmentAt(e.getPosition());
    // isPrimary also turns away a press that asks for a menu, such as Ctrl-click on macOS.
    if (segment >= 0 && isEnabled() && PrimaryButtonOnly<juce::Button>::isPrimary(e))
        setSelectedIndex(segment, juce::sendNotificationSync);
}

void SegmentedControl::paint(juce::Graphics& g)
{
    const auto& pal = currentPalette;
    const float a = isEnabled() ? 1.0f : 0.4f;
    // The half-pixel inset puts the 1-pixel outline on whole pixels, so it stays sharp.
    const juce::Rectangle<float> box(0.5f, 0.5f, juce::jmax(0.0f, (float) getWidth() - 1.0f),
                                     juce::jmax(0.0f, (float) getHeight() - 1.0f));
    g.setColour(pal[Role::white].withAlpha((juce::uint8) 0x09));
    g.fillRoundedRectangle(box, box.getHeight() / 2.0f);
    g.setColour(pal[Role::white].withAlpha((juce::uint8) 0x17));
    g.drawRoundedRectangle(box, box.getHeight() / 2.0f, 1.0f);

    const float sw = segmentWidth();
    const float sh = juce::jmax((float) getHeight() - 4.0f, 0.0f);
    for (int i = 0; i < items.size(); ++i)
    {
        const bool isSelected = (i == selected);
        if (isSelected)
        {
            // One pixel smaller than its segment on every side, so the pill stays clear of its
            // neighbours.
            const juce::Rectangle<float> pill(2.0f + (float) i * sw + 1.0f, 3.0f, juce::jmax(sw - 2.0f, 0.0f),
                                              juce::jmax(sh - 2.0f, 0.0f));
            const float radius = pill.getHeight() / 2.0f;
            g.setGradientFill(juce::ColourGradient::vertical(accent.withAlpha(0.55f * a), pill.getY(),
                                                             accent.darker(0.4f).withAlpha(0.35f * a), pill.getBottom()));
            g.fillRoundedRectangle(pill, radius);
            g.setColour(accent.brighter(0.3f).withAlpha(0.9f * a));
            g.drawRoundedRectangle(pill, radius, 1.0f);
        }

        const auto colour = isSelected
                                ? pal[Role::text]
                                : (i == hovered ? pal[Role::text].withAlpha((juce::uint8) 0xd9) : pal[Role::textDim]);
        // The text grows with the segment up to 13, reached at a segment height of about 27.
        g.setFont(themeFont(juce::jmin(0.48f * sh, 13.0f), isSelected ? juce::Font::bold : juce::Font::plain));
        // Multiplying keeps the hovered text's own alpha: 0xd9 at 0.4 becomes about 0x57, where
        // withAlpha would discard it.
        g.setColour(colour.withMultipliedAlpha(a));
        g.drawFittedText(items[i], juce::roundToInt(2.0f + (float) i * sw) + 4, 2,
                         juce::jmax(0, juce::roundToInt(sw) - 8), juce::jmax(0, juce::roundToInt(sh)),
                         juce::Justification::centred, 1, minimumTextScale);
    }
}
} // namespace dorven::theme
