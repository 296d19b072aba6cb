/*
 * Decides whether two successive records of a band lie close enough for a glide. needsHandover
 * settles the on/off state first, then compares the discrete choices, then the IIR dynamics, and
 * last the distances in frequency, Q and gain. largestSectionQ tightens the frequency limit as the
 * band gets more resonant. Nothing is stored between calls.
 */
#include "engine/BandChange.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtHalf = 0.7071067811865476;
constexpr double brickwallFirstPairQ = 31.8; // order-16 Chebyshev I, 0.1 dB ripple

bool isOn(const BandSettings& b) { return b.used && b.enabled; }
bool isIirDynamic(const BandSettings& b) { return b.dynamic && ! b.spectral && isGainType(b.type); }
bool isSpectralDynamic(const BandSettings& b) { return b.dynamic && b.spectral && isGainType(b.type); }

// The slope as the design sees it: every value for the cuts, the order for the shelves, none else.
int designedSlopeOf(const BandSettings& b)
{
    if (b.type == lowCut || b.type == highCut)
        return b.slope;
    if (b.type == lowShelf || b.type == highShelf || b.type == tiltShelf)
        return normaliseSlope(b.slope);
    return 0;
}

double octavesBetween(double a, double b)
{
    // The floor of 1 Hz keeps the logarithm finite for a frequency of 0.
    return std::abs(std::log2(std::max(a, 1.0) / std::max(b, 1.0)));
}
} // namespace

double largestSectionQ(const BandSettings& band) noexcept
{
    const double q = std::clamp((double) band.q, 0.025, 40.0);
    switch (band.type)
    {
        case lowShelf:
        case highShelf:
        case tiltShelf: return normaliseSlope(band.slope) > 6 ? q : sqrtHalf;
        case lowCut:
        case highCut:
        {
            if (band.slope >= 1000)
                return brickwallFirstPairQ;
            const int order = std::clamp(band.slope / 6, 0, 16);
            if (order < 2)
                return sqrtHalf;
            // The last Butterworth pair has a Q of 1 / (2 sin(pi / (2 order))): a slope of 24
            // gives order 4 and 1.307, which is then scaled by the band's Q over 0.7071.
            return q / sqrtHalf / (2.0 * std::sin(pi / (2.0 * order)));
        }
        case flatTilt: return sqrtHalf;
        default: return q;
    }
}

bool needsHandover(const BandSettings& from, const BandSettings& to) noexcept
{
    if (isOn(from) != isOn(to))
        return true;
    // Both records are in the same state here, so this means both are off, and other differences
    // no longer matter.
    if (! isOn(to))
        return false;
    if (from.type != to.type || from.placement != to.placement || from.analog != to.analog
        || designedSlopeOf(from) != designedSlopeOf(to) || isIirDynamic(from) != isIirDynamic(to)
        || isSpectralDynamic(from) != isSpectralDynamic(to))
        return true;
    if (isIirDynamic(to)
        && (from.sidechain != to.sidechain || std::abs(from.threshold - to.threshold) > maxDynamicsGlideDb
            || std::abs(from.range - to.range) > maxDynamicsGlideDb))
        return true;
    const double q = std::max({ largestSectionQ(from), largestSectionQ(to), sqrtHalf });
    // For a bell moving from 1000 to 1200 Hz (0.263 octaves), Q 1 gives 0.263 and glides, while Q
    // 4 gives 1.05 and hands over.
    if (octavesBetween(from.freq, to.freq) * q > maxGlideBandwidths)
        return true;
    // The logarithm treats both directions alike: Q 1 to 2 and 2 to 1 each exceed the limit, 1 to
    // 1.4 does not.
    if (bandUsesQ(to.type, to.slope) && std::abs(std::log(from.q / to.q)) > std::log(maxGlideQRatio))
        return true;
    return isGainType(to.type) && std::abs(from.gain - to.gain) > maxGlideGainDb;
}
} // namespace dorven
