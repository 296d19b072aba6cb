/*
 * Divides the panel into a toolbar row and, below it, the graph with a meter column at its right.
 * Space is handed out from a remaining width that never goes below zero, so in a panel that is too
 * small the pieces shrink to nothing instead of overlapping.
 */
#include "graph/GraphPanelLayout.h"

namespace dorven
{
GraphPanelLayout GraphPanelLayout::compute(int width, int height, bool fullRangeVisible, bool tracksVisible)
{
    GraphPanelLayout l;
    const int aw = juce::jmax(0, width - 32), ah = juce::jmax(0, height - 24);
    const int th = juce::jmin(34, ah), rh = ah - th;

    // With width 1032, aw is 1000 and rw 260, which leaves 724 px: full layout, but compact once
    // "Full range" is shown.
    int rw = juce::jmin(aw / 3, 260);
    l.compact = aw - rw - 16 < (fullRangeVisible ? 820 : 720);
    l.buttonWidth = l.compact ? 56 : 66;
    // At width 832 this gives 800 - 576 = 224 px.
    if (l.compact)
        rw = juce::jlimit(150, 260, aw - 576 - (fullRangeVisible ? 100 : 0));
    // The lower limit of 150 can exceed a very narrow panel.
    rw = juce::jmin(rw, aw);
    l.range = { 16, 12, rw, th };

    // The toolbar fills from the right end leftwards; each piece takes at most what is left.
    int left = juce::jmax(0, aw - rw);
    const int firstGap = juce::jmin(left, l.compact ? 8 : 16);
    left -= firstGap;
    const int x0 = 16 + rw + firstGap;
    // Cuts w from the right end of what is left, so the order of the calls below is the order on
    // screen from right to left.
    auto take = [&](int w)
    {
        w = juce::jmin(left, w);
        left -= w;
        return juce::Rectangle<int>(x0 + left, 12, w, th);
    };
    auto gap = [&](int w) { left -= juce::jmin(left, w); };

    const int bw = l.buttonWidth;
    l.fullScreen = take(34);
    gap(l.compact ? 8 : 10);
    l.freeze = take(l.compact ? 62 : 74);
    gap(l.compact ? 6 : 8);
    l.analyzer = take(l.compact ? 110 : 132);
    if (! l.compact)
        l.analyzerLabel = take(70);
    gap(l.compact ? 6 : 8);
    l.piano = take(bw);
    gap(6);
    l.sketch = take(bw);
    gap(6);
    l.match = take(bw);
    gap(6);
    l.resonances = take(l.compact ? 86 : 96);
    if (tracksVisible)
    {
        gap(6);
        l.tracks = take(bw);
    }
    if (fullRangeVisible)
    {
        gap(8);
        l.fullRange = take(92);
    }
    // The status line gets whatever the buttons did not take, possibly nothing.
    l.status = { x0, 12, left, th };

    const int contentGap = juce::jmin(8, rh);
    const int cy = 12 + th + contentGap, ch = rh - contentGap;

    // At the full 124 px the column is gap 10, IN 35, gap 6, OUT 35, gap 4 and loudness 34.
    const int cw = juce::jmin(aw, 124);
    const int columnX = 16 + aw - cw;
    int iw = cw;
    const int leftGap = juce::jmin(10, iw);
    iw -= leftGap;
    const int lw = juce::jmin(iw, 34);
    l.loudness = { columnX + cw - lw, cy, lw, ch };
    iw -= lw;
    iw -= juce::jmin(iw, 4);
    const int half = (iw - 6) / 2;
    // With under 6 px left, half can be negative, so it is held at zero.
    const int inW = juce::jmax(0, juce::jmin(iw, half));
    l.inMeter = { columnX + leftGap, cy, inW, ch };
    iw -= inW;
    const int meterGap = juce::jmin(iw, 6);
    iw -= meterGap;
    l.outMeter = { l.inMeter.getRight() + meterGap, cy, juce::jmax(0, juce::jmin(iw, half)), ch };

    l.graph = { 16, cy, aw - cw, ch };
    return l;
}
} // namespace dorven
