/*
 * Translates between the plug-in's parameters and preset XML. Writing goes from parameter values
 * or a factory row through bandToXml into Band elements; reading goes through readBand into
 * BandSettings, and applyPresetXml alone passes the result on to the parameters. Both directions
 * walk the same field table with forEachBandField, so names and ranges stay in step. Reading is
 * lenient: absent numbers get defaults, large ones are clamped, and a band is dropped when its
 * shape is unknown.
 */
#include "state/PresetFormat.h"

#include "engine/BandFields.h"
#include "engine/BandParameters.h"
#include "engine/ParameterLayout.h"
#include "state/FactoryPresets.h"
#include "state/Translations.h"

#include <cmath>
#include <limits>

namespace dorven
{
namespace
{
const char* flagText(bool on)
{
    return on ? "1" : "0";
}

// Gives the value in the parameter's own units, not in the 0 to 1 range; the fallback answers for
// an id the state does not know. Relaxed order is enough, as each value is read on its own.
float plainValue(juce::AudioProcessorValueTreeState& state, const char* id, float fallback)
{
    if (auto* raw = state.getRawParameterValue(id))
        return raw->load(std::memory_order_relaxed);
    return fallback;
}

// A number attribute: the default when absent or not finite, else clamped.
float readNumber(const juce::XmlElement& element, const char* name, double fallback, double lo, double hi)
{
    const double value = element.getDoubleAttribute(name, fallback);
    // A NaN fails both comparisons inside jlimit and would pass through the clamp, so it is caught
    // first. An infinite value also takes the default, not the nearest limit.
    if (! std::isfinite(value))
        return (float) fallback;
    return (float) juce::jlimit(lo, hi, value);
}

// The position found is itself the stored type or placement number, so the order of the list
// matters to the callers.
int findIgnoringCase(const juce::StringArray& list, const juce::String& text)
{
    // Lengths first: comparing ignoring case looks every character up in the C library.
    const int length = text.length();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].length() == length && list[i].equalsIgnoreCase(text))
            return i;
    return -1;
}

const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}
} // namespace

int slopeFromText(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        // Capping at 1000000000 on each digit keeps value * 10 + 9 well inside a long long,
        // however many digits follow.
        value = juce::jmin<long long>(value * 10 + (*p - '0'), 1000000000LL);
        ++p;
    }
    if (negative)
        value = -value;

    // Relies on the table being in ascending order: the first entry not below the value is the
    // next one up. Text without digits leaves 0 here and gets the first entry that is at least 0.
    for (int slope : slopeValues)
        if (slope >= value)
            return slope;
    return slopeValues.back();
}

std::unique_ptr<juce::XmlElement> bandToXml(const BandSettings& band)
{
    auto xml = std::make_unique<juce::XmlElement>("Band");
    // One generic writer for all member types: if constexpr compiles just the branch that fits the
    // field, so a bool is never looked up as a name.
    auto write = [&](const auto& field) {
        const auto value = band.*field.member;
        using T = std::remove_const_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
            xml->setAttribute(field.xmlName, flagText(value));
        else if constexpr (std::is_same_v<T, int>)
        {
            // The limit keeps a number outside the range from indexing past the name lists. The
            // slope is written unlimited; slopeFromText moves it onto the table when it is read.
            const int limited = juce::jlimit(0, (int) field.maximum, value);
            if (field.kind == BandFieldKind::shape)
                xml->setAttribute(field.xmlName, bandTypeIds()[limited]);
            else if (field.kind == BandFieldKind::placement)
                xml->setAttribute(field.xmlName, placementNames()[limited]);
            else
                xml->setAttribute(field.xmlName, value); // the slope in dB/oct
        }
        else
            xml->setAttribute(field.xmlName, (double) value);
    };
    // The filter, then whether the band is on, then its dynamics ("used" is not stored).
    forEachBandField([&](const auto& field, std::size_t) {
        if (field.group == BandFieldGroup::filter)
            write(field);
    });
    write(bandField::enabled);
    forEachBandField([&](const auto& field, std::size_t) {
        if (field.group == BandFieldGroup::dynamics)
            write(field);
    });
    return xml;
}

std::unique_ptr<juce::XmlElement> createPresetXml(juce::AudioProcessorValueTreeState& state,
                                                  const juce::String& name, const juce::String& category,
                                                  const juce::String& description)
{
    auto xml = std::make_unique<juce::XmlElement>(presetRootTag);
    xml->setAttribute("formatVersion", "2");
    xml->setAttribute("name", name);
    xml->setAttribute("category", category.isEmpty() ? juce::String("User") : category);
    if (description.isNotEmpty())
        xml->setAttribute("description", description);

    auto* global = xml->createNewChildElement("Global");
    global->setAttribute("inputGain", (double) plainValue(state, "inputGain", 0.0f));
    global->setAttribute("outputGain", (double) plainValue(state, "outputGain", 0.0f));
    global->setAttribute("autoGain", flagText(plainValue(state, "autoGain", 0.0f) >= 0.5f));
    global->setAttribute("gainScale", (double) plainValue(state, "gainScale", 100.0f));
    // The attribute is called phaseInvert but the parameter id is invert. applyPresetXml makes the
    // same switch in the other direction, so the two must change together.
    global->setAttribute("phaseInvert", flagText(plainValue(state, "invert", 0.0f) >= 0.5f));
    global->setAttribute("gainQ", flagText(plainValue(state, "gainQ", 0.0f) >= 0.5f));

    for (int band = 0; band < numBands; ++band)
    {
        const auto settings = readBandSettings(state, band);
        // Band numbers are not stored. With bands 1, 4 and 7 in use, three elements are written
        // and they load again as bands 1, 2 and 3.
        if (settings.used)
            xml->addChildElement(bandToXml(settings).release());
    }
    return xml;
}

std::unique_ptr<juce::XmlElement> factoryPresetXml(const FactoryPreset& row)
{
    auto xml = std::make_unique<juce::XmlElement>(presetRootTag);
    xml->setAttribute("formatVersion", "2");
    xml->setAttribute("id", juce::String::fromUTF8(row.id));
    xml->setAttribute("name", juce::String::fromUTF8(row.name));
    xml->setAttribute("category", juce::String::fromUTF8(row.category));
    xml->setAttribute("description", juce::String::fromUTF8(row.description));

    // Globals not written here get their defaults in applyPresetXml: input gain 0, gain scale 100,
    // the switches off.
    auto* global = xml->createNewChildElement("Global");
    global->setAttribute("outputGain", (double) row.outputGain);
    global->setAttribute("autoGain", flagText(row.autoGain));

    for (const auto& band : row.bands)
        xml->addChildElement(bandToXml(band).release());
    return xml;
}

BandSettings readBand(const juce::XmlElement& element, bool& ok)
{
    BandSettings band;
    band.used = true;
    ok = false;

    // An absent type means Bell, but a type that is present and unknown rejects the band. The ids
    // that bandToXml writes are tried first, then the display names.
    const auto typeText = element.getStringAttribute(bandField::type.xmlName, "Bell");
    int type = findIgnoringCase(bandTypeIds(), typeText);
    if (type < 0)
        type = findIgnoringCase(bandTypeNames(), typeText);
    if (type < 0)
        return band;
    // Set before the loop, which skips the shape field and needs the type to choose the default
    // for Q.
    band.type = type;

    // Missing values keep the defaults, except that a cut's Q defaults to 0.7071.
    const bool cut = type == lowCut || type == highCut;
    forEachBandField([&](const auto& field, std::size_t) {
        // Until it is overwritten the member holds its BandSettings default, so it serves as its
        // own fallback below.
        auto& member = band.*field.member;
        using T = std::remove_reference_t<decltype(member)>;
        const char* name = field.xmlName;
        if (name == nullptr || field.kind == BandFieldKind::shape)
            return;
        if constexpr (std::is_same_v<T, bool>)
        {
            member = element.getBoolAttribute(name, member);
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            // A slope that is present goes through the table even if it is not a number. An absent
            // placement looks up the name of its default and comes back unchanged; an unknown one
            // gives -1, which jmax raises to 0, the first placement.
            if (field.kind == BandFieldKind::slope)
                member = element.hasAttribute(name) ? slopeFromText(element.getStringAttribute(name)) : member;
            else
                member = juce::jmax(0, findIgnoringCase(placementNames(),
                                                        element.getStringAttribute(name, placementNames()[member])));
        }
        else
        {
            const double fallback = field.member == &BandSettings::q && cut ? 0.7071 : (double) member;
            member = readNumber(element, name, fallback, field.minimum, field.maximum);
        }
    });

    ok = true;
    return band;
}

std::vector<BandSettings> readBands(const juce::XmlElement& preset)
{
    std::vector<BandSettings> bands;
    for (auto* child : preset.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase("Band"))
            continue;
        bool ok = false;
        const auto band = readBand(*child, ok);
        if (! ok)
            continue;
        bands.push_back(band);
        // Rejected elements are not counted, so a bad band does not take the place of a good one
        // further on.
        if ((int) bands.size() == numBands)
            break;
    }
    return bands;
}

std::optional<BandSettings> bandFromXml(const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase("Band"))
        return std::nullopt;
    bool ok = false;
    const auto band = readBand(element, ok);
    if (! ok)
        return std::nullopt;
    return band;
}

bool isPresetDocument(const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase(presetRootTag);
}

bool applyPresetXml(juce::AudioProcessorValueTreeState& state, const juce::XmlElement& preset, juce::String* error)
{
    if (! isPresetDocument(preset))
    {
        if (error != nullptr)
            *error = i18n::tr("Not a DORVEN preset");
        return false;
    }

    // Bands with an unknown shape are already missing here; that is not an error, and the rest of
    // the preset still applies.
    const auto bands = readBands(preset);

    // These defaults are written even when there is no Global element, so globals of the previous
    // sound do not carry over. If there are several Global elements, the first one counts.
    float inputGain = 0.0f, outputGain = 0.0f, gainScale = 100.0f;
    bool autoGain = false, invert = false, gainQ = false;
    if (auto* global = firstChildIgnoringCase(preset, "Global"))
    {
        inputGain = readNumber(*global, "inputGain", 0.0, -24.0, 24.0);
        outputGain = readNumber(*global, "outputGain", 0.0, -24.0, 24.0);
        gainScale = readNumber(*global, "gainScale", 100.0, 0.0, 200.0);
        autoGain = global->getBoolAttribute("autoGain", false);
        invert = global->getBoolAttribute("phaseInvert", false);
        gainQ = global->getBoolAttribute("gainQ", false);
    }

    setParameterValue(state, "inputGain", inputGain);
    setParameterValue(state, "outputGain", outputGain);
    setParameterValue(state, "gainScale", gainScale);
    setParameterValue(state, "autoGain", autoGain ? 1.0f : 0.0f);
    setParameterValue(state, "invert", invert ? 1.0f : 0.0f);
    setParameterValue(state, "gainQ", gainQ ? 1.0f : 0.0f);

    // Bands past the end of the list are written with default settings, or the old ones would
    // stay: a document with 3 bands resets bands 4 to 24.
    for (int band = 0; band < numBands; ++band)
        writeBandSettings(state, band, band < (int) bands.size() ? bands[(size_t) band] : BandSettings());
    return true;
}
} // namespace dorven
