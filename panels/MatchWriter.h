#pragma once

#include "engine/BandSettings.h"

#include <vector>

namespace dorven
{
class BandActions;

// A band written by the last EQ match: its slot and its raw settings as read back after writing.
struct MatchBand
{
    int slot = -1;
    BandSettings settings;
};

// Writes an EQ match for a target curve (240 points in dB of what should be heard):
// 1. every band of the previous match that is still exactly as written is freed (one the user
//    changed stays);
// 2. with replace, every used band is freed; otherwise the heard response of the used, enabled
//    bands is taken off the target, so the match adds only what they do not already do;
// 3. at most maxBells bells (at least 1) are fitted into the free slots and written so they sound
//    as fitted at the current gain scale and gain-Q setting.
// Returns the bands written. Takes no undo step and leaves the selection alone. Message thread.
std::vector<MatchBand> writeMatch(BandActions& actions, const std::vector<float>& target, bool replace, int maxBells,
                                  const std::vector<MatchBand>& previous);

// The heard response in dB of the used, enabled bands on the analysis grid. Message thread.
std::vector<float> heardResponse(BandActions& actions);
} // namespace dorven
