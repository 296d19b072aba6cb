/*
 * Builds the plugin's parameter tree and the text tables that go with it. The global parameters
 * are added first, then one group per band, whose members come from walking the band field table
 * and picking a range, a text format and a parameter class by field kind. Choice parameters carry
 * an index, so the name tables here and the code that reads the raw values must agree on order.
 */
#include "engine/ParameterLayout.h"

#include "engine/ValueTexts.h"

#include <cmath>

namespace dorven
{
namespace
{
using Attributes = juce::AudioParameterFloatAttributes;

// Maps 0..1 to equal ratios rather than equal steps: from 10 to 1000, x = 0.5 gives 10 * 100^0.5 =
// 100, and the second function takes 100 back to 0.5. Both ends must be above zero and differ, or
// the logarithms and the division break down. The third function limits a value to the range
// without snapping it to a step.
juce::NormalisableRange<float> logRange(float start, float end)
{
    return juce::NormalisableRange<float>(
        start, end,
        [](float s, float e, float x) { return s * std::pow(e / s, x); },
        [](float s, float e, float v) { return std::log(v / s) / std::log(e / s); },
        [](float s, float e, float v) { return juce::jlimit(s, e, v); });
}

// A step of 0 leaves the range continuous; a positive one snaps values to multiples of it counted
// from start.
juce::NormalisableRange<float> linearRange(float start, float end, float step)
{
    return juce::NormalisableRange<float>(start, end, step);
}

// The label carries the unit, and the text functions translate between the plain value and what
// the user reads or types.
Attributes dbAttributes()
{
    return Attributes()
        .withLabel("dB")
        .withStringFromValueFunction([](float v, int) { return formatGain(v, 2, false); })
        .withValueFromStringFunction([](const juce::String& t) { return parseNumberText(t); });
}

Attributes msAttributes()
{
    return Attributes()
        .withLabel("ms")
        .withStringFromValueFunction([](float v, int) { return formatMilliseconds(v); })
        .withValueFromStringFunction([](const juce::String& t) { return parsePlainNumber(t); });
}

Attributes frequencyAttributes()
{
    return Attributes()
        .withLabel("Hz")
        .withStringFromValueFunction([](float v, int) { return formatFrequency(v, false); })
        .withValueFromStringFunction([](const juce::String& t) { return (float) parseFrequency(t); });
}

Attributes qAttributes()
{
    return Attributes()
        .withStringFromValueFunction([](float v, int) { return formatQ(v); })
        .withValueFromStringFunction([](const juce::String& t) { return parsePlainNumber(t); });
}

Attributes percentAttributes()
{
    return Attributes()
        .withLabel("%")
        .withStringFromValueFunction([](float v, int) { return formatNumber(v, 0); })
        .withValueFromStringFunction([](const juce::String& t) { return parsePlainNumber(t); });
}

// The 1 is JUCE's version hint for the parameter, which the identifier carries beside its text.
juce::ParameterID pid(const juce::String& id)
{
    return juce::ParameterID(id, 1);
}

std::unique_ptr<juce::AudioProcessorParameterGroup> createBandGroup(int index)
{
    const auto number = juce::String(index + 1);
    // The group id is padded to two digits, so index 0 gives "band01", while the displayed name
    // stays "Band 1".
    const auto groupId = "band" + juce::String(index + 1).paddedLeft('0', 2);
    const auto prefix = "Band " + number + " ";
    auto group = std::make_unique<juce::AudioProcessorParameterGroup>(groupId, "Band " + number, " | ");

    // The lambda runs once per field, so the order of the field table is the order of the
    // parameters within the group.
    forEachBandField([&](const auto& field, std::size_t) {
        const auto id = pid(bandParameterId(index, field.suffix));
        const auto name = prefix + field.name;
        const auto def = defaultOf(field);
        const float lo = field.minimum, hi = field.maximum;
        // The two helpers capture id, name and def by reference, which works because they are
        // called within this same pass.
        auto addFloat = [&](juce::NormalisableRange<float> range, Attributes attributes) {
            group->addChild(std::make_unique<FloatParameter>(id, name, range, (float) def, attributes));
        };
        auto addChoice = [&](const juce::StringArray& items, int defaultIndex) {
            group->addChild(std::make_unique<juce::AudioParameterChoice>(id, name, items, defaultIndex));
        };
        switch (field.kind)
        {
            case BandFieldKind::flag:
                group->addChild(std::make_unique<juce::AudioParameterBool>(id, name, def != 0));
                break;
            case BandFieldKind::shape: addChoice(bandTypeNames(), (int) def); break;
            // The slope default is held as a slope value, so it is turned into its list index
            // first; shape and placement defaults are used as indices directly.
            case BandFieldKind::slope: addChoice(slopeNames(), slopeIndexForValue((int) def)); break;
            case BandFieldKind::placement: addChoice(placementNames(), (int) def); break;
            case BandFieldKind::frequency: addFloat(logRange(lo, hi), frequencyAttributes()); break;
            case BandFieldKind::decibels: addFloat(linearRange(lo, hi, 0.0f), dbAttributes()); break;
            case BandFieldKind::q: addFloat(logRange(lo, hi), qAttributes()); break;
            case BandFieldKind::milliseconds: addFloat(logRange(lo, hi), msAttributes()); break;
        }
    });
    return group;
}
} // namespace

// Keeps its own copy of the parsing function, so that getValueForText can look at the plain value
// before it is normalised.
FloatParameter::FloatParameter(const juce::ParameterID& id, const juce::String& name,
                               juce::NormalisableRange<float> range, float defaultValue,
                               const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat(id, name, range, defaultValue, attributes),
      parse(attributes.getValueFromStringFunction())
{
}

// The result is normalised to 0..1, as JUCE expects. A text that parses to infinity or not a
// number yields the present value, so typing it leaves the parameter where it was.
float FloatParameter::getValueForText(const juce::String& text) const
{
    const float value = parse ? parse(text) : text.getFloatValue();
    return convertTo0to1(std::isfinite(value) ? value : get());
}

// The globals added here must number numGlobalParameters, as numParameters is computed from that
// constant.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add(std::make_unique<juce::AudioParameterBool>(pid("bypass"), "Bypass", false));
    layout.add(std::make_unique<FloatParameter>(pid("inputGain"), "Input Gain", linearRange(-24.0f, 24.0f, 0.01f), 0.0f,
                                                dbAttributes()));
    layout.add(std::make_unique<FloatParameter>(pid("outputGain"), "Output Gain", linearRange(-24.0f, 24.0f, 0.01f),
                                                0.0f, dbAttributes()));
    layout.add(std::make_unique<juce::AudioParameterBool>(pid("autoGain"), "Auto Gain", false));
    layout.add(std::make_unique<juce::AudioParameterBool>(pid("invert"), "Phase Invert", false));
    layout.add(std::make_unique<FloatParameter>(pid("gainScale"), "Gain Scale", linearRange(0.0f, 200.0f, 0.1f), 100.0f,
                                                percentAttributes()));
    layout.add(std::make_unique<juce::AudioParameterBool>(pid("analog"), "Analog Matched Curves", true));
    layout.add(std::make_unique<juce::AudioParameterBool>(pid("gainQ"), "Gain-Q Interaction", false));
    // The index is the mode number that the phase stage works with: 0 needs no kernel, 1 and 2 do.
    layout.add(std::make_unique<juce::AudioParameterChoice>(
        pid("mode"), "Processing Mode", juce::StringArray { "Zero Latency", "Natural Phase", "Linear Phase" }, 0));
    // Index 0, 1 or 2 selects the linear phase kernel length; the default is the middle one.
    layout.add(std::make_unique<juce::AudioParameterChoice>(pid("lpres"), "Linear Phase Resolution",
                                                            juce::StringArray { "Low", "Medium", "High" }, 1));
    layout.add(std::make_unique<juce::AudioParameterChoice>(pid("character"), "Character",
                                                            juce::StringArray { "Clean", "Subtle", "Warm" }, 0));

    for (int band = 0; band < numBands; ++band)
        layout.add(createBandGroup(band));

    return layout;
}

// A raw 2.6 rounds to index 3, and anything below 0 or past the end takes the first or last entry,
// so the lookup stays inside the table.
int slopeValueForIndex(float rawIndex)
{
    const int index = juce::jlimit(0, (int) slopeValues.size() - 1, juce::roundToInt(rawIndex));
    return slopeValues[(size_t) index];
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const juce::StringArray& bandTypeNames()
{
    static const juce::StringArray names { "Bell",  "Low Shelf", "High Shelf", "Low Cut",  "High Cut",
                                           "Notch", "Band Pass", "Tilt Shelf", "All Pass", "Flat Tilt" };
    return names;
}

// Spelled without spaces, and in the same order as bandTypeNames, so one index serves both lists.
const juce::StringArray& bandTypeIds()
{
    static const juce::StringArray ids { "Bell",  "LowShelf", "HighShelf", "LowCut",  "HighCut",
                                         "Notch", "BandPass", "TiltShelf", "AllPass", "FlatTilt" };
    return ids;
}

const juce::StringArray& placementNames()
{
    static const juce::StringArray names { "Stereo", "Left", "Right", "Mid", "Side" };
    return names;
}

// Entry i labels slopeValues[i]; inserting or moving a slope means changing both tables together.
const juce::StringArray& slopeNames()
{
    static const juce::StringArray names { "3 dB/oct",  "6 dB/oct",  "9 dB/oct",  "12 dB/oct", "15 dB/oct",
                                           "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct", "48 dB/oct",
                                           "72 dB/oct", "96 dB/oct", "Brickwall" };
    return names;
}
} // namespace dorven
