#include "FilterDesign.h"

#include <cmath>

namespace dorven
{
std::complex<double> Biquad::response(double w) const noexcept
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

void BiquadCascade::reset() noexcept
{
    sections.fill(Biquad {});
    numSections = 0;
}

bool BiquadCascade::append(const Biquad& section) noexcept
{
    if (numSections >= maxSections)
        return false;
    sections[(size_t) numSections++] = section;
    return true;
}

std::complex<double> BiquadCascade::response(double w) const noexcept
{
    std::complex<double> h(1.0, 0.0);
    for (int i = 0; i < numSections && i < maxSections; ++i)
        h *= sections[(size_t) i].response(w);
    return h;
}

double BiquadCascade::magnitudeDb(double freqHz, double sampleRate) const noexcept
{
    const double w = 2.0 * 3.14159265358979323846 * std::fmin(freqHz, sampleRate * 0.5) / sampleRate;
    return 20.0 * std::log10(std::fmax(std::abs(response(w)), 1.0e-12));
}

BiquadCascade designBandFilter(const FilterSpec&, double) noexcept { return {}; }

void designShelf(BiquadCascade&, bool, double, double, double, double, int, bool) noexcept {}
void designCut(BiquadCascade&, bool, double, double, double, int) noexcept {}
void designButterworthCut(BiquadCascade&, bool, double, double, double, int) noexcept {}
void designHalfOrderCut(BiquadCascade&, bool, double, double) noexcept {}
void designBrickwallCut(BiquadCascade&, bool, double, double) noexcept {}
void designFlatTilt(BiquadCascade&, double, double, double) noexcept {}

Biquad designPeak(double, double, double, double) noexcept { return {}; }
Biquad designNotch(double, double, double) noexcept { return {}; }
Biquad designBandPass(double, double, double) noexcept { return {}; }
Biquad designAllPass(double, double, double) noexcept { return {}; }
Biquad designLowPass2(double, double, double) noexcept { return {}; }
Biquad designHighPass2(double, double, double) noexcept { return {}; }
Biquad designLowShelf2(double, double, double, double) noexcept { return {}; }
Biquad designHighShelf2(double, double, double, double) noexcept { return {}; }
Biquad designLowPass1(double, double) noexcept { return {}; }
Biquad designHighPass1(double, double) noexcept { return {}; }
Biquad designLowShelf1(double, double, double) noexcept { return {}; }
Biquad designHighShelf1(double, double, double) noexcept { return {}; }
Biquad firstOrderSection(double, double, double, bool) noexcept { return {}; }
Biquad combineFirstOrder(const Biquad&, const Biquad&) noexcept { return {}; }

double clampFrequency(double freq, double) noexcept { return freq; }
double angularFrequency(double freq, double sampleRate) noexcept { return 2.0 * 3.14159265358979323846 * freq / sampleRate; }
double prewarp(double freq, double sampleRate) noexcept { return std::tan(3.14159265358979323846 * freq / sampleRate); }
Biquad normaliseSection(double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
} // namespace dorven
