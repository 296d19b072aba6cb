#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dorven
{
// The sample rates every stage is designed for; the processor prepares its stages at a rate
// limited to this range (usableSampleRate), and the file players refuse files outside it.
inline constexpr double minSampleRate = 8000.0;
inline constexpr double maxSampleRate = 768000.0;

// The rate the stages are prepared at: 48 kHz for a rate that is not finite or not above 0,
// else the rate limited to minSampleRate to maxSampleRate.
inline double usableSampleRate(double rate) noexcept
{
    if (! std::isfinite(rate) || ! (rate > 0.0))
        return 48000.0;
    return rate < minSampleRate ? minSampleRate : (rate > maxSampleRate ? maxSampleRate : rate);
}

// True for a file or device rate inside the supported range.
inline bool isSupportedSampleRate(double rate) noexcept
{
    return std::isfinite(rate) && rate >= minSampleRate && rate <= maxSampleRate;
}

// True when no value is NaN or infinite: the same exponent test, or-ed over the values without
// a branch (vectorises). Real-time safe.
inline bool allFinite(const float* values, int count) noexcept
{
    std::uint32_t bad = 0;
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, values + i, sizeof(bits));
        bad |= (bits & 0x7f800000u) + 0x00800000u;
    }
    return (bad & 0x80000000u) == 0;
}

// Replaces every NaN and infinity by 0 and leaves finite values as they are. A test on the
// exponent bits: it holds whatever the floating-point options and vectorises. The samples are
// only read unless one is not finite. Real-time safe.
inline void zeroNonFinite(float* samples, int numSamples) noexcept
{
    if (allFinite(samples, numSamples))
        return;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof(bits));
        // All-ones exponent: adding one to it carries into the sign bit, which the shift spreads.
        const auto notFinite = (std::int32_t) ((bits & 0x7f800000u) + 0x00800000u) >> 31;
        bits &= ~(std::uint32_t) notFinite;
        std::memcpy(samples + i, &bits, sizeof(bits));
    }
}
} // namespace dorven
