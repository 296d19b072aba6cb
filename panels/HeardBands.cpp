/*
 * Converts bands given as they should sound into the parameter values that produce them, and
 * writes those into free band slots.
 */
#include "panels/HeardBands.h"

#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"

#include <cmath>

namespace dorven
{
BandSettings rawBandFor(const BandSettings& heard, float gainScalePercent, bool gainQ)
{
    BandSettings raw = heard;
    if (! isGainType(raw.type))
        return raw;

    if (gainScalePercent > 1.0f)
        raw.gain = juce::jlimit(-30.0f, 30.0f, heard.gain / (gainScalePercent * 0.01f));
    if (raw.type == bell && gainQ)
    {
        // Uses the limited raw gain, since that is what will be played: 24 dB heard at 50 % needs
        // 48, is held at 30 and gives 15.
        const float effectiveGain = gainScalePercent * 0.01f * raw.gain;
        // At an effective 6 dB the factor is 2^(6/24), about 1.19, so a heard Q of 2 is stored as
        // about 1.68.
        raw.q = juce::jlimit(0.025f, 40.0f, heard.q / std::pow(2.0f, std::abs(effectiveGain) / 24.0f));
    }
    return raw;
}

std::vector<int> writeHeardBands(BandActions& actions, const std::vector<BandSettings>& heard)
{
    auto& processor = actions.getProcessor();
    const float scale = processor.apvts.getRawParameterValue("gainScale")->load();
    const bool gainQ = processor.apvts.getRawParameterValue("gainQ")->load() >= 0.5f;

    std::vector<int> written;
    for (const auto& band : heard)
    {
        // The search moves on to another slot because the previous pass stored its band with used
        // set.
        const int slot = actions.firstFreeSlot();
        if (slot < 0)
            break;
        auto raw = rawBandFor(band, scale, gainQ);
        raw.used = true;
        writeBandSettings(processor.apvts, slot, raw);
        written.push_back(slot);
    }
    return written;
}
} // namespace dorven
