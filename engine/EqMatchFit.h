#pragma once

#include "engine/BandSettings.h"

#include <vector>

namespace dorven
{
// Summed response in dB of the bands on the 240-point grid at a sample rate in Hz (used and enabled
// flags are not looked at). Any thread.
std::vector<float> bandsResponse(const std::vector<BandSettings>& bands, double sampleRate);

// At most maxBands "Bell" bands (raw records, analog flag clear) whose summed response approximates a
// 240-point target in dB; points outside 25 Hz..min(0.45 x rate, 18 kHz) and points of weight 0 never
// start a bell. Empty for a malformed target or maxBands not above 0. weights may be null. Message thread.
std::vector<BandSettings> fitBells(const std::vector<float>& target, int maxBands, double sampleRate,
                                   const std::vector<float>* weights, bool analog);
} // namespace dorven
