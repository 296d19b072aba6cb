#pragma once

#include "engine/AudioTap.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace dorven
{
// A smoothed magnitude spectrum in dB per FFT bin, fed from one AudioTap, with a falling display
// curve and an optional peak-hold curve. Message thread only; each analyser owns its FFT.
class SpectrumAnalyser
{
public:
    static constexpr int scratchSize = 8192;
    static constexpr float floorDb = -150.0f;

    SpectrumAnalyser();

    // Rebuilds the FFT, window and buffers for 2^order points (order limited to 10..14) and clears
    // every curve and the sample history.
    void setOrder(int newOrder);
    // Drains the tap and computes at most 8 frames at the given rate; true when a frame may have
    // changed the shown or hold curve (false for frames of digital silence once the shown curve
    // lies on the floor, or while it is frozen).
    bool pull(AudioTap& tap, double newSampleRate);
    // Peak hold on or off; switching it off refills the hold curve with -150 dB.
    void setHold(bool on);
    // Refills the shown and hold curves with -150 dB.
    void reset();

    // Shown level in dB at a frequency in Hz, linear between bins.
    float levelAt(double frequencyHz) const;
    // Hold level in dB at a frequency in Hz, linear between bins.
    float holdLevelAt(double frequencyHz) const;
    // Highest shown level in dB between two frequencies in Hz (-150 floor; the value at the
    // geometric centre when no more than one whole bin lies between them).
    float maxLevelIn(double lowHz, double highHz) const;
    // A curve's value at a frequency in Hz, linear between bins, clamped to the curve's ends.
    float valueAt(const std::vector<float>& curve, double frequencyHz) const;

    int getOrder() const { return order; }
    int getFftSize() const { return fftSize; }
    int getHop() const { return hop; }
    double getSampleRate() const { return sampleRate; }
    bool isHoldEnabled() const { return holdEnabled; }
    const std::vector<float>& getShown() const { return shown; }
    const std::vector<float>& getHoldCurve() const { return holdCurve; }

    float fallRate = 40.0f; // dB per second the shown curve falls; 0 freezes it. Message thread.

private:
    // One frame from the ring; false when it left both curves as they were.
    bool computeFrame();

    int order = 12;
    int fftSize = 4096;
    int hop = 1024;
    double sampleRate = 48000.0;
    bool holdEnabled = false;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<float> ring;
    std::vector<float> fftData;
    std::vector<float> shown;
    std::vector<float> holdCurve;
    std::vector<float> scratch;
    int writePos = 0;
    int sinceFrame = 0;
    int silentRun = 0; // zero samples at the end of the ring (at most fftSize)
    bool shownOnFloor = true; // every shown value is floorDb
    float gain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE(SpectrumAnalyser)
};
} // namespace dorven
