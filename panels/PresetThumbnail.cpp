#include "panels/PresetThumbnail.h"

#include "engine/FilterDesign.h"
#include "state/PresetFormat.h"

#include <cmath>

namespace dorven
{
std::vector<float> presetThumbnailCurve(const juce::XmlElement* preset)
{
    std::vector<float> curve((size_t) thumbnailPoints, 0.0f);
    if (preset == nullptr)
        return curve;

    // The bands a load applies (the first 24 valid ones), so that a file of many more draws what
    // it sounds like and costs no more than that.
    constexpr double rate = 48000.0;
    for (const auto& band : readBands(*preset))
    {
        if (! band.used || ! band.enabled)
            continue;

        const FilterSpec spec { band.type, band.freq, band.gain, band.q, band.slope, band.analog };
        const auto cascade = designBandFilter(spec, rate);
        for (int i = 0; i < thumbnailPoints; ++i)
        {
            const double f = 20.0 * std::pow(1000.0, i / (double) (thumbnailPoints - 1));
            const double magnitude = std::abs(cascade.response(juce::MathConstants<double>::twoPi * f / rate));
            curve[(size_t) i] += (float) (20.0 * std::log10(std::max(magnitude, 1e-12)));
        }
    }
    return curve;
}

float thumbnailY(float valueDb, float boxY, float boxHeight) noexcept
{
    const float centre = boxY + boxHeight * 0.5f;
    const float y = centre - valueDb * (boxHeight * 0.42f / 12.0f);
    return juce::jlimit(boxY + 2.0f, juce::jmax(boxY + 2.0f, boxY + boxHeight - 2.0f), y);
}
} // namespace dorven
