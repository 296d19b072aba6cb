/*
 * Turns window size, interface scale and the bar and sidebar flags into sizes and rectangles,
 * without stored state beyond a constant preset table. contentScale gives the scale that
 * contentSize divides the window by, and layoutContent splits an area in those content units. Each
 * piece there takes at most what is left, so a small area gives zero sizes, not negative ones.
 */
#include "editor/EditorLayout.h"

#include <cmath>

namespace dorven::layout
{
int minWindowHeight(bool hasBar) { return hasBar ? 680 + barStrip : 680; }

int designHeight(bool hasBar) { return hasBar ? 860 + barStrip : 860; }

juce::Point<int> defaultWindowSize(bool hasBar) { return { 1440, hasBar ? 900 + barStrip : 900 }; }

juce::Point<int> clampWindowSize(juce::Point<int> size, bool hasBar)
{
    return { juce::jlimit(minWindowWidth, maxWindowWidth, size.x),
             juce::jlimit(minWindowHeight(hasBar), maxWindowHeight, size.y) };
}

float clampUiScale(float scale)
{
    // jlimit would let a NaN through, since its comparisons are all false; infinities also end up
    // as 1.0 here.
    if (! std::isfinite(scale))
        return 1.0f;
    return juce::jlimit(minUiScale, maxUiScale, scale);
}

float contentScale(juce::Point<int> windowSize, float uiScale, bool hasBar)
{
    const float fitW = (float) windowSize.x / ((float) designWidth * uiScale);
    const float fitH = (float) windowSize.y / ((float) designHeight(hasBar) * uiScale);
    // When a fit is below 1, uiScale cancels out and the window alone decides. At 1440 x 900
    // without the bar, uiScale 1 gives 1.0, while uiScale 2 gives 900 / 860, about 1.05.
    return uiScale * juce::jmin(1.0f, fitW, fitH);
}

juce::Point<int> contentSize(juce::Point<int> windowSize, float scale)
{
    // A window exactly 1376 / s units wide must not become 1377 because s was rounded to a float.
    const auto up = [scale](int pixels) { return (int) std::ceil((double) pixels / (double) scale - 1.0e-3); };
    return { up(windowSize.x), up(windowSize.y) };
}

int sidebarWidth(int editorWidth) { return juce::jlimit(240, 300, editorWidth / 5); }

ContentLayout layoutContent(juce::Rectangle<int> area, int editorWidth, bool hasBar, bool sidebarVisible)
{
    ContentLayout out;
    int x = area.getX() + 14;
    const int y = area.getY() + 14;
    int w = juce::jmax(0, area.getWidth() - 28);
    const int h = juce::jmax(0, area.getHeight() - 28);

    const int hh = juce::jmin(h, 64);
    out.header = { x, y, w, hh };

    int g = juce::jmin(h - hh, 12);
    const int top = y + hh + g;
    // free is the height still unclaimed below the header. Bar, module rack and band rack take
    // from its bottom in that order and the graph gets the rest, so the graph is the first to
    // shrink.
    int free = h - hh - g;

    if (hasBar)
    {
        const int bh = juce::jmin(free, 52);
        out.bar = { x, top + free - bh, w, bh };
        out.panels.push_back(out.bar);
        // The gap above the bar also takes only what remains, which keeps free from going below
        // zero.
        free = free - bh - juce::jmin(free - bh, 10);
    }

    if (sidebarVisible)
    {
        const int sw = juce::jmin(w, sidebarWidth(editorWidth));
        out.sidebar = { x, top, sw, free };
        out.panels.push_back(out.sidebar);
        g = juce::jmin(w - sw, 12);
        x += sw + g;
        w -= sw + g;
    }

    // Both rack heights are worked out before either is taken from free. For an area of 1360 x 860
    // without the bar, free is 756, so the module rack gets 151, the band rack 216 and the graph
    // 756 - 151 - 12 - 216 - 12 = 365.
    const int mh = juce::jlimit(150, 172, free / 5);
    const int bh2 = juce::jlimit(200, 250, 2 * free / 7);

    const int m = juce::jmin(free, mh);
    free -= m;
    out.moduleRack = { x, top + free, w, m };

    free -= juce::jmin(free, 12);

    const int b = juce::jmin(free, bh2);
    out.bandRack = { x, top + free - b, w, b };

    out.graph = { x, top, w, free - b - juce::jmin(free - b, 12) };
    out.panels.push_back(out.graph);
    return out;
}

juce::Point<int> rescaledWindowSize(juce::Point<int> size, float ratio, bool hasBar)
{
    return clampWindowSize({ juce::roundToInt((float) size.x * ratio), juce::roundToInt((float) size.y * ratio) },
                           hasBar);
}

juce::Point<int> fullScreenSize(juce::Rectangle<double> userArea, bool hasBar)
{
    return clampWindowSize({ juce::roundToInt(userArea.getWidth()), juce::roundToInt(userArea.getHeight()) - 40 },
                           hasBar);
}

const std::array<SizePreset, 4>& windowSizePresets()
{
    static const std::array<SizePreset, 4> presets { { { "Compact", 1100, 680 },
                                                       { "Medium", 1440, 900 },
                                                       { "Large", 1680, 1050 },
                                                       { "Extra large", 1920, 1200 } } };
    return presets;
}

juce::Point<int> presetWindowSize(int index, bool hasBar)
{
    const auto& p = windowSizePresets()[(size_t) juce::jlimit(0, 3, index)];
    // No clamp is needed: Compact with the bar is 680 + 62 = 742, exactly the minimum height, and
    // the largest preset is well below the maximum.
    return { p.width, p.height + (hasBar ? barStrip : 0) };
}
} // namespace dorven::layout
