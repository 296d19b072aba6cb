#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <vector>

namespace dorven
{
// Sums the power spectra of Hann-windowed frames that overlap by half: the long-term spectrum
// behind EQ matching and the resonance finder. Message thread; each accumulator owns its FFT.
class PowerSpectrumAccumulator
{
public:
    enum class Window
    {
        symmetric, // 0.5 - 0.5 cos(2 pi n / (N - 1))
        periodic   // 0.5 - 0.5 cos(2 pi n / N)
    };

    // Frames of 2^fftOrder samples; the power of bins 0..numBins-1 is summed.
    PowerSpectrumAccumulator(int fftOrder, int numBins, Window window);

    // Clears the sums and the counts.
    void reset();
    // Adds mono samples; every half frame after the first full one completes a frame.
    void push(const float* samples, int count);

    const std::vector<double>& power() const { return powerSums; } // summed |X|^2 per bin
    int frames() const { return frameCount; }                      // frames completed
    std::int64_t totalSamples() const { return sampleTotal; }      // samples pushed since the reset

private:
    void addFrame();

    const int fftSize;
    juce::dsp::FFT fft;
    std::vector<float> window;
    std::vector<float> block;
    std::vector<float> fftData;
    std::vector<double> powerSums;
    int fill = 0;
    int frameCount = 0;
    std::int64_t sampleTotal = 0;

    JUCE_DECLARE_NON_COPYABLE(PowerSpectrumAccumulator)
};
} // namespace dorven
