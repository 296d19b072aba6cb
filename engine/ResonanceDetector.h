#pragma once

#include "engine/BandSettings.h"

#include "engine/PowerSpectrumAccumulator.h"

#include <cstdint>
#include <vector>

namespace dorven
{
// Long-term power spectrum at high resolution (16384-point frames, half overlap) and the narrow peaks
// that stand out from their surroundings, turned into narrow cut bands. Message thread only.
class ResonanceDetector
{
public:
    static constexpr int fftOrder = 14;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2; // bins 0..8191 are accumulated

    struct Peak
    {
        double frequency = 0.0; // Hz
        double depth = 0.0;     // dB above the surroundings
        double q = 2.0;         // 2..16
    };

    // A detection request; the resonance tool asks with 60 Hz, 12000 Hz, 4.5 dB, up to 6 peaks,
    // 0.7 and 9 dB.
    struct Settings
    {
        double lowHz = 60.0;
        double highHz = 12000.0;
        double thresholdDb = 4.5;
        int maxPeaks = 6;
        double depthScale = 0.7;
        double maxCutDb = 9.0;
    };

    ResonanceDetector();

    // Clears the accumulation and stores the rate (48000 when not above 0).
    void reset(double newSampleRate);
    // Accumulates samples; every 8192 new samples after the first 16384 complete a frame.
    void addSamples(const float* samples, int count);
    // Peaks within the range standing out by at least the threshold, strongest first, none within
    // 1/6 octave of a chosen one, at most maxPeaks, returned in ascending frequency.
    std::vector<Peak> detect(const Settings& settings) const;
    // One "Bell" cut per peak, in the peaks' order.
    static std::vector<BandSettings> toBands(const std::vector<Peak>& peaks, const Settings& settings);

    std::int64_t totalSamples() const { return accumulator.totalSamples(); } // samples added since the reset
    double sampleRate() const { return rate; }                                // Hz
    int frames() const { return accumulator.frames(); }                       // frames accumulated

private:
    PowerSpectrumAccumulator accumulator { fftOrder, numBins, PowerSpectrumAccumulator::Window::periodic };
    double rate = 48000.0;

    JUCE_DECLARE_NON_COPYABLE(ResonanceDetector)
};
} // namespace dorven
