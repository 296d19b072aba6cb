/*
 * Sorts mouse input on a module's grip into toggle, menu and drag callbacks and paints six dots as
 * the grip. A press clears the drag flag, movement beyond a small threshold sets it, and the
 * release uses it to tell the end of a drag from a click.
 */
#include "editor/ModuleHandle.h"

#include "editor/theme/Palette.h"

namespace dorven
{
namespace
{
// Calling an empty std::function throws, so unset callbacks are skipped.
void call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}
} // namespace

ModuleHandle::ModuleHandle() { setMouseCursor(juce::MouseCursor::DraggingHandCursor); }

// A 44 x 400 strip gives (18, 378), near the bottom; an open handle 34 px high gives (5, 12).
juce::Point<float> ModuleHandle::firstDot(juce::Rectangle<int> bounds, bool isCollapsed)
{
    if (isCollapsed)
        return { (float) bounds.getWidth() / 2.0f - 4.0f, (float) bounds.getHeight() - 22.0f };
    return { 5.0f, (float) bounds.getHeight() / 2.0f - 5.0f };
}

// Hovering changes the dots' opacity in paint, so entering and leaving both need a repaint.
void ModuleHandle::mouseEnter(const juce::MouseEvent&) { repaint(); }

void ModuleHandle::mouseExit(const juce::MouseEvent&) { repaint(); }

void ModuleHandle::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    if (e.mods.isRightButtonDown())
        call(onMenu);
}

void ModuleHandle::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    if (! dragging)
    {
        // Distance in any direction starts the drag, although only the horizontal offset is
        // reported. Once started, moving back within 4 px does not end it.
        if (juce::roundToInt(e.position.getDistanceFrom(e.mouseDownPosition)) <= 4)
            return;
        dragging = true;
    }
    if (onDrag)
        onDrag(juce::roundToInt(e.position.x - e.mouseDownPosition.x));
}

void ModuleHandle::mouseUp(const juce::MouseEvent& e)
{
    // Returning here keeps a drag of a collapsed card from also counting as the click that opens
    // it.
    if (dragging)
    {
        dragging = false;
        call(onDragEnd);
        return;
    }
    if (collapsed && ! e.mods.isRightButtonDown())
        call(onToggle);
}

void ModuleHandle::mouseDoubleClick(const juce::MouseEvent&)
{
    if (! collapsed)
        call(onToggle);
}

void ModuleHandle::paint(juce::Graphics& g)
{
    const float alpha = isMouseOverOrDragging() ? 0.95f : 0.5f;
    g.setColour(theme::colourOf(theme::Role::textFaint).withAlpha(alpha));
    const auto origin = firstDot(getLocalBounds(), collapsed);
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            g.fillEllipse(origin.x + 4.0f * (float) column, origin.y + 4.0f * (float) row, 2.2f, 2.2f);
}
} // namespace dorven
