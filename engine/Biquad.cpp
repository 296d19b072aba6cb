/*
 * Evaluates biquad sections on the unit circle: a cascade multiplies its sections' responses,
 * computing the sines and cosines once per frequency, and magnitudeDb converts that product to
 * decibels.
 */
#include "engine/Biquad.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
namespace
{
constexpr double pi = 3.14159265358979323846;

double safeRate(double sampleRate) noexcept
{
    return (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
}

// e^-jw and e^-2jw as cosines and sines, shared by every section evaluated at one frequency.
struct UnitDelay
{
    double c1, s1, c2, s2;

    explicit UnitDelay(double w) noexcept : c1(std::cos(w)), s1(std::sin(w))
    {
        // Double-angle identities give the second delay without further trigonometric calls.
        c2 = 2.0 * c1 * c1 - 1.0;
        s2 = 2.0 * s1 * c1;
    }
};

std::complex<double> sectionResponse(const Biquad& b, const UnitDelay& z) noexcept
{
    // The imaginary parts are negative because e^-jw is cos w - j sin w.
    const double nr = b.b0 + b.b1 * z.c1 + b.b2 * z.c2, ni = -(b.b1 * z.s1 + b.b2 * z.s2);
    const double dr = 1.0 + b.a1 * z.c1 + b.a2 * z.c2, di = -(b.a1 * z.s1 + b.a2 * z.s2);
    // Complex division written out: the numerator times the denominator's conjugate, over its
    // squared magnitude.
    const double inv = 1.0 / (dr * dr + di * di);
    return { (nr * dr + ni * di) * inv, (ni * dr - nr * di) * inv };
}
} // namespace

std::complex<double> Biquad::response(double w) const noexcept
{
    return sectionResponse(*this, UnitDelay(w));
}

std::complex<double> BiquadCascade::response(double w) const noexcept
{
    const UnitDelay z(w);
    std::complex<double> h(1.0, 0.0);
    // numSections is a public field, so the limit keeps the loop inside the array; zero or a
    // negative count yields 1.
    const int count = std::min(numSections, maxSections);
    for (int i = 0; i < count; ++i)
        h *= sectionResponse(sections[(size_t) i], z);
    return h;
}

double BiquadCascade::magnitudeDb(double freqHz, double sampleRate) const noexcept
{
    const double fs = safeRate(sampleRate);
    // At 48 kHz, 30000 Hz is read as 24000, giving w = pi.
    const double w = 2.0 * pi * std::min(freqHz, 0.5 * fs) / fs;
    const double magnitude = std::abs(response(w));
    // Below the floor, and a magnitude that is not a number, give -240 dB.
    return 20.0 * std::log10(magnitude >= 1.0e-12 ? magnitude : 1.0e-12);
}
} // namespace dorven
