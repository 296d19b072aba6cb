/*
 * Sums the designed responses of the counting bands in dB at each grid point and returns the
 * negated average, so overlapping boosts add up as they do in a chain. The grid's angles depend on
 * the sample rate, so prepare has to run again when it changes; the constructor already does it
 * for 48 kHz.
 */
#include "engine/AutoGain.h"

#include "engine/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorven
{
AutoGain::AutoGain()
{
    prepare(48000.0);
}

void AutoGain::prepare(double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    grid.resize(numPoints);
    for (int i = 0; i < numPoints; ++i)
    {
        // Points are spaced by equal ratios, 20 Hz at i = 0 and 20 kHz at i = 39; at a rate of 32
        // kHz those above 16 kHz all sit at 16 kHz.
        const double f = std::min(20.0 * std::pow(1000.0, (double) i / (numPoints - 1)), sampleRate / 2.0);
        grid.setAngularFrequency(i, 2.0 * std::numbers::pi * f / sampleRate);
    }
}

bool AutoGain::counts(const BandSettings& band)
{
    return band.used && band.enabled && isGainType(band.type);
}

double AutoGain::estimate(const BandSettings* bands) const
{
    double sums[numPoints] {};
    bool any = false;
    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = bands[b];
        if (! counts(band))
            continue;
        any = true;
        const auto cascade = designBandFilter(filterSpecOf(band), sampleRate);
        for (int i = 0; i < numPoints; ++i)
            sums[i] += 10.0 * std::log10(std::max(grid.power(cascade, i), 1e-24)); // |H| floored at 1e-12
    }
    if (! any)
        return 0.0;
    double mean = 0.0;
    for (double s : sums)
        mean += s;
    mean /= numPoints;
    return std::clamp(-mean, -24.0, 24.0);
}

double AutoGain::estimate(const BandSettings* bands, double rate)
{
    AutoGain estimator;
    estimator.prepare(rate);
    return estimator.estimate(bands);
}
} // namespace dorven
