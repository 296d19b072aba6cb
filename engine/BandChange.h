#pragma once

#include "engine/BandSettings.h"

namespace dorven
{
// Whether a band that takes part in the band chain can glide from one record to the next on its
// own filter, or whether the whole chain must crossfade from its old filters to its new ones.
// Several bands that glide, ramp or crossfade one by one at the same time multiply their passing
// states (a cut fading out while the boosts behind it are still there), and a resonant filter
// swept far and fast on its running state rings up: both can rise far above what the settings
// before and after hold steady, which a crossfade of the two whole chains never does.
//
// A handover is needed when the band switches on or off, changes its shape, its slope (for the
// shelves: their order), its placement, its analog design, whether it is IIR-dynamic or spectral,
// its detector's source, or its threshold or range by more than maxDynamicsGlideDb; and when its
// frequency moves by more than half a bandwidth of its most resonant section (maxGlideBandwidths
// octaves times 1 / Q), its Q by more than a factor maxGlideQRatio or its gain by more than
// maxGlideGainDb. Pure; any thread.
bool needsHandover(const BandSettings& from, const BandSettings& to) noexcept;

// The Q of the band's most resonant section as designed: the band's Q for bells, notches, band and
// all passes and second-order shelves; for the cuts the last Butterworth pair's Q scaled by the
// band's Q / 0.7071, or the brickwall's first pair; 0.7071 for first-order parts and "Flat Tilt".
double largestSectionQ(const BandSettings& band) noexcept;

inline constexpr double maxGlideBandwidths = 0.5;
inline constexpr double maxGlideQRatio = 1.4142135623730951;
inline constexpr double maxGlideGainDb = 6.0;
inline constexpr double maxDynamicsGlideDb = 6.0;
} // namespace dorven
