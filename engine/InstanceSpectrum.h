#pragma once

#include "engine/AnalysisGrid.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace dorven
{
// A small spectrum analyser on the analysis grid for one registered instance: 4096-point frames
// without overlap, power smoothed with a 0.6 s time constant. Message thread; owns its FFT.
class InstanceSpectrum
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr float floorDb = -120.0f;

    InstanceSpectrum();

    // Collects samples and analyses each full block at the rate in Hz.
    void push(const float* samples, int count, double sampleRate);
    // Analyses the collected block at the rate in Hz.
    void analyse(double sampleRate);
    // Lets the power fall with the 0.6 s time constant over the given seconds.
    void decay(double seconds);
    // Power 0, curve -120 dB, no collected samples.
    void clear();

    // 240 values in dB, floor -120.
    const std::vector<float>& getCurveDb() const { return curveDb; }

private:
    void updateCurve();

    juce::dsp::FFT fft { fftOrder };
    std::vector<float> window;
    std::vector<float> block;
    std::vector<float> fftData;
    std::vector<double> power;
    std::vector<float> curveDb;
    int fill = 0;

    JUCE_DECLARE_NON_COPYABLE(InstanceSpectrum)
};
} // namespace dorven
