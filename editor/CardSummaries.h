#pragma once

#include "engine/BandSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace dorven
{
// The texts collapsed cards show under their titles. Any thread.

// The number of used bands, or empty when none is used.
juce::String usedBandsSummary(const std::vector<BandSettings>& bands);

// "n ON" for the bands that are dynamic with a gain-type shape (used and enabled flags are not
// looked at), or empty when there are none.
juce::String dynamicBandsSummary(const std::vector<BandSettings>& bands);
} // namespace dorven
