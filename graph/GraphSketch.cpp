// The sketch: a stroke drawn on the graph becomes a target curve that bell bands are fitted to.
#include "graph/FrequencyGraph.h"

#include "engine/AnalysisGrid.h"
#include "engine/EqMatchFit.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <map>

namespace dorven
{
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
        }
        const double dB = a.yToDecibels(y) - current;
        target[(size_t) k] = std::isfinite(dB) ? (float) dB : 0.0f;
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
