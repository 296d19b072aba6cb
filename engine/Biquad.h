#pragma once

#include <array>
#include <complex>

namespace dorven
{
// One section: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // Complex response at w radians per sample. Any thread.
    std::complex<double> response(double w) const noexcept;
};

// One sample through a section in transposed direct form II; s1 and s2 are the section's state:
// out = b0 x + s1, s1 = b1 x - a1 out + s2, s2 = b2 x - a2 out.
inline double biquadStep(const Biquad& q, double& s1, double& s2, double x) noexcept
{
    const double out = q.b0 * x + s1;
    s1 = q.b1 * x - q.a1 * out + s2;
    s2 = q.b2 * x - q.a2 * out;
    return out;
}

// The same with the state as two neighbouring doubles (s1, s2).
inline double biquadStep(const Biquad& q, double* state, double x) noexcept
{
    return biquadStep(q, state[0], state[1], x);
}

// Two channels through one section, each with its own state; left and right are replaced by the
// outputs. The two recursions are written side by side so that the compiler runs them in one
// vector: a stereo loop should use this rather than two calls of biquadStep.
inline void biquadStepStereo(const Biquad& q, double& l1, double& l2, double& r1, double& r2, double& left,
                             double& right) noexcept
{
    const double inL = left, inR = right;
    const double outL = q.b0 * inL + l1;
    const double outR = q.b0 * inR + r1;
    l1 = q.b1 * inL - q.a1 * outL + l2;
    r1 = q.b1 * inR - q.a1 * outR + r2;
    l2 = q.b2 * inL - q.a2 * outL;
    r2 = q.b2 * inR - q.a2 * outR;
    left = outL;
    right = outR;
}

// Up to eight sections in series; numSections 0 passes the signal unchanged.
struct BiquadCascade
{
    static constexpr int maxSections = 8;

    std::array<Biquad, maxSections> sections {};
    int numSections = 0;

    // Back to eight identity sections and numSections 0. Any thread.
    void reset() noexcept
    {
        sections.fill(Biquad {});
        numSections = 0;
    }
    // Appends one section; false (and nothing changes) when all eight are in use. Any thread.
    bool append(const Biquad& section) noexcept
    {
        if (numSections < 0)
            numSections = 0;
        if (numSections >= maxSections)
            return false;
        sections[(size_t) numSections++] = section;
        return true;
    }
    // Product of the first numSections section responses at w radians per sample. Any thread.
    std::complex<double> response(double w) const noexcept;
    // Magnitude in dB at freqHz (limited to sampleRate / 2), floored at -240 dB. Any thread.
    double magnitudeDb(double freqHz, double sampleRate) const noexcept;
};
} // namespace dorven
