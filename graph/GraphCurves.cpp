/*
 * Caches the frequency graph's response curves in dB and redoes filter work only where a band
 * record or a dynamic gain has moved. An update first settles whether everything is stale, then
 * walks the bands: a changed record gets new static and range curves, a dynamic band gets a live
 * curve, and if anything moved the sums are rebuilt from these. The grid, its precomputed angular
 * frequencies and the sample rate are shared state set by the update, so curves computed for a
 * preview depend on an earlier update.
 */
#include "graph/GraphCurves.h"

#include "engine/AnalysisGrid.h"
#include "graph/GraphGeometry.h"

#include <cmath>

namespace dorven
{
namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// A zero, negative or non-finite rate becomes 48000, so the divisions by the rate below stay
// defined before a real rate is known.
double safeRate(double sampleRate) { return sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0; }

// The input is already squared, hence the factor 10: a power of 0.25 gives about -6.02 dB. The
// floor 1e-24 is 1e-12 squared and reads as -240 dB, which keeps sums of curves finite.
float powerToDb(double power)
{
    // 20 log10(max(|H|, 1e-12)); a power that is not a number reads as the floor.
    return (float) (10.0 * std::log10(power >= 1.0e-24 ? power : 1.0e-24));
}
} // namespace

bool GraphCurves::isDynamicBand(const BandSettings& band) noexcept
{
    return band.used && band.dynamic && isGainShape(band.type);
}

void GraphCurves::computeBandCurve(std::vector<float>& out, const FilterSpec& spec, const std::vector<double>& grid,
                                   double sampleRate)
{
    const double fs = safeRate(sampleRate);
    const auto cascade = designBandFilter(spec, fs);
    out.resize(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
    {
        // At 48000 Hz a grid point at 30000 Hz is evaluated at 24000 Hz, so w never passes pi and
        // the curve runs flat from there on.
        const double w = twoPi * std::min(grid[i], 0.5 * fs) / fs;
        const double magnitude = std::abs(cascade.response(w));
        out[i] = (float) (20.0 * std::log10(magnitude >= 1.0e-12 ? magnitude : 1.0e-12));
    }
}

void GraphCurves::prepareGrid(const std::vector<double>& grid, double sampleRate)
{
    const double fs = safeRate(sampleRate);
    points = grid.size();
    responseGrid.resize((int) points);
    tableIndex.resize(points);
    tableFraction.resize(points);
    for (size_t i = 0; i < points; ++i)
    {
        responseGrid.setAngularFrequency((int) i, twoPi * std::min(grid[i], 0.5 * fs) / fs);
        // The analysis table has 24 entries per octave from 20 Hz: 90 Hz gives q = 52.08, so index
        // 52 and fraction 0.08. The upper limit 238.999 keeps index + 1 inside the 240 entries,
        // and points below 20 Hz use entry 0.
        const double q = juce::jlimit(0.0, 238.999, 24.0 * std::log2(std::max(grid[i], 1.0e-9) / 20.0));
        tableIndex[i] = (int) q;
        tableFraction[i] = (float) (q - std::floor(q));
    }
}

// Designs the filter once, then reads its power at the angular frequencies stored by prepareGrid.
// Both use cachedSampleRate, so they agree. Before the first update there are no points and out
// becomes empty.
void GraphCurves::computeCurve(std::vector<float>& out, const FilterSpec& spec) const
{
    const auto cascade = designBandFilter(spec, safeRate(cachedSampleRate));
    out.resize(points);
    for (size_t i = 0; i < points; ++i)
        out[i] = powerToDb(responseGrid.power(cascade, (int) i));
}

void GraphCurves::computeLiveSpectral(int b, const GraphCurveSource& source, bool& sumsDirty, bool changed)
{
    auto& live = liveCurves[(size_t) b];
    const auto& base = bandCurves[(size_t) b];
    float row[dorven::gridSize] {};
    source.spectralGainRow(b, row);
    // The spectral gain is interpolated between two table entries and added to the static curve,
    // so no filter is designed for it. A gain that is not finite counts as 0 dB.
    const auto valueAt = [&](size_t i)
    {
        const int k = tableIndex[i];
        const float gain = row[k] + (row[k + 1] - row[k]) * tableFraction[i];
        return (i < base.size() ? base[i] : 0.0f) + (std::isfinite(gain) ? gain : 0.0f);
    };
    // live holds what was drawn last: it changes, all at once, only when a point has moved away
    // from it by more than the tolerance, so a slow drift adds up instead of being lost.
    bool moved = changed || live.size() != points;
    for (size_t i = 0; i < points && ! moved; ++i)
        moved = std::abs(valueAt(i) - live[i]) > liveTolerance;
    if (! moved)
        return;
    live.resize(points);
    for (size_t i = 0; i < points; ++i)
        live[i] = valueAt(i);
    sumsDirty = true;
}

bool GraphCurves::update(const GraphCurveSource& source, const std::vector<double>& grid, double range, bool force)
{
    curvesComputedLastUpdate = 0;
    const double rate = source.sampleRate();
    // range does not enter any dB value here; it is compared only so that a new display range
    // forces a full pass and update returns true.
    if (rate != cachedSampleRate || range != cachedRange)
    {
        cachedSampleRate = rate;
        cachedRange = range;
        force = true;
    }
    // Only the number of points is compared. A caller that changes the frequencies but keeps the
    // count, as a zoom does, has to pass force.
    if (force || grid.size() != points)
    {
        prepareGrid(grid, rate);
        force = true;
    }

    // The version is taken before the records, so a band that moves meanwhile is read next time.
    const auto version = source.bandsVersion();
    const bool readBands = force || ! version.has_value() || version != bandsReadAt;
    bandsReadAt = version;

    bool sumsDirty = force;
    for (int b = 0; b < numBands; ++b)
    {
        // Without a reading, e is the cached record itself, so the comparison below finds no
        // change and only the dynamic gains can move.
        const auto e = readBands ? source.effectiveBand(b) : bands[(size_t) b];
        const bool dynamicBand = isDynamicBand(e);
        float g = dynamicBand ? source.dynamicGainDb(b) : 0.0f;
        if (! std::isfinite(g))
            g = 0.0f;

        bool changed = false;
        // A band that has just become unused also passes here: its old curves stay in place, but
        // the sums are rebuilt without it.
        if (force || e != bands[(size_t) b])
        {
            bands[(size_t) b] = e;
            if (e.used)
            {
                computeCurve(bandCurves[(size_t) b], filterSpecOf(e));
                ++curvesComputedLastUpdate;
                if (dynamicBand)
                {
                    auto spec = filterSpecOf(e);
                    spec.gain += e.range;
                    computeCurve(rangeCurves[(size_t) b], spec);
                    ++curvesComputedLastUpdate;
                }
            }
            changed = true;
            sumsDirty = true;
        }

        // Needs the static curve refreshed above, because the live curve is built on it. The
        // single gain g is not part of this curve, yet its movement still marks the sums dirty.
        if (dynamicBand && e.spectral)
        {
            if (changed || std::abs(g - liveGains[(size_t) b]) > liveTolerance)
            {
                liveGains[(size_t) b] = g;
                sumsDirty = true;
            }
            computeLiveSpectral(b, source, sumsDirty, changed);
        }
        else if (dynamicBand && (changed || std::abs(g - liveGains[(size_t) b]) > liveTolerance))
        {
            liveGains[(size_t) b] = g;
            auto spec = filterSpecOf(e);
            spec.gain += g;
            computeCurve(liveCurves[(size_t) b], spec);
            ++curvesComputedLastUpdate;
            sumsDirty = true;
        }
    }

    if (! sumsDirty)
        return false;
    sumBands(bands, bandCurves, liveCurves, points, sumCurves, sumFlags);
    return true;
}

void GraphCurves::sumBands(const std::array<BandSettings, numBands>& records,
                           const std::array<std::vector<float>, numBands>& staticCurves,
                           const std::array<std::vector<float>, numBands>& dynamicCurves, size_t size,
                           std::array<std::vector<float>, 4>& sums, SumFlags& flags)
{
    for (auto& sum : sums)
        sum.assign(size, 0.0f);
    flags = {};
    flags.main = true;

    // Adding dB values multiplies the magnitudes, as for filters in series. A curve shorter than
    // the grid, such as an empty one, adds only the points it has.
    const auto add = [size](std::vector<float>& sum, const std::vector<float>& curve)
    {
        const size_t n = std::min(size, curve.size());
        for (size_t i = 0; i < n; ++i)
            sum[i] += curve[i];
    };

    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = records[(size_t) b];
        if (! band.used || ! band.enabled)
            continue;
        const auto& curve = isDynamicBand(band) ? dynamicCurves[(size_t) b] : staticCurves[(size_t) b];
        switch (band.placement)
        {
            case placeLeft:
                add(sums[sumLeft], curve);
                flags.left = true;
                break;
            case placeRight:
                add(sums[sumRight], curve);
                flags.right = true;
                break;
            // Mid has no sum of its own; its flag is the only trace that a mid band is part of the
            // main sum.
            case placeMid:
                add(sums[sumMain], curve);
                flags.mid = true;
                break;
            case placeSide:
                add(sums[sumSide], curve);
                flags.side = true;
                break;
            // The side, left and right sums are filled here too, but their flags stay unset: only
            // a band placed there raises them.
            default:
                for (auto& sum : sums)
                    add(sum, curve);
                break;
        }
    }
}
} // namespace dorven
