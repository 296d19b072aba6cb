// The sketch: a stroke drawn on the graph becomes a target curve that bell bands are fitted to.
#include "graph/FrequencyGraph.h"

#include "engine/AnalysisGrid.h"
#include "engine/EqMatchFit.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <map>

namespace dorven
{
namespace
{
// Whether a cut of the main sum attenuates more than 3 dB at a point of the graph's grid: beyond
// its corner a bell would only fight the cut, and its skirt would lift the pass band instead.
bool inCutStopBand(const GraphCurves& curves, size_t point)
{
    for (size_t b = 0; b < curves.bands.size(); ++b)
    {
        const auto& band = curves.bands[b];
        const bool inMain = band.placement == placeStereo || band.placement == placeMid;
        if (band.used && band.enabled && inMain && (band.type == lowCut || band.type == highCut)
            && point < curves.bandCurves[b].size() && ! (curves.bandCurves[b][point] > -3.0f))
            return true;
    }
    return false;
}
} // namespace

void FrequencyGraph::setSketchMode(bool on)
{
    sketchMode = on;
    sketching = false;
    sketchPoints.clear();
    hoverTarget = PressTarget::empty;
    setMouseCursor(on ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void FrequencyGraph::finishSketch()
{
    if (sketchPoints.size() < 2)
        return;
    std::map<int, float> stroke;
    for (const auto& p : sketchPoints)
        stroke[juce::roundToInt(p.x)] = p.y;
    const int first = stroke.begin()->first, last = stroke.rbegin()->first;
    if (last - first < 6)
        return;

    const auto a = axes();
    const auto& mainSum = curves.sumCurves[GraphCurves::sumMain];
    std::vector<float> target((size_t) gridSize, 0.0f), weights((size_t) gridSize, 0.0f);
    const float lowest = (float) a.yToDecibels(a.plot.getBottom()), highest = (float) a.yToDecibels(a.plot.getY());
    constexpr double gainLimit = 30.0; // the band gain's range
    for (int k = 0; k < gridSize; ++k)
    {
        const float x = a.frequencyToX(gridFrequency(k));
        if (x < (float) first || x > (float) last)
            continue;
        float y = stroke.rbegin()->second;
        const auto above = stroke.lower_bound((int) std::ceil(x));
        if (above != stroke.end())
        {
            if ((float) above->first == x || above == stroke.begin())
                y = above->second;
            else
            {
                const auto below = std::prev(above);
                const float t = (x - (float) below->first) / (float) (above->first - below->first);
                y = below->second + (above->second - below->second) * t;
            }
        }
        float current = 0.0f;
        if (mainSum.size() >= 2)
        {
            const int last = (int) mainSum.size() - 1;
            const int i = juce::jlimit(0, last, juce::roundToInt((x - a.plot.getX()) / std::max(1.0f, a.plot.getWidth()) * (float) last));
            current = mainSum[(size_t) i];
            if (inCutStopBand(curves, (size_t) i))
                continue;
        }
        // Where the present sum lies off the plot no bell can bring it back to the drawing.
        if (! std::isfinite(current) || current < lowest || current > highest)
            continue;
        const double dB = a.yToDecibels(y) - current;
        target[(size_t) k] = std::isfinite(dB) ? (float) juce::jlimit(-gainLimit, gainLimit, dB) : 0.0f;
        weights[(size_t) k] = 1.0f;
    }

    int free = 0;
    for (const auto& band : curves.bands)
        free += band.used ? 0 : 1;
    const auto fitted = fitBells(target, std::min(free, 8), processor.currentSampleRate(), &weights,
                                 curves.bands[0].analog);

    std::vector<int> written;
    if (! fitted.empty())
    {
        processor.stateManager.pushUndo();
        const float scale = gainScaleFactor();
        for (auto band : fitted)
        {
            const int slot = actions.firstFreeSlot();
            if (slot < 0)
                break;
            if (scale != 1.0f)
                band.gain = juce::jlimit(-30.0f, 30.0f, band.gain / scale);
            if (! std::isfinite(band.gain) || ! std::isfinite(band.freq) || ! std::isfinite(band.q))
                continue;
            band.used = true;
            writeBandSettings(processor.apvts, slot, band);
            written.push_back(slot);
        }
    }
    updateCurves(true);
    if (! written.empty())
        actions.selection.set(written, written.front());
}
} // namespace dorven
