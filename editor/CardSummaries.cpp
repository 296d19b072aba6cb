/*
 * Counts matching bands afresh on each call and keeps nothing, so a caller has to ask again after
 * a band changes; a count of zero becomes empty text, not "0".
 */
#include "editor/CardSummaries.h"

#include <algorithm>

namespace dorven
{
juce::String usedBandsSummary(const std::vector<BandSettings>& bands)
{
    const auto n = std::count_if(bands.begin(), bands.end(), [](const BandSettings& b) { return b.used; });
    return n > 0 ? juce::String((int) n) : juce::String();
}

juce::String dynamicBandsSummary(const std::vector<BandSettings>& bands)
{
    const auto n = std::count_if(bands.begin(), bands.end(),
                                 [](const BandSettings& b) { return b.dynamic && isGainType(b.type); });
    return n > 0 ? juce::String((int) n) + " ON" : juce::String();
}
} // namespace dorven
