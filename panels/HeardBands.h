#pragma once

#include "engine/BandSettings.h"

#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
class BandActions;

// Bands that tools compute as they should sound (EQ match, resonance cuts) are written as raw
// parameter values, which the engine then scales by the gain scale and, with gain-Q on, narrows.

// The raw record that sounds as heard does: a gain-type band's gain divided by gainScale / 100 when
// the scale is above 1 % (at or below 1 % nothing can be made audible and the gain stays), limited
// to +-30 dB; with gain-Q on, a bell's Q divided by the factor the engine will multiply it with, so
// the Q heard is the one computed. Any thread.
BandSettings rawBandFor(const BandSettings& heard, float gainScalePercent, bool gainQ);

// Writes each heard band, in order, into the lowest free slot (as rawBandFor of the processor's
// current gain scale and gain-Q), until no slot is left. Returns the slots written, in order. Takes no
// undo step and leaves the selection alone. Message thread.
std::vector<int> writeHeardBands(BandActions& actions, const std::vector<BandSettings>& heard);
} // namespace dorven
