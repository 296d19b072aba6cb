/*
 * Finds narrow peaks in an averaged power spectrum and turns them into cut bands. Samples pushed
 * since the last reset build the average in accumulator; detect converts it to dB, measures bins
 * against their neighbourhood, then refines, ranks and thins the local maxima. toBands takes that
 * result and uses no stored state. Call reset first with the real rate, because it fixes how many
 * Hz a bin stands for.
 */
#include "engine/ResonanceDetector.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
ResonanceDetector::ResonanceDetector() = default;

void ResonanceDetector::reset(double newSampleRate)
{
    rate = newSampleRate > 0.0 && std::isfinite(newSampleRate) ? newSampleRate : 48000.0;
    accumulator.reset();
}

void ResonanceDetector::addSamples(const float* samples, int count)
{
    accumulator.push(samples, count);
}

std::vector<ResonanceDetector::Peak> ResonanceDetector::detect(const Settings& settings) const
{
    std::vector<Peak> result;
    const int frameCount = accumulator.frames();
    const auto& power = accumulator.power();
    if (frameCount == 0 || settings.maxPeaks <= 0)
        return result;

    const double b = rate / fftSize;
    const int n = numBins;

    std::vector<double> A((size_t) n, 0.0);
    A[0] = A[(size_t) n - 1] = -300.0;
    // The 1-2-1 weights sum to 4, so this is the mean smoothed power per frame. The 1e-30 turns
    // zero power into -300 dB, the same floor the two end bins get.
    for (int j = 1; j < n - 1; ++j)
        A[(size_t) j] = 10.0 * std::log10((power[(size_t) j - 1] + 2.0 * power[(size_t) j] + power[(size_t) j + 1])
                                              / (4.0 * frameCount)
                                          + 1e-30);

    std::vector<double> S((size_t) n + 1, 0.0);
    for (int k = 0; k < n; ++k)
        S[(size_t) k + 1] = S[(size_t) k] + A[(size_t) k];
    auto sumOf = [&S](int lo, int hi) { return S[(size_t) hi + 1] - S[(size_t) lo]; };

    // Truncates to a whole bin: at 48000 Hz a bin is about 2.93 Hz, so 60 Hz gives 20. NaN maps
    // far below the spectrum, so as highHz it ends detection with no peaks.
    auto binOf = [b](double hz)
    {
        const double x = hz / b;
        if (! std::isfinite(x))
            return x > 0.0 ? 1 << 30 : -(1 << 30);
        return (int) juce::jlimit(-1.0e9, 1.0e9, x);
    };
    const int lowBin = juce::jmax(2, binOf(settings.lowHz));
    const int highBin = juce::jmin(8189, binOf(settings.highHz));
    if (lowBin > highBin)
        return result;

    // C is the height of a bin over the mean dB of a half-octave window without its 1/12-octave
    // core. For bin 20 the window is 16..24 and the core 19..21, leaving 6 bins. With fewer than 2
    // left, C stays 0.
    std::vector<double> C((size_t) n, 0.0);
    const double wideDown = std::exp2(-0.25), wideUp = std::exp2(0.25);
    const double narrowDown = std::exp2(-1.0 / 24.0), narrowUp = std::exp2(1.0 / 24.0);
    for (int i = lowBin; i <= highBin; ++i)
    {
        const int wlo = juce::jmax(1, (int) std::floor(i * wideDown));
        const int whi = juce::jmin(8190, (int) std::ceil(i * wideUp));
        const int nlo = juce::jmax(wlo, (int) std::floor(i * narrowDown));
        const int nhi = juce::jmin(whi, (int) std::ceil(i * narrowUp));
        const int ringCount = (whi - wlo + 1) - (nhi - nlo + 1);
        if (ringCount >= 2)
            C[(size_t) i] = A[(size_t) i] - (sumOf(wlo, whi) - sumOf(nlo, nhi)) / ringCount;
    }

    std::vector<Peak> candidates;
    for (int i = lowBin + 1; i <= highBin - 1; ++i)
    {
        const double c = C[(size_t) i];
        if (c < settings.thresholdDb || c < C[(size_t) i - 1] || c < C[(size_t) i + 1])
            continue;

        // Vertex of the parabola through three dB values: 3, 6, 5 give d = -4 and delta = 0.25.
        // The clamp matters because a maximum of C need not be one of A.
        const double d = A[(size_t) i - 1] - 2.0 * A[(size_t) i] + A[(size_t) i + 1];
        const double delta = std::abs(d) > 1e-12
                                 ? juce::jlimit(-0.5, 0.5, 0.5 * (A[(size_t) i - 1] - A[(size_t) i + 1]) / d)
                                 : 0.0;
        const double frequency = (i + delta) * b;
        const double half = c / 2.0;

        // Walks out to where the contrast falls to half its dB height and interpolates between
        // bins; with no crossing in range the edge stays 4 bins out.
        double fL = (i - 4) * b;
        for (int j = i; j >= lowBin + 1; --j)
            if (C[(size_t) j - 1] <= half)
            {
                fL = (j - (C[(size_t) j] - half) / juce::jmax(C[(size_t) j] - C[(size_t) j - 1], 1e-9)) * b;
                break;
            }
        double fR = (i + 4) * b;
        for (int j = i; j <= highBin - 1; ++j)
            if (C[(size_t) j + 1] <= half)
            {
                fR = (j + (C[(size_t) j] - half) / juce::jmax(C[(size_t) j] - C[(size_t) j + 1], 1e-9)) * b;
                break;
            }

        Peak peak;
        peak.frequency = frequency;
        peak.depth = c;
        peak.q = juce::jlimit(2.0, 16.0, frequency / juce::jmax(fR - fL, b));
        candidates.push_back(peak);
    }

    // Strongest first lets a strong peak claim its surroundings: a chosen 1000 Hz refuses 1100 Hz
    // (0.14 octave) but not 1130 Hz (0.18).
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Peak& x, const Peak& y) { return x.depth > y.depth; });

    for (const auto& candidate : candidates)
    {
        if ((int) result.size() >= settings.maxPeaks)
            break;
        const bool tooClose = std::any_of(result.begin(), result.end(), [&candidate](const Peak& chosen)
                                          { return std::abs(std::log2(candidate.frequency / chosen.frequency)) < 1.0 / 6.0; });
        if (! tooClose)
            result.push_back(candidate);
    }

    std::sort(result.begin(), result.end(),
              [](const Peak& x, const Peak& y) { return x.frequency < y.frequency; });
    return result;
}

std::vector<BandSettings> ResonanceDetector::toBands(const std::vector<Peak>& peaks, const Settings& settings)
{
    std::vector<BandSettings> bands;
    bands.reserve(peaks.size());
    for (const auto& peak : peaks)
    {
        BandSettings band;
        band.used = true;
        band.enabled = true;
        band.type = bell;
        band.freq = (float) peak.frequency;
        // With 0.7 and 9 dB, a 10 dB peak gives -7 dB and a 15 dB peak is capped at -9 dB.
        band.gain = (float) -juce::jmin(peak.depth * settings.depthScale, settings.maxCutDb);
        band.q = (float) peak.q;
        band.analog = false;
        bands.push_back(band);
    }
    return bands;
}
} // namespace dorven
