/*
 * Approximates a target curve with a few bell bands and computes the summed response of such
 * bands. The fit is greedy: each step puts a bell on the largest remaining error, with its width
 * read from the shape of that error, and recomputes the residual from the real filter responses.
 * Later passes then trim the gains, since neighbouring bells overlap.
 */
#include "engine/EqMatchFit.h"

#include "engine/AnalysisGrid.h"
#include "engine/FilterDesign.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace dorven
{
namespace
{
// Zero, negative and non-finite rates fall back to 48 kHz, so the divisions by the rate stay
// defined.
double usableRate(double sampleRate)
{
    return sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
}

BandSettings makeBell(double frequency, double gain, double q, bool analog)
{
    BandSettings band;
    band.used = true;
    band.enabled = true;
    band.type = bell;
    band.freq = (float) frequency;
    band.gain = (float) gain;
    band.q = (float) q;
    band.analog = analog;
    return band;
}

void updateResidual(std::vector<double>& residual, const std::vector<float>& target,
                    const std::vector<BandSettings>& bands, double sampleRate)
{
    const auto response = bandsResponse(bands, sampleRate);
    for (int k = 0; k < gridSize; ++k)
        residual[(size_t) k] = (double) target[(size_t) k] - (double) response[(size_t) k];
}
} // namespace

std::vector<float> bandsResponse(const std::vector<BandSettings>& bands, double sampleRate)
{
    const double fs = usableRate(sampleRate);
    std::vector<double> sum((size_t) gridSize, 0.0);
    for (const auto& band : bands)
    {
        const auto cascade = designBandFilter(filterSpecOf(band), fs);
        for (int k = 0; k < gridSize; ++k)
        {
            // Grid points near or above half the sample rate are evaluated at 0.49 of the rate,
            // since the digital response mirrors beyond one half.
            const double f = juce::jmin(gridFrequency(k), 0.49 * fs);
            const double w = 2.0 * juce::MathConstants<double>::pi * f / fs;
            // The floor keeps the logarithm finite where a filter has a true zero; it reads as
            // -240 dB.
            sum[(size_t) k] += 20.0 * std::log10(juce::jmax(1e-12, std::abs(cascade.response(w))));
        }
    }
    std::vector<float> result((size_t) gridSize);
    for (int k = 0; k < gridSize; ++k)
        result[(size_t) k] = (float) sum[(size_t) k];
    return result;
}

std::vector<BandSettings> fitBells(const std::vector<float>& target, int maxBands, double sampleRate,
                                   const std::vector<float>* weights, bool analog)
{
    std::vector<BandSettings> bands;
    if (target.size() != (size_t) gridSize || maxBands <= 0)
        return bands;

    const double fs = usableRate(sampleRate);
    // At 48 kHz the 18 kHz bound applies (0.45 * 48000 = 21600); at 32 kHz the top is 14.4 kHz.
    const double top = juce::jmin(0.45 * fs, 18000.0);
    const bool useWeights = weights != nullptr && weights->size() == (size_t) gridSize;
    std::vector<double> w((size_t) gridSize, 0.0);
    // Weights only decide where a bell may start: the search tests them for being above 0 and does
    // not scale the error by them.
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        if (f >= 25.0 && f <= top)
            w[(size_t) k] = useWeights ? (double) (*weights)[(size_t) k] : 1.0;
    }

    std::vector<double> r((size_t) gridSize);
    for (int k = 0; k < gridSize; ++k)
        r[(size_t) k] = target[(size_t) k];

    for (int step = 0; step < maxBands; ++step)
    {
        int peak = -1;
        // Errors of up to 0.5 dB start no bell, so the fit can end with fewer than maxBands bands.
        // A NaN in the residual fails the comparison too and is passed over.
        double largest = 0.5;
        for (int k = 0; k < gridSize; ++k)
            if (w[(size_t) k] > 0.0 && std::abs(r[(size_t) k]) > largest)
            {
                largest = std::abs(r[(size_t) k]);
                peak = k;
            }
        if (peak < 0)
            break;

        const double v = r[(size_t) peak];
        const double half = std::abs(v) / 2.0;
        // The error's width is measured between its half-height points, in dB, and ends early
        // where the sign changes.
        auto continues = [&](int j) { return (r[(size_t) j] > 0.0) == (v > 0.0) && std::abs(r[(size_t) j]) > half; };
        int left = peak, right = peak;
        while (left > 0 && continues(left - 1))
            --left;
        while (right < gridSize - 1 && continues(right + 1))
            ++right;
        const int n = right - left + 1;

        // The count of grid points becomes a bandwidth in octaves at 24 points each, then a Q: 24
        // points give one octave, A = 2 and Q = 1.41. Three points would give about 11.5 and are
        // held at 6.
        const double bandwidth = juce::jmax((double) n / 24.0, 1.0 / 24.0);
        const double A = std::exp2(bandwidth);
        const double q = juce::jlimit(0.4, 6.0, std::sqrt(A) / (A - 1.0));
        bands.push_back(makeBell(gridFrequency(peak), juce::jlimit(-18.0, 18.0, v), q, analog));
        updateResidual(r, target, bands, fs);
    }

    // Each band corrects 80 % of the error left at its centre: 1 dB of residual moves the gain by
    // 0.8 dB. The residual is renewed after each change, so the next band sees what its neighbour
    // has already done.
    if (! bands.empty())
        for (int pass = 0; pass < 8; ++pass)
            for (auto& band : bands)
            {
                const int i = gridIndex(band.freq);
                if (! std::isfinite(r[(size_t) i]))
                    continue;
                band.gain = (float) juce::jlimit(-18.0, 18.0, (double) band.gain + 0.8 * r[(size_t) i]);
                updateResidual(r, target, bands, fs);
            }

    // The analog flag had to stay set during the fit, because the responses were computed with it.
    for (auto& band : bands)
        band.analog = false;
    return bands;
}
} // namespace dorven
