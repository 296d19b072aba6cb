// Wheel and keyboard edits of the frequency graph. Wheel and arrow-key steps coalesce their undo
// steps (two separate sources); a step that would change nothing takes none.
#include "graph/FrequencyGraph.h"

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"

#include <cmath>

namespace dorven
{
// The first match takes the wheel: the solo badge, then zoom with the command key, then the band
// under the mouse or else the primary one. A turn over the badge never reaches a band, even when
// it is too small to count.
void FrequencyGraph::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Undoes a reversed wheel setting, so a positive d has the same meaning for all three uses.
    const float d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (! std::isfinite(d))
        return;
    const auto p = e.position;

    if (! soloBadgeArea.isEmpty() && soloBadgeArea.contains(p))
    {
        if (std::abs(d) > 1.0e-4f)
        {
            // Just the direction counts: one event moves the level by 0.5 dB, however large its
            // delta, within -24 to 24 dB.
            const float level = juce::jlimit(-24.0f, 24.0f, processor.engine.soloLevel.load() + (d > 0.0f ? 0.5f : -0.5f));
            processor.engine.soloLevel.exchange(level);
            ui::setDouble(processor.uiState, ui::soloLevel, level);
            repaint();
        }
        return;
    }

    if (e.mods.isCommandDown())
    {
        if (std::abs(d) >= 1.0e-4f)
        {
            // The mouse position as a fraction of the plot width, handed to wheelZoom along with
            // the frequency at that place.
            const double u = (p.x - plotArea.getX()) / std::max(1.0f, plotArea.getWidth());
            const auto [low, high] = wheelZoom(zoomLow, zoomHigh, xToFrequency(p.x), u, d > 0.0f);
            setZoom(low, high);
        }
        return;
    }

    int band = bandAt(p);
    if (band < 0)
        band = actions.selection.primary();
    if (band < 0 || band >= numBands || ! curves.bands[(size_t) band].used)
        return;
    wheelOverBand(band, d, e.mods.isShiftDown());
    updateCurves(false);
}

// Cut shapes step through the slope list on all edit targets, while other shapes scale Q by the
// size of d, and only if they use Q.
void FrequencyGraph::wheelOverBand(int band, float d, bool fine)
{
    const auto raw = actions.readBand(band);
    if (isCutShape(curves.bands[(size_t) band].type))
    {
        if (std::abs(d) < 1.0e-4f)
            return;
        // Changes are gathered before anything is written, so the undo step can be skipped when
        // all targets are already at an end of the list. Targets that are not cuts are left out.
        std::vector<std::pair<int, int>> steps;
        for (int t : actions.editTargets(band))
        {
            const auto target = actions.readBand(t);
            if (! isCutShape(target.type))
                continue;
            const int index = slopeIndexForValue(target.slope);
            const int next = juce::jlimit(0, 12, index + (d > 0.0f ? 1 : -1));
            if (next != index)
                steps.push_back({ t, next });
        }
        if (steps.empty())
            return;
        processor.stateManager.pushUndoCoalesced(this);
        for (const auto& [t, index] : steps)
            actions.setParameter(t, "slope", (float) index);
        return;
    }

    if (! bandUsesQ(raw.type, raw.slope))
        return;
    const double k = fine ? 0.6 : 2.5;
    // Q changes by ratio, which feels even over the whole range. With d at 0.4 the factor is 2, or
    // about 1.18 in fine mode.
    const float q = (float) juce::jlimit(0.025, 40.0, (double) raw.q * std::exp2(k * d));
    // Also stops here when Q already sits at a limit and the wheel pushes further.
    if (! std::isfinite(q) || std::abs(q - raw.q) < 1.0e-6f)
        return;
    processor.stateManager.pushUndoCoalesced(this);
    // linkedEdit brackets the write: it is opened before q changes, gets the final value in apply
    // and is closed by end.
    linkedEdit.begin(band, { "q" });
    actions.setParameter(band, "q", q);
    linkedEdit.apply("q", q);
    linkedEdit.end();
}

// Returns whether a target has a gain at all, not whether one changed. At the 30 dB limit the key
// is still used up, but with only gainless shapes selected it is passed on.
bool FrequencyGraph::stepGain(int primary, float step)
{
    std::vector<std::pair<int, float>> changes;
    bool anyGain = false;
    for (int t : actions.editTargets(primary))
    {
        const auto band = actions.readBand(t);
        if (! isGainShape(band.type))
            continue;
        anyGain = true;
        const float gain = juce::jlimit(-30.0f, 30.0f, band.gain + step);
        if (gain != band.gain)
            changes.push_back({ t, gain });
    }
    if (! changes.empty())
    {
        // The address of curves.bands serves as the arrow keys' undo source, shared with
        // stepFrequency, whereas the wheel passes this.
        processor.stateManager.pushUndoCoalesced(&curves.bands);
        for (const auto& [t, gain] : changes)
            actions.setParameter(t, "gain", gain);
    }
    return anyGain;
}

// Multiplying by one factor keeps the intervals between the targets, until one of them stops at 10
// Hz or 40 kHz.
bool FrequencyGraph::stepFrequency(int primary, double factor)
{
    std::vector<std::pair<int, float>> changes;
    for (int t : actions.editTargets(primary))
    {
        const auto band = actions.readBand(t);
        const auto freq = (float) juce::jlimit(10.0, 40000.0, (double) band.freq * factor);
        if (freq != band.freq)
            changes.push_back({ t, freq });
    }
    if (! changes.empty())
    {
        processor.stateManager.pushUndoCoalesced(&curves.bands);
        for (const auto& [t, freq] : changes)
            actions.setParameter(t, "freq", freq);
    }
    return true;
}

bool FrequencyGraph::selectNextBand(int primary, bool backwards)
{
    const int n = numBands;
    for (int k = 0; k < n; ++k)
    {
        int b = 0;
        // The remainder of a negative number is negative in C++, hence the added n: going back
        // from band 0 gives -1, then 23 with 24 bands. The last candidate is the primary itself,
        // so a lone used band stays selected.
        if (primary >= 0)
            b = ((primary + (backwards ? -(k + 1) : k + 1)) % n + n) % n;
        else
            b = backwards ? n - 1 - k : k;
        if (! actions.isSlotFree(b))
        {
            actions.selection.selectOnly(b);
            return true;
        }
    }
    // Tab counts as handled even when no band is in use.
    return true;
}

// The return value tells JUCE whether the key was used; false lets it travel on to other
// components.
bool FrequencyGraph::keyPressed(const juce::KeyPress& key)
{
    const int p = actions.selection.primary();
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();

    if (mods.isCommandDown())
    {
        const auto letter = juce::CharacterFunctions::toLowerCase((juce::juce_wchar) code);
        int created = -1;
        if (letter == 'a')
            selectAllBands();
        else if (letter == 'c')
        {
            // Without a primary band the copy key is passed on, while duplicate is used up without
            // effect.
            if (p < 0)
                return false;
            actions.copyBand(p);
        }
        else if (letter == 'v')
            created = actions.pasteBand(p);
        else if (letter == 'd')
            created = p >= 0 ? actions.duplicateBand(p) : -1;
        else
            return false;
        if (created >= 0)
        {
            updateCurves(false);
            actions.selection.selectOnly(created);
        }
        return true;
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (p >= 0)
        {
            actions.removeBands(p);
            actions.selection.selectOnly(-1);
            updateCurves(false);
        }
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        actions.selection.selectOnly(-1);
        return true;
    }
    if (code == juce::KeyPress::tabKey)
        return selectNextBand(p, mods.isShiftDown());
    // The arrow keys below need a primary band to work from.
    if (p < 0)
        return false;

    bool used = false;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const float step = mods.isShiftDown() ? 0.1f : 0.5f;
        used = stepGain(p, code == juce::KeyPress::upKey ? step : -step);
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // One semitone, or a quarter with shift: from 1000 Hz the right key goes to about 1059.5
        // Hz, or 1014.5 Hz with shift.
        const double semitones = (code == juce::KeyPress::rightKey ? 1.0 : -1.0) * (mods.isShiftDown() ? 0.25 : 1.0);
        used = stepFrequency(p, std::exp2(semitones / 12.0));
    }
    if (used)
        updateCurves(false);
    return used;
}
} // namespace dorven
