/*
 * Pure arithmetic behind the frequency graph: it divides a component into areas, maps pixels to Hz
 * and dB and back, and works out new zoom limits. Frequency is handled on a logarithmic axis
 * throughout, so zooming and panning are done in octaves and the grid points lie evenly in pixels.
 * Nothing is stored between calls; the axes carry the plot area, zoom and range they map with, and
 * these have to describe the same layout as the grid in use.
 */
#include "graph/GraphGeometry.h"

#include <cmath>

namespace dorven
{
namespace
{
constexpr double minHz = 10.0;
constexpr double maxHz = 40000.0;
} // namespace

// Space is taken from the bottom up: label strip, piano, then the plot gets the rest. At 600 x 300
// with the piano the plot is 532 x 256 from y 6, the piano keys span y 264 to 278 and the strip
// 278 to 300. Small sizes shrink the areas to zero, never below.
GraphLayout computeGraphLayout(float width, float height, bool pianoShown)
{
    const float inner = std::max(0.0f, height - 6.0f);
    const float strip = std::min(inner, 22.0f);
    const float plotWidth = std::max(0.0f, std::max(0.0f, width - 62.0f) - 6.0f);
    float rest = inner - strip;

    GraphLayout layout;
    layout.scale = { 6.0f, 6.0f + inner - strip, plotWidth, strip };
    if (pianoShown)
    {
        const float key = std::min(rest, 16.0f);
        layout.piano = { 6.0f, 6.0f + rest - key + 2.0f, plotWidth, std::max(0.0f, key - 2.0f) };
        rest -= key;
    }
    layout.plot = { 6.0f, 6.0f, plotWidth, rest };
    return layout;
}

std::vector<double> buildFrequencyGrid(float plotWidth, double zoomLow, double zoomHigh)
{
    const int n = std::max(64, (int) plotWidth / 2);
    const double p = plotWidth;
    const double ratio = zoomHigh / zoomLow;
    std::vector<double> grid((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // u runs from 0 to 1 for plots of at least 1 px and stays below 1 for narrower ones,
        // matching the divisor in xToFrequency. With at least 64 points, n - 1 cannot be zero.
        const double u = ((double) i * p / (double) (n - 1)) / std::max(p, 1.0);
        grid[(size_t) i] = zoomLow * std::pow(ratio, u);
    }
    return grid;
}

double displayRangeForIndex(int index) noexcept
{
    static constexpr double ranges[] { 3.0, 6.0, 12.0, 30.0 };
    return ranges[juce::jlimit(0, 3, index)];
}

float GraphAxes::frequencyToX(double hz) const noexcept
{
    return (float) ((double) plot.getX()
                    + (double) plot.getWidth() * std::log(std::max(1.0, hz) / zoomLow) / std::log(zoomHigh / zoomLow));
}

double GraphAxes::xToFrequency(float x) const noexcept
{
    return zoomLow * std::pow(zoomHigh / zoomLow, (double) (x - plot.getX()) / std::max(1.0, (double) plot.getWidth()));
}

// A plot 256 px high gives 112 px, so with a range of 12 dB a level of 6 dB lies 56 px above the
// middle.
float GraphAxes::halfSpan() const noexcept { return std::max(1.0f, plot.getHeight() * 0.5f - 16.0f); }

float GraphAxes::decibelsToY(double dB) const noexcept
{
    return plot.getY() + plot.getHeight() * 0.5f - (float) (dB / range) * halfSpan();
}

double GraphAxes::yToDecibels(float y) const noexcept
{
    return range * (double) (plot.getHeight() * 0.5f + plot.getY() - y) / (double) halfSpan();
}

float GraphAxes::spectrumToY(float dB) const noexcept
{
    return plot.getY() + plot.getHeight() * dB / spectrumFloor;
}

// Non-finite requests fall back to the full limits. As low stops at 20000, one octave above it
// still fits under 40000: 100..150 becomes 100..200, and 30000..35000 becomes 20000..40000.
std::pair<double, double> limitZoom(double low, double high) noexcept
{
    const double l = juce::jlimit(minHz, 20000.0, std::isfinite(low) ? low : minHz);
    if (! std::isfinite(high))
        high = maxHz;
    const double h = high < 2.0 * l ? 2.0 * l : std::min(high, maxHz);
    return { l, h };
}

std::pair<double, double> wheelZoom(double zoomLow, double zoomHigh, double anchorHz, double u, bool zoomIn) noexcept
{
    u = juce::jlimit(0.0, 1.0, u);
    double span = std::log2(zoomHigh / zoomLow) * (zoomIn ? 0.8 : 1.25);
    span = juce::jlimit(1.0, std::log2(4000.0), span);
    // For 100..1600 Hz, anchor 400 at u = 0.5, zooming in makes 4 octaves 3.2, so low is 400 /
    // 2^1.6, about 132, and high about 1213. At the outer limits the clamp wins and the anchor
    // shifts.
    const double low = juce::jlimit(minHz, maxHz / std::exp2(span), anchorHz / std::exp2(span * u));
    return { low, low * std::exp2(span) };
}

std::pair<double, double> panZoom(double panLow, double panHigh, float dx, float plotWidth) noexcept
{
    const double span = std::log2(panHigh / panLow);
    const double lowest = std::log2(minHz / panLow);
    const double highest = std::log2(maxHz / panHigh);
    // The shift is in octaves and opposite to the drag: 100..1600 Hz on 800 px dragged 200 px
    // right moves down one octave to 50..800.
    const double shift = juce::jlimit(std::min(lowest, highest), std::max(lowest, highest),
                                      -span * (double) dx / std::max(1.0, (double) plotWidth));
    return { panLow * std::exp2(shift), panHigh * std::exp2(shift) };
}

// The 1 % margins keep rounding in the octave arithmetic from counting as a zoom.
bool isZoomedIn(double zoomLow, double zoomHigh) noexcept { return zoomLow > 10.1 || zoomHigh < 39600.0; }

juce::Point<float> handlePoint(const BandSettings& band, const GraphAxes& axes) noexcept
{
    const float x = axes.frequencyToX(band.freq);
    float y = axes.decibelsToY(isGainShape(band.type) ? band.gain : 0.0);
    const float top = axes.plot.getY() + 2.0f;
    // The inner max keeps the limits in order when the plot is less than 4 px high.
    y = juce::jlimit(top, std::max(top, axes.plot.getBottom() - 2.0f), y);
    return { x, y };
}

bool isBlackKey(int midiNote) noexcept
{
    // The second modulo makes negative remainders positive: note -1 becomes 11, a white key.
    const int n = ((midiNote % 12) + 12) % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

double midiNoteToHz(double midiNote) noexcept { return 440.0 * std::exp2((midiNote - 69.0) / 12.0); }
} // namespace dorven
