// The sketch: a stroke drawn on the graph becomes a target curve that bell bands are fitted to.
#include "graph/FrequencyGraph.h"

#include "engine/AnalysisGrid.h"
#include "engine/BellRefinement.h"
#include "engine/EqMatchFit.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <map>

namespace dorven
{
namespace
{
// The present main sum and the response of its cuts, on the analysis grid at the grid's own
// frequencies: a steep cut falls by tens of dB between two points of the graph's own grid.
struct MainResponse
{
    std::vector<float> sum, cuts;
};

MainResponse mainResponse(const GraphCurves& curves, double sampleRate)
{
    std::vector<BandSettings> bands, cuts;
    for (size_t b = 0; b < curves.bands.size(); ++b)
    {
        auto band = curves.bands[b];
        if (! band.used || ! band.enabled || (band.placement != placeStereo && band.placement != placeMid))
            continue;
        if (band.type == lowCut || band.type == highCut)
            cuts.push_back(band);
        if (GraphCurves::isDynamicBand(band))
            band.gain += curves.liveGains[b];
        bands.push_back(band);
    }
    return { bandsResponse(bands, sampleRate), bandsResponse(cuts, sampleRate) };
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
    const auto present = mainResponse(curves, processor.currentSampleRate());
    std::vector<float> target((size_t) gridSize, 0.0f), weights((size_t) gridSize, 0.0f);
    const float lowest = (float) a.yToDecibels(a.plot.getBottom()), highest = (float) a.yToDecibels(a.plot.getY());
    constexpr double gainLimit = 30.0;   // the band gain's range
    constexpr float cutPassLimit = -0.5f; // below this a cut is at work: its knee and stop band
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
        // A bell cannot bring back what a cut takes away, and boosting against its knee only makes
        // a resonance; where the sum lies off the plot there is nothing to follow either.
        const float current = present.sum[(size_t) k];
        if (present.cuts[(size_t) k] < cutPassLimit || ! std::isfinite(current) || current < lowest || current > highest)
            continue;
        const double dB = a.yToDecibels(y) - current;
        target[(size_t) k] = std::isfinite(dB) ? (float) juce::jlimit(-gainLimit, gainLimit, dB) : 0.0f;
        weights[(size_t) k] = 1.0f;
    }

    int free = 0;
    for (const auto& band : curves.bands)
        free += band.used ? 0 : 1;
    // The greedy fit sets each bell's gain at its centre only; the refinement makes the bells follow
    // the drawing at every point it covers, with gains the parameters can hold at this gain scale.
    const bool analog = curves.bands[0].analog;
    const float scale = gainScaleFactor();
    const auto fitted =
        refineBells(fitBells(target, std::min(free, 8), processor.currentSampleRate(), &weights, analog), target,
                    weights, processor.currentSampleRate(), 30.0 * scale, analog);

    std::vector<int> written;
    if (! fitted.empty())
    {
        processor.stateManager.pushUndo();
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
