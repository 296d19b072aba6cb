/*
 * Answers which band handle, curve or spectrum peak lies near a point of the frequency graph, with
 * free functions that keep no state between calls. makeHandleSet turns band settings into points
 * and flags, and nearestHandle and lassoSelection then work on that snapshot, so it has to be
 * rebuilt when bands or axes change. The peak search samples a level function passed in by the
 * caller. The rest is level arithmetic and label placement.
 */
#include "graph/GraphHitTest.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
HandleSet makeHandleSet(const std::array<BandSettings, numBands>& bands, const GraphAxes& axes)
{
    HandleSet set;
    for (size_t b = 0; b < bands.size(); ++b)
    {
        set.used[b] = bands[b].used;
        set.points[b] = handlePoint(bands[b], axes);
    }
    return set;
}

int nearestHandle(const HandleSet& handles, int primary, juce::Point<float> p) noexcept
{
    int best = -1;
    float bestDistance = 12.0f;
    for (int b = 0; b < numBands; ++b)
    {
        if (! handles.used[(size_t) b])
            continue;
        float d = handles.points[(size_t) b].getDistanceFrom(p);
        // Taking 1 px off also widens the primary band's reach to just under 13 px. With the
        // primary at 8.5 px and another handle at 8 px, 7.5 wins over 8. A primary of -1 favours
        // no band.
        if (b == primary)
            d -= 1.0f;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

bool isNearCurve(const std::vector<float>& mainSum, const GraphAxes& axes, juce::Point<float> p) noexcept
{
    if (mainSum.size() < 2 || ! axes.plot.contains(p))
        return false;
    const int last = (int) mainSum.size() - 1;
    // The values are taken as evenly spaced over the plot width: 200 px into an 800 px plot with
    // 401 values gives index 100.
    const int i = juce::jlimit(0, last,
                               juce::roundToInt((p.x - axes.plot.getX()) / std::max(1.0f, axes.plot.getWidth()) * (float) last));
    return std::abs(axes.decibelsToY(mainSum[(size_t) i]) - p.y) < 7.0f;
}

std::vector<int> lassoSelection(const HandleSet& handles, juce::Rectangle<float> rect, const std::vector<int>& base)
{
    std::vector<int> result;
    for (int b : base)
        if (b >= 0 && b < numBands)
            result.push_back(b);
    for (int b = 0; b < numBands; ++b)
    {
        const auto p = handles.points[(size_t) b];
        if (handles.used[(size_t) b] && p.x >= rect.getX() && p.x < rect.getRight() && p.y >= rect.getY()
            && p.y < rect.getBottom())
            result.push_back(b);
    }
    // std::unique drops only adjacent duplicates, so the sort has to come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

SpectrumPeak findSpectrumPeak(const std::function<float(double)>& levelAt, double centre, double low, double high)
{
    SpectrumPeak result;
    const double step = std::exp2(1.0 / 96.0);
    const double start = std::max(centre / std::cbrt(2.0), low);
    const double end = std::min(centre * std::cbrt(2.0), high);
    // The negated comparisons also turn away NaN, which would pass a plain "start <= 0" test.
    if (! (start > 0.0) || ! (end >= start) || ! levelAt)
        return result;

    double peak = start;
    float peakLevel = -1.0e30f;
    int steps = 0, peakStep = 0;
    for (double f = start; f <= end && steps < 10000; f *= step, ++steps)
    {
        const float v = levelAt(f);
        if (v > peakLevel)
        {
            peakLevel = v;
            peak = f;
            peakStep = steps;
        }
    }
    if (steps == 0 || ! (peak > 0.0))
        return result;
    const float edgeLevel = std::min(levelAt(start), levelAt(end));
    // A maximum on the first or last sample may be just the flank of a peak outside the window.
    if (! (peakLevel >= edgeLevel + 3.0f) || peakStep == 0 || peakStep >= steps - 1)
        return result;

    const float half = peakLevel - 3.0f;
    // A side that never falls by 3 dB keeps its limit two octaves away. Half-level points at 900
    // and 1100 Hz around 1000 Hz give a Q of 5.
    double lower = peak / 4.0;
    for (double f = peak / step; f > low && f >= peak / 4.0; f /= step)
        if (levelAt(f) <= half)
        {
            lower = f;
            break;
        }
    double upper = peak * 4.0;
    for (double f = peak * step; f < high && f <= peak * 4.0; f *= step)
        if (levelAt(f) <= half)
        {
            upper = f;
            break;
        }

    result.found = true;
    result.frequency = peak;
    result.level = peakLevel;
    result.q = juce::jlimit(0.7, 12.0, peak / std::max(upper - lower, 1.0e-6));
    return result;
}

float tiltedLevel(float levelDb, double frequencyHz, bool tilt) noexcept
{
    // The tilt adds 4.5 dB at 2 kHz and takes off 4.5 dB at 500 Hz; the floor keeps the logarithm
    // finite at 0 Hz.
    return tilt ? levelDb + 4.5f * (float) std::log2(std::max(frequencyHz, 1.0e-3) / 1000.0) : levelDb;
}

juce::Rectangle<float> bandLabelBox(juce::Point<float> handle, float textWidth, juce::Rectangle<float> plot) noexcept
{
    const float w = textWidth;
    const float left = plot.getX() + 4.0f, top = plot.getY() + 4.0f;
    const float innerW = std::max(0.0f, plot.getWidth() - 8.0f), innerH = std::max(0.0f, plot.getHeight() - 8.0f);

    float bx = handle.x + 14.0f;
    if (bx + w > left + innerW)
        bx = handle.x - 14.0f - w;
    float by = handle.y - 52.0f;
    if (by < top)
        by = handle.y + 14.0f;
    by = std::min(by, top + innerH - 40.0f);
    // In a plot too small for the box, these limits pin it to the top left corner and the returned
    // size shrinks to the inset area.
    bx = juce::jlimit(left, left + std::max(0.0f, innerW - w), bx);
    by = juce::jlimit(top, top + std::max(0.0f, innerH - 40.0f), by);
    return { bx, by, std::min(w, innerW), std::min(40.0f, innerH) };
}
} // namespace dorven
