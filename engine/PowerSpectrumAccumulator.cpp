/*
 * Cuts a pushed sample stream into frames and adds each frame's squared FFT magnitudes to running
 * sums. push fills block and calls addFrame whenever it is full; addFrame transforms a windowed
 * copy and leaves block half filled for the next frame. The sums are not divided by the frame
 * count.
 */
#include "engine/PowerSpectrumAccumulator.h"

#include "engine/SignalGuards.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
PowerSpectrumAccumulator::PowerSpectrumAccumulator(int fftOrder, int numBins, Window shape)
    : fftSize(1 << fftOrder), fft(fftOrder), window((size_t) fftSize), block((size_t) fftSize, 0.0f),
      fftData((size_t) fftSize * 2, 0.0f), powerSums((size_t) numBins, 0.0)
{
    // For four samples, symmetric gives 0, 0.75, 0.75, 0 and periodic gives 0, 0.5, 1, 0.5.
    const double divisor = shape == Window::symmetric ? (double) (fftSize - 1) : (double) fftSize;
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / divisor));
}

void PowerSpectrumAccumulator::reset()
{
    std::fill(powerSums.begin(), powerSums.end(), 0.0);
    // block keeps its old samples: with fill at 0 they are all overwritten before addFrame reads
    // them.
    fill = 0;
    frameCount = 0;
    sampleTotal = 0;
}

void PowerSpectrumAccumulator::push(const float* samples, int count)
{
    if (samples == nullptr || count <= 0)
        return;
    sampleTotal += count;
    for (int i = 0; i < count; ++i)
    {
        block[(size_t) fill++] = samples[i];
        if (fill == fftSize)
            addFrame();
    }
}

void PowerSpectrumAccumulator::addFrame()
{
    for (int i = 0; i < fftSize; ++i)
        fftData[(size_t) i] = block[(size_t) i] * window[(size_t) i];
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform(fftData.data(), true);
    // A frame that overflowed (huge finite samples) is left out, so the sums stay finite.
    if (allFinite(fftData.data(), (int) powerSums.size()))
    {
        for (size_t j = 0; j < powerSums.size(); ++j)
            powerSums[j] += (double) fftData[j] * (double) fftData[j];
        ++frameCount;
    }

    // Half overlap: the newer half becomes the start of the next frame.
    std::copy(block.begin() + fftSize / 2, block.end(), block.begin());
    // With fftSize 4096 the first frame completes after 4096 samples, later ones after 2048 more
    // each.
    fill = fftSize / 2;
}
} // namespace dorven
