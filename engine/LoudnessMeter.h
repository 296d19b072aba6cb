#pragma once

#include <juce_core/juce_core.h>

#include "engine/Biquad.h"

#include <array>
#include <atomic>

namespace dorven
{
// Loudness of what is heard after ITU-R BS.1770 / EBU R128: momentary (400 ms), short-term (up to 3 s)
// and gated integrated loudness in LUFS, measured in 100 ms blocks.
class LoudnessMeter
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int ringSize = 30;      // blocks: 3 s
    static constexpr int histogramBins = 1000; // 0.1 LU bins from -70 LUFS
    static constexpr float noMeasurement = -200.0f;

    LoudnessMeter();

    // Message thread, never during process: K-weighting for the rate (48000 when not above 0),
    // 100 ms blocks, then reset.
    void prepare(double sampleRate);
    // Audio thread: measures the channels (the first eight).
    void process(const float* const* channels, int numChannels, int numSamples);
    // Clears the measurement and publishes -200 for all three results. Audio thread or while idle.
    void reset();

    // Mean of the n (1..30) most recently completed block energies.
    double meanOfRecentBlocks(int n) const;
    // Loudness of a mean square: -0.691 + 10 log10(E) above 1e-20, else -200.
    static float energyToLufs(double energy);

    // Read-only views for tests and benchmarks.
    const Biquad& preFilterCoefficients() const { return preFilter; }
    const Biquad& highPassCoefficients() const { return highPass; }
    int getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }

    std::atomic<float> momentary { noMeasurement };  // LUFS, written by the audio thread
    std::atomic<float> shortTerm { noMeasurement };  // LUFS, written by the audio thread
    std::atomic<float> integrated { noMeasurement }; // LUFS, written by the audio thread
    std::atomic<bool> resetRequested { false };      // any thread sets it; the next process resets

private:
    void finishBlock();

    Biquad preFilter; // K-weighting: the pre-filter shelf, then the high-pass
    Biquad highPass;
    // Pre-filter s1, s2, then high-pass s1, s2 (transposed direct form II).
    using ChannelState = std::array<double, 4>;
    std::array<ChannelState, maxChannels> states {};
    double sampleRate = 48000.0;
    int blockSize = 4800;
    int samplesInBlock = 0;
    double blockSum = 0.0;
    std::array<double, ringSize> blockEnergies {};
    int blocksCompleted = 0;
    int ringPosition = 0;
    std::array<double, histogramBins> histogramEnergy {};
    std::array<std::int32_t, histogramBins> histogramCount {};

    JUCE_DECLARE_NON_COPYABLE(LoudnessMeter)
};
} // namespace dorven
