/*
 * Turns a target curve in dB into bell bands and writes them to the plugin's parameters.
 * writeMatch frees slots first, then works out the remaining goal, then counts the free slots and
 * fits, so each stage relies on the parameter writes before it. The list it returns serves as
 * previous in the next call, which is how the old match bands are recognised.
 */
#include "panels/MatchWriter.h"

#include "engine/AnalysisGrid.h"
#include "engine/EqMatchFit.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"
#include "panels/HeardBands.h"

namespace dorven
{
namespace
{
std::vector<BandSettings> heardBands(BandActions& actions)
{
    auto& processor = actions.getProcessor();
    std::vector<BandSettings> bands;
    // The raw settings decide whether a band counts; the effective ones are collected for
    // measuring.
    for (int slot = 0; slot < numBands; ++slot)
        if (const auto raw = actions.readBand(slot); raw.used && raw.enabled)
            bands.push_back(processor.getEffectiveBand(slot));
    return bands;
}
} // namespace

std::vector<float> heardResponse(BandActions& actions)
{
    return bandsResponse(heardBands(actions), actions.getProcessor().currentSampleRate());
}

std::vector<MatchBand> writeMatch(BandActions& actions, const std::vector<float>& target, bool replace, int maxBells,
                                  const std::vector<MatchBand>& previous)
{
    auto& processor = actions.getProcessor();
    const BandSettings freeSlot;

    // The slot range is tested before readBand, so a default MatchBand with slot -1 is skipped.
    for (const auto& band : previous)
        if (band.slot >= 0 && band.slot < numBands && actions.readBand(band.slot) == band.settings)
            writeBandSettings(processor.apvts, band.slot, freeSlot);

    auto goal = target;
    if (replace)
    {
        for (int slot = 0; slot < numBands; ++slot)
            if (actions.readBand(slot).used)
                writeBandSettings(processor.apvts, slot, freeSlot);
    }
    else if (const auto existing = heardBands(actions); ! existing.empty() && goal.size() == (size_t) gridSize)
    {
        // With a target of 6 dB and bands already giving 4 dB at a grid point, 2 dB is left to
        // fit.
        const auto response = bandsResponse(existing, processor.currentSampleRate());
        for (size_t i = 0; i < goal.size() && i < response.size(); ++i)
            goal[i] -= response[i];
    }

    int freeSlots = 0;
    for (int slot = 0; slot < numBands; ++slot)
        freeSlots += actions.isSlotFree(slot) ? 1 : 0;
    // maxBells 0 becomes 1, and 8 with 3 free slots becomes 3; without a free slot the result is 0
    // and nothing is written.
    const int bells = juce::jmin(juce::jmax(1, maxBells), freeSlots);
    if (bells <= 0)
        return {};

    const bool analog = processor.getEffectiveBand(0).analog;
    const auto fitted = fitBells(goal, bells, processor.currentSampleRate(), nullptr, analog);

    std::vector<MatchBand> written;
    for (const int slot : writeHeardBands(actions, fitted))
        written.push_back({ slot, actions.readBand(slot) });
    return written;
}
} // namespace dorven
