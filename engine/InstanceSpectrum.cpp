#include "engine/InstanceSpectrum.h"

#include <cmath>

namespace dorven
{
InstanceSpectrum::InstanceSpectrum()
    : window((size_t) fftSize), block((size_t) fftSize, 0.0f), fftData((size_t) fftSize * 2, 0.0f),
      power((size_t) gridSize, 0.0), curveDb((size_t) gridSize, floorDb)
{
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (fftSize - 1)));
}

void InstanceSpectrum::push(const float* samples, int count, double sampleRate)
{
    for (int i = 0; i < count; ++i)
    {
        block[(size_t) fill++] = samples[i];
        if (fill == fftSize)
        {
            analyse(sampleRate);
            fill = 0;
        }
    }
}

void InstanceSpectrum::analyse(double sampleRate)
{
    for (int i = 0; i < fftSize; ++i)
        fftData[(size_t) i] = block[(size_t) i] * window[(size_t) i];
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform(fftData.data(), true);

    const double b = sampleRate / fftSize;
    const double a = 1.0 - std::exp(-((double) fftSize / sampleRate) / 0.6);
    const double down = std::exp2(-1.0 / 12.0), up = std::exp2(1.0 / 12.0);
    const int lastBin = fftSize / 2;
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        double mean = 0.0;
        if (f < sampleRate / 2.0)
        {
            const int lo = juce::jlimit(1, lastBin, (int) std::floor(down * f / b));
            const int hi = juce::jlimit(lo, lastBin, (int) std::ceil(up * f / b));
            for (int j = lo; j <= hi; ++j)
            {
                const double m = fftData[(size_t) j] / 1024.0;
                mean += m * m;
            }
            mean /= (double) (hi - lo + 1);
        }
        power[(size_t) k] += a * (mean - power[(size_t) k]);
    }
    updateCurve();
}

void InstanceSpectrum::decay(double seconds)
{
    const double factor = std::exp(-seconds / 0.6);
    for (auto& p : power)
        p *= factor;
    updateCurve();
}

void InstanceSpectrum::clear()
{
    std::fill(power.begin(), power.end(), 0.0);
    std::fill(curveDb.begin(), curveDb.end(), floorDb);
    fill = 0;
}

void InstanceSpectrum::updateCurve()
{
    for (int k = 0; k < gridSize; ++k)
        curveDb[(size_t) k] = (float) juce::jmax((double) floorDb, 10.0 * std::log10(power[(size_t) k] + 1e-30));
}
} // namespace dorven
