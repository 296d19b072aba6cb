#pragma once

#include "engine/Biquad.h"

namespace dorven
{
// The designer's input: one band's shape and values (callers copy them from a BandSettings).
struct FilterSpec
{
    int type = 0;          // band shape number, 0 "Bell" to 9 "Flat Tilt"
    double freq = 1000.0;  // Hz
    double gain = 0.0;     // dB (band gain, plus the dynamic gain for a running filter)
    double q = 1.0;        // quality factor
    int slope = 12;        // dB/oct as held by BandSettings (1000 = brickwall)
    bool analog = false;   // use the analog-matched sections for bells, shelves and tilt shelf
};

// Designs the band's cascade for the sample rate (Hz). Pure, allocation-free, any thread.
BiquadCascade designBandFilter(const FilterSpec& spec, double sampleRate) noexcept;

// A band's running filter, designed again at every move of a glide: the cascade designBandFilter
// gives, written over the one the band keeps (the sections it no longer uses back at identity). The
// tangent of the last frequency and the amplitude of the last gain are kept, since a glide or the
// dynamics move one of them at a time. One per band; audio thread; allocation-free.
class RunningFilterDesign
{
public:
    void design(BiquadCascade& cascade, const FilterSpec& spec, double sampleRate) noexcept;

    // The last values taken (used inside the designer).
    struct Memo
    {
        double tangentArgument = -1.0, tangent = 0.0; // tan(pi f / fs) of the last f / fs
        double gainDb = 0.0, amplitude = 1.0;         // 10^(gain / 40) of the last gain
    };

private:
    Memo memo;
};

// Shape designers, each appending to the cascade. Frequencies in Hz, gains in dB.
void designShelf(BiquadCascade& cascade, bool high, double freq, double sampleRate, double gain,
                 double q, int order, bool analog) noexcept;
void designCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate, double q,
               int slope) noexcept;
void designButterworthCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate,
                          double q, int order) noexcept;
void designHalfOrderCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate) noexcept;
void designBrickwallCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate) noexcept;
void designFlatTilt(BiquadCascade& cascade, double freq, double sampleRate, double gain) noexcept;

// Section designers (bilinear transform with prewarping). Frequencies in Hz, gains in dB.
Biquad designPeak(double freq, double sampleRate, double gain, double q) noexcept;
Biquad designNotch(double freq, double sampleRate, double q) noexcept;
Biquad designBandPass(double freq, double sampleRate, double q) noexcept;
Biquad designAllPass(double freq, double sampleRate, double q) noexcept;
Biquad designLowPass2(double freq, double sampleRate, double q) noexcept;
Biquad designHighPass2(double freq, double sampleRate, double q) noexcept;
Biquad designLowShelf2(double freq, double sampleRate, double gain, double q) noexcept;
Biquad designHighShelf2(double freq, double sampleRate, double gain, double q) noexcept;
Biquad designLowPass1(double freq, double sampleRate) noexcept;
Biquad designHighPass1(double freq, double sampleRate) noexcept;
Biquad designLowShelf1(double freq, double sampleRate, double gain) noexcept;
Biquad designHighShelf1(double freq, double sampleRate, double gain) noexcept;
// First-order step with a zero and a pole (Hz); unity gain at 0 Hz when unityAtDc, else at fs/2.
Biquad firstOrderSection(double zeroFreq, double poleFreq, double sampleRate, bool unityAtDc) noexcept;
// The product of two first-order sections as one second-order section.
Biquad combineFirstOrder(const Biquad& first, const Biquad& second) noexcept;

// freq limited to 1 .. 0.499 * sampleRate.
double clampFrequency(double freq, double sampleRate) noexcept;
// 2 pi f / sampleRate, radians per sample.
double angularFrequency(double freq, double sampleRate) noexcept;
// tan(pi f / sampleRate).
double prewarp(double freq, double sampleRate) noexcept;
// Divides b0, b1, b2, a1, a2 by a0.
Biquad normaliseSection(double b0, double b1, double b2, double a0, double a1, double a2) noexcept;
} // namespace dorven
