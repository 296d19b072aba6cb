// Pointer gestures of the frequency graph: hover and preview, press, band drags, creation from
// the curve or a peak, lasso, panning, temporary solo and double-click.
#include "graph/FrequencyGraph.h"

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "graph/GraphHitTest.h"

#include <cmath>

namespace dorven
{
namespace
{
juce::RangedAudioParameter* bandParameter(DorvenAudioProcessor& p, int band, const char* suffix)
{
    return p.apvts.getParameter(bandParameterId(band, suffix));
}

// Writes a plain value (snapped through the range) inside an open gesture; the value read back.
float setWithinGesture(juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    value = juce::jlimit(range.start, range.end, value);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(range.snapToLegalValue(value)));
    // Reads back what the parameter holds after snapping, so linked bands follow the stored value
    // rather than the requested one.
    return parameter.convertFrom0to1(parameter.getValue());
}

int roundedDistance(juce::Point<float> a, juce::Point<float> b) { return juce::roundToInt(a.getDistanceFrom(b)); }
} // namespace

void FrequencyGraph::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.position;
    const int band = bandAt(p);
    if (band != hoverBand)
    {
        hoverBand = band;
        repaint();
    }
    lastMousePos = p;
    updateHover(p);
    // Runs last because the cursor is chosen from hoverBand and the hoverTarget that updateHover
    // has just set.
    updateCursor(p);
}

void FrequencyGraph::mouseExit(const juce::MouseEvent&)
{
    if (hoverBand >= 0 || hoverTarget != PressTarget::empty)
    {
        hoverBand = -1;
        hoverTarget = PressTarget::empty;
        repaint();
    }
}

void FrequencyGraph::updateHover(juce::Point<float> p)
{
    // No preview while sketching or when all band slots are taken, since a press could not create
    // a band then.
    const auto target = ! sketchMode && actions.firstFreeSlot() >= 0 ? pressTargetAt(p) : PressTarget::empty;
    if (target == PressTarget::curve || target == PressTarget::spectrumPeak)
    {
        hoverTarget = target;
        hoverCandidate = bandToCreateAt(p, target);
        auto spec = filterSpecOf(hoverCandidate);
        // The candidate is not a band of the processor yet, so the analog setting is taken from
        // the effective record of band 0.
        spec.analog = processor.getEffectiveBand(0).analog;
        // The preview uses a fixed 6 dB so that its shape is visible: a cut over a spectrum peak
        // or below the 0 dB line, a boost otherwise. Pointing at +2 dB previews +6 dB.
        if (isGainShape(hoverCandidate.type))
            spec.gain = target == PressTarget::spectrumPeak || yToDecibels(p.y) < 0.0 ? -6.0 : 6.0;
        curves.computeCurve(previewCurve, spec);
        repaint();
    }
    else if (hoverTarget != PressTarget::empty)
    {
        hoverTarget = PressTarget::empty;
        repaint();
    }
}

void FrequencyGraph::updateCursor(juce::Point<float> p)
{
    const bool onStrip = scaleArea.contains(p) || pianoArea.contains(p);
    // The first match wins: a band handle, then a strip that can be panned, then the plain
    // crosshair, and the copying cursor where a press would create a band.
    if (hoverBand >= 0)
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    else if (onStrip && isZoomedIn(zoomLow, zoomHigh))
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else if (hoverTarget == PressTarget::empty)
        setMouseCursor(juce::MouseCursor::CrosshairCursor);
    else
        setMouseCursor(juce::MouseCursor::CopyingCursor);
}

// Only records what the press may become; mouseDrag and mouseUp decide. The branches go from
// sketching through menus and panning to empty space and finally a band, and each earlier one
// returns, so pressedBand is set only for a real band press.
void FrequencyGraph::mouseDown(const juce::MouseEvent& e)
{
    if (isShowing())
        grabKeyboardFocus();
    const auto p = e.position;
    const int b = bandAt(p);
    const auto t = pressTargetAt(p);
    pressMode = 0;
    hoverTarget = PressTarget::empty;
    pressPos = p;
    auto& selection = actions.selection;

    if (sketchMode && ! e.mods.isPopupMenu() && plotArea.contains(p))
    {
        sketching = true;
        sketchPoints = { p };
        return;
    }
    if (e.mods.isPopupMenu())
    {
        if (b < 0)
            return showEmptyAreaMenu(p);
        // A popup click on a band of a multiple selection keeps the selection, so the menu can act
        // on all of it.
        if (selection.isSelected(b))
            selection.setPrimary(b);
        else
            selection.selectOnly(b);
        return showBandMenu(b);
    }
    if (t == PressTarget::scale)
    {
        panning = true;
        panLow = zoomLow;
        panHigh = zoomHigh;
        return;
    }

    // Command with Alt means temporary solo, so it must not also count as adding to the selection.
    const bool combo = e.mods.isCommandDown() && e.mods.isAltDown();
    const bool add = (e.mods.isCommandDown() || e.mods.isShiftDown()) && ! combo;
    if (b < 0)
    {
        // The band is only planned here. It is created once the pointer has moved about 3 px, and
        // a plain click leaves nothing behind because endDrag clears pendingCreate.
        if (! add && (t == PressTarget::curve || t == PressTarget::spectrumPeak) && actions.firstFreeSlot() >= 0)
        {
            selection.selectOnly(-1);
            pendingCreate = true;
            pendingBand = bandToCreateAt(p, t);
        }
        else if (! add)
        {
            lassoBase.clear();
            selection.selectOnly(-1);
        }
        else
            lassoBase = selection.getSelected();
        return;
    }

    if (! add)
    {
        // Reducing the selection now would make it impossible to drag several bands together. Mode
        // 1 therefore waits for a release without a drag to select only this band, and mode 2
        // waits in the same way to remove it.
        if (selection.isSelected(b) && selection.hasMultiple())
        {
            selection.setPrimary(b);
            pressMode = 1;
        }
        else
            selection.selectOnly(b);
    }
    else if (selection.isSelected(b) && selection.hasMultiple())
    {
        selection.setPrimary(b);
        pressMode = 2;
    }
    else if (! selection.isSelected(b))
        selection.toggle(b);

    if (combo)
    {
        tempSolo = true;
        // exchange returns the solo that was active, and endDrag puts it back when the button is
        // released.
        savedSolo = processor.engine.soloBand.exchange(b);
    }
    altToggle = e.mods.isAltDown() && ! combo;
    dragging = false;
    pressedBand = b;
    lastDragPos = p;
    // The handle's position is kept apart from the pointer's, because fine dragging and axis locks
    // move the two by different amounts.
    handlePos = handlePosition(b);
}

bool FrequencyGraph::createPendingBand()
{
    pendingCreate = false;
    const int slot = actions.addBand(pendingBand);
    if (slot < 0)
        return false;
    // Has to come before the drag starts: startBandDrag reads the new band's type from
    // curves.bands.
    updateCurves(true);
    actions.selection.selectOnly(slot);
    pressedBand = slot;
    dragging = false;
    axisLock = 0;
    altToggle = false;
    // Tells startBandDrag not to push an undo state of its own for this drag.
    createdByDrag = true;
    // Starting from the press position lets the first move include the distance already covered
    // while the band was pending.
    lastDragPos = pressPos;
    handlePos = handlePosition(slot);
    return true;
}

void FrequencyGraph::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (sketching)
    {
        sketchPoints.push_back({ juce::jlimit(plotArea.getX(), plotArea.getRight(), p.x),
                                 juce::jlimit(plotArea.getY(), plotArea.getBottom(), p.y) });
        repaint();
        return;
    }
    if (panning)
        return panTo(p.x);
    if (pendingCreate)
    {
        if (roundedDistance(p, pressPos) < 3 || ! createPendingBand())
            return;
    }
    if (pressedBand < 0)
    {
        if (e.mods.isPopupMenu())
            return;
        // The distance counts only until the lasso starts; afterwards the pointer may come back to
        // the press point and the lasso still follows.
        if (! lassoActive && roundedDistance(p, pressPos) <= 3)
            return;
        lassoActive = true;
        updateLasso(pressPos, p);
        return;
    }
    if (! dragging)
    {
        // Movement under 2 px stays a click, so a slightly unsteady press does not change the
        // band.
        if (p.getDistanceFrom(pressPos) < 2.0f)
            return;
        startBandDrag(e);
    }
    moveBandDrag(e);
}

void FrequencyGraph::panTo(float x)
{
    // The pan is measured from the press and the zoom saved there, not from the previous move, so
    // no rounding builds up and dragging back restores the first zoom.
    const auto [low, high] = panZoom(panLow, panHigh, x - pressPos.x, plotArea.getWidth());
    setZoom(low, high);
}

// Turns a press into a drag once: the pending click actions are dropped, and the undo state is
// pushed before any parameter changes. The gestures opened here are closed by endDrag.
void FrequencyGraph::startBandDrag(const juce::MouseEvent& e)
{
    const int b = pressedBand;
    dragging = true;
    altToggle = false;
    pressMode = 0;
    if (createdByDrag)
        createdByDrag = false;
    else
        processor.stateManager.pushUndo();
    // Held for the whole drag so that the gain gesture is ended exactly when it was begun.
    dragHasGain = isGainShape(curves.bands[(size_t) b].type);
    if (auto* freq = bandParameter(processor, b, "freq"))
        freq->beginChangeGesture();
    if (dragHasGain)
        if (auto* gain = bandParameter(processor, b, "gain"))
            gain->beginChangeGesture();
    linkedEdit.begin(b, { "freq", "gain" });
    // Alt locks the drag to the direction of the larger movement so far: 1 keeps it horizontal, 2
    // vertical, and equal distances count as horizontal.
    if (e.mods.isAltDown())
        axisLock = std::abs(e.position.x - pressPos.x) >= std::abs(e.position.y - pressPos.y) ? 1 : 2;
}

void FrequencyGraph::moveBandDrag(const juce::MouseEvent& e)
{
    const int b = pressedBand;
    // With Shift, 20 px of pointer travel move the handle 3 px. Since the steps are added to
    // handlePos, pressing or releasing Shift midway causes no jump.
    const float fine = e.mods.isShiftDown() ? 0.15f : 1.0f;
    float dx = (e.position.x - lastDragPos.x) * fine;
    float dy = (e.position.y - lastDragPos.y) * fine;
    lastDragPos = e.position;
    if (axisLock == 1)
        dy = 0.0f;
    else if (axisLock == 2)
        dx = 0.0f;
    handlePos += { dx, dy };
    handlePos.x = juce::jlimit(plotArea.getX(), plotArea.getRight(), handlePos.x);

    // Dragging a gain handle out of the top or bottom widens the display range by one step, for
    // instance from 12 to 30 dB. The level is read before the switch and turned back into a y
    // afterwards, so the gain carries over to the new scale. At index 3 there is no wider range
    // and the handle stops at the edge.
    if (dragHasGain && (handlePos.y < plotArea.getY() || handlePos.y > plotArea.getBottom()))
    {
        const int index = ui::getInt(processor.uiState, ui::displayRange);
        if (index < 3)
        {
            const double g = yToDecibels(handlePos.y);
            ui::setInt(processor.uiState, ui::displayRange, index + 1);
            handlePos.y = decibelsToY(juce::jlimit(-30.0, 30.0, std::isfinite(g) ? g : 0.0));
            updateCurves(true);
        }
    }
    // Comes after the range step, which needs to see the handle outside the plot.
    handlePos.y = juce::jlimit(plotArea.getY(), std::max(plotArea.getY(), plotArea.getBottom()), handlePos.y);

    if (auto* freq = bandParameter(processor, b, "freq"))
    {
        const double f = xToFrequency(handlePos.x);
        if (std::isfinite(f))
            linkedEdit.apply("freq", setWithinGesture(*freq, (float) juce::jlimit(10.0, 40000.0, f)));
    }
    if (dragHasGain)
        if (auto* gain = bandParameter(processor, b, "gain"))
        {
            // The graph shows scaled gains while the parameter holds the unscaled one: at a factor
            // of 0.5 a handle at 6 dB writes 12 dB. A factor of zero gives no finite value, and
            // the gain is then left alone.
            const double g = yToDecibels(handlePos.y) / gainScaleFactor();
            if (std::isfinite(g))
                linkedEdit.apply("gain", setWithinGesture(*gain, (float) juce::jlimit(-30.0, 30.0, g)));
        }
    updateCurves(false);
}

void FrequencyGraph::mouseUp(const juce::MouseEvent&)
{
    if (sketching)
    {
        sketching = false;
        finishSketch();
        sketchPoints.clear();
    }
    else if (dragging)
        endDrag();
    else
    {
        // Copied first because endDrag resets all three. It also runs before the click action, so
        // a temporary solo is already undone by then.
        const int b = pressedBand;
        const bool toggleOnOff = altToggle;
        const int mode = pressMode;
        endDrag();
        if (b >= 0)
        {
            if (toggleOnOff)
                actions.setEnabled(b, ! curves.bands[(size_t) b].enabled);
            else if (mode == 1)
                actions.selection.selectOnly(b);
            else if (mode == 2)
                actions.selection.toggle(b);
            updateCurves(false);
        }
    }
    repaint();
}

void FrequencyGraph::endDrag()
{
    // The gestures were begun only if a drag started; a plain click has none to end. The resets
    // below apply to every kind of press.
    if (dragging && pressedBand >= 0)
    {
        if (auto* freq = bandParameter(processor, pressedBand, "freq"))
            freq->endChangeGesture();
        if (dragHasGain)
            if (auto* gain = bandParameter(processor, pressedBand, "gain"))
                gain->endChangeGesture();
    }
    linkedEdit.end();
    pressedBand = -1;
    dragging = lassoActive = pendingCreate = panning = createdByDrag = false;
    altToggle = false;
    pressMode = 0;
    axisLock = 0;
    if (tempSolo)
    {
        tempSolo = false;
        processor.engine.soloBand.exchange(savedSolo);
    }
}

void FrequencyGraph::updateLasso(juce::Point<float> a, juce::Point<float> b)
{
    lassoRect = juce::Rectangle<float>(a, b);
    // Each move starts again from lassoBase, not from the current selection, so bands drop out
    // again when the rectangle shrinks.
    const auto bands = lassoSelection(makeHandleSet(curves.bands, axes()), lassoRect, lassoBase);
    const int primary = actions.selection.primary();
    // The primary band stays primary while it is still selected; otherwise the first band takes
    // over, or -1 when none is left.
    const bool keep = std::find(bands.begin(), bands.end(), primary) != bands.end();
    actions.selection.set(bands, keep ? primary : (bands.empty() ? -1 : bands.front()));
    repaint();
}

void FrequencyGraph::selectAllBands()
{
    std::vector<int> used;
    for (int b = 0; b < numBands; ++b)
        if (curves.bands[(size_t) b].used)
            used.push_back(b);
    actions.selection.set(used, actions.selection.primary());
}

void FrequencyGraph::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto p = e.position;
    // A double-click on the scale or piano resets the zoom to the full 10 Hz to 40 kHz.
    if (scaleArea.contains(p) || pianoArea.contains(p))
        return setZoom(10.0, 40000.0);
    if (e.mods.isPopupMenu() || ! plotArea.contains(p))
        return;
    const int b = bandAt(p);
    if (b >= 0)
    {
        selectBand(b);
        if (onBandDoubleClick)
            onBandDoubleClick(b);
        return;
    }
    const double f = xToFrequency(p.x), g = yToDecibels(p.y);
    if (! std::isfinite(f) || ! std::isfinite(g))
        return;
    // A negative slot means that no band was added, and the selection then stays as it is.
    const int slot = actions.addBandAt(f, g);
    if (slot >= 0)
    {
        updateCurves(false);
        selectBand(slot);
    }
}
} // namespace dorven
