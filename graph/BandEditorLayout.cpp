/*
 * Computes the rectangles of the band editor and the dynamic panel from their sizes alone, without
 * touching a component. Each layout shrinks a remaining rectangle by cutting strips off its sides,
 * so the order of the cuts sets the positions and decides who gets the space when it is short:
 * later cuts receive what is left, down to nothing. The last two functions give the scales for the
 * gain meter and the curve view.
 */
#include "graph/BandEditorLayout.h"

#include <cmath>

namespace dorven
{
namespace
{
using Rect = juce::Rectangle<int>;

// Cuts up to n px from the left or right of r (what is left when less remains).
Rect takeLeft(Rect& r, int n)
{
    return r.removeFromLeft(juce::jlimit(0, r.getWidth(), n));
}
Rect takeRight(Rect& r, int n)
{
    return r.removeFromRight(juce::jlimit(0, r.getWidth(), n));
}
Rect takeTop(Rect& r, int n)
{
    return r.removeFromTop(juce::jlimit(0, r.getHeight(), n));
}
Rect takeBottom(Rect& r, int n)
{
    return r.removeFromBottom(juce::jlimit(0, r.getHeight(), n));
}

Rect innerArea(int width, int height, int marginX, int marginY)
{
    return { marginX, marginY, juce::jmax(0, width - 2 * marginX), juce::jmax(0, height - 2 * marginY) };
}
} // namespace

BandEditorLayout layoutBandEditor(int width, int height, bool bandShown)
{
    BandEditorLayout l;
    auto inner = innerArea(width, height, 18, 12);
    const auto innerFull = inner;

    auto header = takeTop(inner, 34);
    header.setWidth(juce::jmax(0, header.getWidth() - 14));
    // Decided before the buttons are cut, from the full header: with the margins of 18 and the 14
    // px cut above, the editor must be at least 670 px wide.
    l.stepButtonsVisible = bandShown && header.getWidth() >= 620;
    l.deleteButton = takeRight(header, 34);
    takeRight(header, 10);
    if (l.stepButtonsVisible)
    {
        l.nextButton = takeRight(header, 30);
        takeRight(header, 2);
        l.previousButton = takeRight(header, 30);
        takeRight(header, 10);
    }
    l.powerButton = takeRight(header, 34);
    takeRight(header, 6);
    l.soloButton = takeRight(header, 34);
    takeRight(header, 12);

    l.badge = takeLeft(header, 38);
    takeLeft(header, 10);
    const int w = header.getWidth();
    // The three boxes share what is left after two gaps of 8 px as 38, 28 and 34 percent, each up
    // to its own maximum: w = 316 gives 114, 84 and 102. Below 16 px the shares turn negative and
    // takeLeft cuts nothing.
    l.shapeBox = takeLeft(header, juce::jmin(w, juce::jmin((w - 16) * 38 / 100, 148)));
    takeLeft(header, 8);
    l.placementBox = takeLeft(header, juce::jmin((w - 16) * 28 / 100, 106));
    takeLeft(header, 8);
    l.slopeBox = takeLeft(header, juce::jmin((w - 16) * 34 / 100, 122));

    takeTop(inner, 6);
    const auto hintStrip = takeBottom(inner, 18);
    l.hint = { innerFull.getX() + 4, hintStrip.getY(), juce::jmax(0, innerFull.getWidth() - 4), hintStrip.getHeight() };

    auto row = inner;
    // Knob cells follow the row height within limits: a row 98 px high gives 108 px.
    const int knobWidth = juce::jlimit(90, 130, row.getHeight() + 10);
    l.freqKnob = takeLeft(row, knobWidth);
    l.gainKnob = takeLeft(row, knobWidth);
    l.qKnob = takeLeft(row, knobWidth);
    takeLeft(row, 14);
    // The curve gets all the width the knobs leave, and is shown only when that exceeds 100 px.
    l.curveView = { row.getX(), row.getY() + 4, row.getWidth(), juce::jmax(0, row.getHeight() - 8) };
    l.curveVisible = bandShown && row.getWidth() > 100;
    return l;
}

DynamicPanelLayout layoutDynamicPanel(int width, int height, bool freeTrigger, int titleWidth)
{
    DynamicPanelLayout l;
    auto inner = innerArea(width, height, 20, 12);

    auto header = takeTop(inner, 34);
    // Holds back room for the 48 px switch, the 14 px end gap, the 72 px side-chain button and 8
    // px of space. A 500 px panel leaves the title at most 318 px; the floor of 100 wins on narrow
    // panels.
    const int titleRoom = juce::jmax(100, juce::jmin(titleWidth + 8, inner.getWidth() - 48 - 14 - 72 - 8));
    l.title = takeLeft(header, juce::jmax(0, juce::jmin(inner.getWidth() - 14, titleRoom)));
    l.dynamicSwitch = takeLeft(header, 48).withSizeKeepingCentre(48, 24);
    header.setWidth(juce::jmax(0, header.getWidth() - 14));
    l.sidechainButton = takeRight(header, 72).withSizeKeepingCentre(72, 28);

    auto buttons = takeTop(inner, 26);
    l.learnButton = takeLeft(buttons, 84);
    takeLeft(buttons, 6);
    l.autoButton = takeLeft(buttons, 60);
    takeLeft(buttons, 6);
    l.freeButton = takeLeft(buttons, 60);
    takeLeft(buttons, 6);
    l.spectralButton = takeLeft(buttons, 84);
    takeLeft(buttons, 6);
    l.listenButton = takeLeft(buttons, 30);

    takeTop(inner, 4);
    // With the 12 px margin this ends the knob row 36 px above the panel's bottom, 6 px clear of
    // the status strip.
    takeBottom(inner, 24);
    auto row = inner;
    const int count = freeTrigger ? 6 : 4;
    // Whole pixels only, so a remainder stays empty at the right. A 640 px panel gives 150 px per
    // knob, or 100 with the two trigger knobs.
    const int each = row.getWidth() / count;
    for (auto* knob : { &l.threshold, &l.range, &l.attack, &l.release })
        *knob = takeLeft(row, each);
    if (freeTrigger)
    {
        l.triggerLow = takeLeft(row, each);
        l.triggerHigh = takeLeft(row, each);
    }

    // Cut from the whole panel, not from inner: 20 px high, ending 10 px above the bottom edge.
    auto status = Rect(0, 0, width, height).removeFromBottom(juce::jmin(30, juce::jmax(0, height)));
    status = status.removeFromTop(juce::jmin(20, status.getHeight()));
    status.removeFromLeft(juce::jmin(20, status.getWidth()));
    // The full 110 px match the longest bar meterBarWidth returns.
    l.meter = takeLeft(status, juce::jmin(110, juce::jmax(0, width - 40)));
    takeLeft(status, 12);
    l.status = status;
    return l;
}

float meterBarWidth(float gainDb, float rangeDb, bool active)
{
    // The negated comparison also catches a NaN range, and the threshold avoids dividing by a
    // range near 0.
    if (! active || ! (std::abs(rangeDb) > 0.01f) || ! std::isfinite(gainDb))
        return 0.0f;
    // Signs are dropped, so cuts and boosts both grow the bar: -3 dB of a -6 dB range gives 55 px.
    return juce::jlimit(0.0f, 110.0f, 110.0f * std::abs(gainDb) / std::abs(rangeDb));
}

float curveViewScale(float gainDb, float rangeDb)
{
    // Leaves 3 dB of headroom above the larger of the set gain and the gain at full range, and
    // never goes below 12: gain 10 with range 8 gives 21.
    return juce::jmax(12.0f, std::abs(gainDb) + 3.0f, std::abs(gainDb + rangeDb) + 3.0f);
}
} // namespace dorven
