/*
 * Computes the rectangles of the help and about overlays from the overlay's size alone. The help
 * panel shrinks with the window, while the about panel keeps its size and only moves.
 */
#include "editor/OverlayLayout.h"

namespace dorven::overlay
{
HelpGeometry helpGeometry(int width, int height)
{
    // An overlay of 1000 x 700 gives a panel of 860 x 640 at (70, 30); below 60 px the outer jmax
    // holds the size at 0.
    const int pw = juce::jmax(0, juce::jmin(width - 60, 860));
    const int ph = juce::jmax(0, juce::jmin(height - 60, 720));
    HelpGeometry out;
    out.panel = { (width - pw) / 2, (height - ph) / 2, pw, ph };

    auto inner = juce::Rectangle<int>(out.panel.getX() + 24, out.panel.getY(), juce::jmax(0, pw - 48), ph);
    // removeFromTop also shortens inner, so the body below starts where the title row ends.
    out.titleRow = inner.removeFromTop(54);
    out.closeButton = out.titleRow.withTrimmedLeft(juce::jmax(0, out.titleRow.getWidth() - 34))
                          .withSizeKeepingCentre(30, 30);
    out.body = inner.withTrimmedBottom(juce::jmin(inner.getHeight(), 18));
    return out;
}

// Everything is a fixed offset from the panel's corner: at 1000 x 700 that is (260, 168), which
// puts the close button at x 694.
AboutGeometry aboutGeometry(int width, int height)
{
    AboutGeometry out;
    const int x = (width - 480) / 2;
    const int y = (height - 364) / 2;
    out.panel = { x, y, 480, 364 };
    out.closeButton = { x + 434, y + 14, 30, 30 };
    out.content = { x + 32, y + 26, 416, 312 };
    out.websiteLink = { x + 128, y + 195, 320, 26 };
    out.supportLink = { x + 128, y + 221, 320, 26 };
    out.footer = { x + 32, y + 312, 416, 30 };
    return out;
}
} // namespace dorven::overlay
