/*
 * Converts a band between host parameters, a flat float array and a BandSettings record. All
 * directions walk bandFields, which keeps array positions, ids and members in step. Reading goes
 * from the parameters' atomics through loadRaw to fromRaw, which limits what it gets; writing goes
 * through plainValueOf and setParameterValue, which notifies the host only when the value differs.
 * Slopes travel as table indices, not as dB/oct.
 */
#include "engine/BandParameters.h"

#include <cmath>

namespace dorven
{
namespace
{
// The field's value as a plain parameter value (switches 0 or 1, the slope as its table index).
template <typename T>
float plainValueOf(const BandField<T>& field, const BandSettings& band)
{
    const T value = band.*field.member;
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1.0f : 0.0f;
    else if constexpr (std::is_same_v<T, int>)
        return (float) (field.kind == BandFieldKind::slope ? slopeIndexForValue(value) : value);
    else
        return value;
}
} // namespace

juce::String bandParameterId(int bandIndex, const char* suffix)
{
    // Ids count bands from 1: index 0 with the suffix "freq" gives "b01_freq".
    return "b" + juce::String(bandIndex + 1).paddedLeft('0', 2) + "_" + suffix;
}

BandParameters::BandParameters(juce::AudioProcessorValueTreeState& state, int bandIndex)
{
    // Looking the atomics up once here spares loadRaw the string ids. An id the state does not
    // know leaves a null pointer, for which loadRaw puts in the field's default.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = state.getRawParameterValue(bandParameterId(bandIndex, bandParameterSuffixes[i]));
}

void BandParameters::loadRaw(float* values) const
{
    static constexpr BandSettings defaults;
    forEachBandField([&](const auto& field, std::size_t i) {
        values[i] = raw[i] != nullptr ? raw[i]->load(std::memory_order_relaxed) : plainValueOf(field, defaults);
    });
}

BandSettings BandParameters::fromRaw(const float* values)
{
    static constexpr BandSettings defaults;
    BandSettings b;
    forEachBandField([&](const auto& field, std::size_t i) {
        auto& member = b.*field.member;
        using T = std::remove_reference_t<decltype(member)>;
        const float fallback = plainValueOf(field, defaults);
        const float v = values[i];
        if constexpr (std::is_same_v<T, bool>)
        {
            // NaN fails this comparison, so a switch then reads as off rather than as its default.
            member = v >= 0.5f;
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            // A value that is not a number keeps the default; the rest goes to the nearest choice.
            const int index = std::isnan(v) ? (int) fallback : juce::roundToInt(juce::jlimit(0.0f, field.maximum, v));
            // The index lies within 0 and field.maximum (12 for the slope) by now; a slope index
            // turns back into its dB/oct value here.
            member = field.kind == BandFieldKind::slope ? slopeValues[(size_t) index] : index;
        }
        else
        {
            // A value that is not a number keeps the default; infinities clamp like any other value.
            member = std::isnan(v) ? fallback : juce::jlimit(field.minimum, field.maximum, v);
        }
    });
    // analog has no entry in bandFields, so the loop cannot set it; a record read from parameters
    // carries false.
    b.analog = false;
    return b;
}

BandSettings BandParameters::read() const
{
    std::array<float, numBandParameters> values;
    loadRaw(values.data());
    return fromRaw(values.data());
}

BandSettings readBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex)
{
    return BandParameters(state, bandIndex).read();
}

void setParameterValue(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(state.getParameter(id));
    // NaN has to stop here, because the limiting below would not turn it into a legal value.
    if (parameter == nullptr || std::isnan(value))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float limited = juce::jlimit(range.start, range.end, value);
    const float normalised = range.convertTo0to1(range.snapToLegalValue(limited));
    // Compared after limiting and snapping, so a request that lands on the current position opens
    // no gesture and sends no notification.
    if (std::abs(parameter->getValue() - normalised) < 1.0e-7f)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalised);
    parameter->endChangeGesture();
}

std::array<float, numBandParameters> bandParameterValues(const BandSettings& band)
{
    std::array<float, numBandParameters> values {};
    forEachBandField([&](const auto& field, std::size_t i) { values[i] = plainValueOf(field, band); });
    return values;
}

void writeBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex, const BandSettings& b)
{
    auto write = [&](const auto& field) {
        setParameterValue(state, bandParameterId(bandIndex, field.suffix), plainValueOf(field, b));
    };

    // A band that is being freed goes silent before its other values change.
    if (! b.used)
        write(bandField::used);

    // The filter and dynamics values go out before the switches, so a band being taken into use
    // already has its new settings when it turns on.
    forEachBandField([&](const auto& field, std::size_t) {
        if (field.group != BandFieldGroup::switches)
            write(field);
    });
    write(bandField::enabled);
    // Last, since this makes a new band live; for a freed band it repeats the write above and
    // normally ends at the unchanged test in setParameterValue.
    write(bandField::used);
}
} // namespace dorven
