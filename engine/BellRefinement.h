#pragma once

#include "engine/BandSettings.h"

#include <vector>

namespace dorven
{
// Moves the gains, frequencies and Q of fitted "Bell" bands so that their summed response on the
// 240-point grid comes as close as it can, in the weighted least-squares sense over every point, to
// a target in dB (the bells' greedy fit corrects their gains at their centres only). Gains stay
// within plus or minus gainLimit dB and Q within 0.4 to 6; a bell's frequency stays inside the run of
// weighted points (weight above 0, 25 Hz to min(0.45 x rate, 18 kHz)) it starts in, so it never moves
// where the weights leave a point out. The responses are taken with the given analog setting; the
// records come back with their analog flag clear, in the same order. Bounded work (at most a few
// hundred single-band responses) and deterministic. Message thread.
std::vector<BandSettings> refineBells(std::vector<BandSettings> bells, const std::vector<float>& target,
                                      const std::vector<float>& weights, double sampleRate, double gainLimit,
                                      bool analog);
} // namespace dorven
