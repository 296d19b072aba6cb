/*
 * Turns shelf and bell settings into digital biquad coefficients. Each public designer first
 * brings frequency, gain and Q into a usable range, then builds an analog prototype for one gain
 * direction, has matchedFirstOrder or matchedSecondOrder fit a section to it, and for the other
 * direction inverts that section. Nothing is shared between calls, and a result that isn't finite
 * is replaced by a default Biquad.
 */
#include "engine/AnalogMatched.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// 10^(dB / 40): the square root of the linear gain.
double amplitudeOf(double gainDb) noexcept
{
    // The long constant is ln 10. For 6 dB this gives about 1.41, whose square is the linear gain
    // of about 2.
    return std::exp(gainDb * (2.302585092994046 / 40.0));
}

double safeRate(double sampleRate) noexcept
{
    return (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
}

// Band frequency in radians per sample, non-finite or non-positive values falling back to 1 kHz,
// limited below half the sample rate.
double bandAngle(double freq, double sampleRate) noexcept
{
    const double fs = safeRate(sampleRate);
    const double f = (std::isfinite(freq) && freq > 0.0) ? freq : 1000.0;
    // At 48 kHz the upper limit is 23952 Hz. The lower one keeps the angle above zero, as the
    // matching divides by pole terms made from it.
    return 2.0 * pi * std::clamp(f, 1.0e-9 * fs, 0.499 * fs) / fs;
}

double safeGain(double gain) noexcept
{
    // A non-finite gain becomes 0 dB, which the designers answer with a default section.
    return std::isfinite(gain) ? std::clamp(gain, -120.0, 120.0) : 0.0;
}

double safeQ(double q) noexcept
{
    return std::isfinite(q) ? std::clamp(q, 1.0e-4, 1.0e4) : 1.0;
}

bool isFinite(const Biquad& s) noexcept
{
    return std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1)
           && std::isfinite(s.a2);
}

Biquad finiteOrIdentity(const Biquad& s) noexcept
{
    return isFinite(s) ? s : Biquad {};
}

// Squared magnitude of (k2 s^2 + k1 s + k0) / (s^2 + d1 s + d0) at s = jx.
double prototypePower(double k2, double k1, double k0, double d1, double d0, double x) noexcept
{
    // With s = jx, s^2 is -x^2, so the even terms form the real part and the s term the imaginary
    // part.
    const double nr = k0 - k2 * x * x, ni = k1 * x;
    const double dr = d0 - x * x, di = d1 * x;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

Biquad lowShelf1Boost(double w, double gain) noexcept
{
    // The prototype's gain is a^2 at 0 and 1 far above w; at w it is a, half the dB value.
    const double a = amplitudeOf(gain);
    return matchedFirstOrder(1.0, a * w, w / a);
}

Biquad highShelf1Cut(double w, double gain) noexcept
{
    // Called with a negative gain, so a < 1 and the pole a * w lies below w.
    const double a = amplitudeOf(gain);
    return matchedFirstOrder(a * a, a * w, a * w);
}

Biquad lowShelf2Boost(double w, double gain, double q) noexcept
{
    const double a = amplitudeOf(gain);
    const double ra = std::sqrt(a);
    return matchedSecondOrder(1.0, ra * w / q, a * w * w, w / (ra * q), w * w / a, w);
}

Biquad highShelf2Cut(double w, double gain, double q) noexcept
{
    const double a = amplitudeOf(gain);
    const double ra = std::sqrt(a);
    return matchedSecondOrder(a * a, a * ra * w / q, a * w * w, ra * w / q, a * w * w, w);
}

Biquad bellBoost(double w, double gain, double q) noexcept
{
    // At s = jw only the s terms remain, and their ratio is a^2, the full gain; far from w the
    // gain returns to 1.
    const double a = amplitudeOf(gain);
    return matchedSecondOrder(1.0, a * w / q, w * w, w / (a * q), w * w, w);
}
} // namespace

Biquad matchedFirstOrder(double a, double b, double c) noexcept
{
    Biquad s;
    s.a1 = -std::exp(-c);
    s.a2 = 0.0;
    // m0 and mPi are the numerator's values wanted at z = 1 and z = -1: the analog magnitude times
    // the denominator there. As b0 + b1 = m0 and b0 - b1 = mPi, half their sum and half their
    // difference give the coefficients.
    const double m0 = (std::abs(b) / std::abs(c)) * (1.0 + s.a1);
    const double mPi = std::sqrt((b * b + pi * pi * a * a) / (c * c + pi * pi)) * (1.0 - s.a1);
    s.b0 = 0.5 * (m0 + mPi);
    s.b1 = 0.5 * (m0 - mPi);
    s.b2 = 0.0;
    return finiteOrIdentity(s);
}

Biquad matchedSecondOrder(double k2, double k1, double k0, double d1, double d0, double wMatch) noexcept
{
    Biquad s;
    const double w0 = std::sqrt(d0);
    const double zeta = d1 / (2.0 * w0);
    const double decay = std::exp(-zeta * w0);
    s.a2 = decay * decay;
    // Below zeta = 1 the poles are a complex pair, otherwise two real ones; the split keeps each
    // square root's argument from going negative, and both forms agree at zeta = 1.
    s.a1 = zeta < 1.0 ? -2.0 * decay * std::cos(std::sqrt(1.0 - zeta * zeta) * w0)
                      : -2.0 * decay * std::cosh(std::sqrt(zeta * zeta - 1.0) * w0);

    // phi2 below equals sin^2(wm) and is a divisor, so wm must stay clear of 0 and pi.
    const double wm = std::clamp(std::isfinite(wMatch) ? wMatch : 0.0001, 0.0001, 0.98 * pi);
    const double a0Sq = (1.0 + s.a1 + s.a2) * (1.0 + s.a1 + s.a2);
    const double a1Sq = (1.0 - s.a1 + s.a2) * (1.0 - s.a1 + s.a2);
    const double sinHalf = std::sin(0.5 * wm);
    const double phi1 = sinHalf * sinHalf;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double bigB0 = a0Sq * prototypePower(k2, k1, k0, d1, d0, 0.0);
    const double bigB1 = a1Sq * prototypePower(k2, k1, k0, d1, d0, pi);
    // The squared numerator magnitude needed at wm: prototype power times the digital
    // denominator's power, written in the phi terms. Solving the same form for the numerator then
    // gives bigB2.
    const double r = prototypePower(k2, k1, k0, d1, d0, wm) * (a0Sq * phi0 + a1Sq * phi1 - 4.0 * s.a2 * phi2);
    const double bigB2 = (r - bigB0 * phi0 - bigB1 * phi1) / phi2;

    const double sqrtB0 = std::sqrt(bigB0), sqrtB1 = std::sqrt(bigB1);
    const double w = 0.5 * (sqrtB0 + sqrtB1);
    // The limit at 0 avoids the root of a negative number when the three targets can't all be met.
    const double k = std::sqrt(std::max(0.0, w * w + bigB2));
    // Taking the larger root for b0 keeps b2 no larger in size, so the zeros don't fall outside
    // the unit circle; invertSection turns them into poles.
    s.b0 = 0.5 * (w + k);
    s.b1 = 0.5 * (sqrtB0 - sqrtB1);
    s.b2 = w - s.b0;
    return finiteOrIdentity(s);
}

Biquad invertSection(const Biquad& section) noexcept
{
    // Swapping numerator and denominator leaves b0 as the leading denominator term, hence the
    // division. A zero b0 gives non-finite values and so a default section.
    const double inv = 1.0 / section.b0;
    return finiteOrIdentity({ inv, section.a1 * inv, section.a2 * inv, section.b1 * inv, section.b2 * inv });
}

Biquad designMatchedLowShelf1(double freq, double sampleRate, double gain) noexcept
{
    const double w = bandAngle(freq, sampleRate);
    const double g = safeGain(gain);
    if (g == 0.0)
        return {};
    // For -6 dB this builds the +6 dB shelf and inverts it, so equal boost and cut settings
    // cancel.
    return g > 0.0 ? lowShelf1Boost(w, g) : invertSection(lowShelf1Boost(w, -g));
}

Biquad designMatchedHighShelf1(double freq, double sampleRate, double gain) noexcept
{
    const double w = bandAngle(freq, sampleRate);
    const double g = safeGain(gain);
    if (g == 0.0)
        return {};
    // The reverse of the low shelf: the cut is the direct design, and +6 dB inverts the -6 dB
    // section. Either way the directly designed shelf has its poles at or below the band
    // frequency.
    return g < 0.0 ? highShelf1Cut(w, g) : invertSection(highShelf1Cut(w, -g));
}

Biquad designMatchedLowShelf2(double freq, double sampleRate, double gain, double q) noexcept
{
    const double w = bandAngle(freq, sampleRate);
    const double g = safeGain(gain);
    const double qq = safeQ(q);
    if (g == 0.0)
        return {};
    return g > 0.0 ? lowShelf2Boost(w, g, qq) : invertSection(lowShelf2Boost(w, -g, qq));
}

Biquad designMatchedHighShelf2(double freq, double sampleRate, double gain, double q) noexcept
{
    const double w = bandAngle(freq, sampleRate);
    const double g = safeGain(gain);
    const double qq = safeQ(q);
    if (g == 0.0)
        return {};
    return g < 0.0 ? highShelf2Cut(w, g, qq) : invertSection(highShelf2Cut(w, -g, qq));
}

Biquad designMatchedBell(double freq, double sampleRate, double gain, double q) noexcept
{
    const double w = bandAngle(freq, sampleRate);
    const double g = safeGain(gain);
    const double qq = safeQ(q);
    if (g == 0.0)
        return {};
    return g > 0.0 ? bellBoost(w, g, qq) : invertSection(bellBoost(w, -g, qq));
}
} // namespace dorven
