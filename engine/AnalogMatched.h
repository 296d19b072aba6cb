#pragma once

#include "engine/Biquad.h"

namespace dorven
{
// Sections whose digital magnitude follows an analog prototype up to half the sample rate.
// Prototypes are written in s measured in radians per sample (no prewarping). Pure, any thread.

// Section matched to (a s + b) / (s + c): matched-z pole, magnitude matched at 0 and at pi.
Biquad matchedFirstOrder(double a, double b, double c) noexcept;
// Section matched to (k2 s^2 + k1 s + k0) / (s^2 + d1 s + d0): matched-z poles, squared
// magnitude matched at 0, at pi and at wMatch (radians per sample).
Biquad matchedSecondOrder(double k2, double k1, double k0, double d1, double d0, double wMatch) noexcept;
// The reciprocal transfer function, normalised again to a0 = 1.
Biquad invertSection(const Biquad& section) noexcept;

// Matched shelves and bell. freq in Hz, gain in dB; a cut is the exact reciprocal of the boost.
Biquad designMatchedLowShelf1(double freq, double sampleRate, double gain) noexcept;
Biquad designMatchedHighShelf1(double freq, double sampleRate, double gain) noexcept;
Biquad designMatchedLowShelf2(double freq, double sampleRate, double gain, double q) noexcept;
Biquad designMatchedHighShelf2(double freq, double sampleRate, double gain, double q) noexcept;
Biquad designMatchedBell(double freq, double sampleRate, double gain, double q) noexcept;
} // namespace dorven
