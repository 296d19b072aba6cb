/*
 * Reads and writes interface settings held in a ValueTree, using a fixed table of descriptors for
 * their keys, defaults and limits. A numeric read finds the cached identifier, parses whatever
 * type is stored, falls back to the default when that fails, and clamps integers and reals to
 * their range. Writes clamp numbers too, while texts pass through unchanged in both directions.
 * Each write passes a null undo manager, so no setting change can be undone.
 */
#include "engine/UiProperties.h"

#include <cmath>
#include <utility>
#include <vector>

namespace dorven::ui
{
const juce::Array<const Property*>& allProperties()
{
    // A property has to be listed here to be found by key, get a cached identifier or have its
    // default written at construction.
    static const juce::Array<const Property*> list {
        &analyzerMode, &analyzerRes, &analyzerSpeed, &analyzerHold, &analyzerTilt, &analyzerRange,
        &analyzerFreeze, &analyzerSC, &displayRange, &editorWidth, &editorHeight, &presetName,
        &presetId, &presetClean, &levelMatch, &zoomLow, &zoomHigh, &piano, &soloLevel, &modules,
        &uiScale, &sidebar, &presetTab, &collisions
    };
    return list;
}

const Property* findProperty(const juce::String& key)
{
    for (const auto* p : allProperties())
        if (key == p->key)
            return p;
    return nullptr;
}

namespace
{
// The property's name as an identifier. Identifiers are made once: one made from a text is looked
// up in JUCE's string pool, under its lock, each time, and the interface reads these every tick.
juce::Identifier identifierOf(const Property& property)
{
    static const auto identifiers = [] {
        std::vector<std::pair<const Property*, juce::Identifier>> list;
        for (const auto* p : allProperties())
            list.emplace_back(p, juce::Identifier(p->key));
        return list;
    }();
    // Matched by address, so a copy of a listed property misses the cache and takes the slower
    // route below.
    for (const auto& [p, identifier] : identifiers)
        if (p == &property)
            return identifier;
    return juce::Identifier(property.key);
}

// A stored value as a finite number, or nothing. Saved states bring texts; "nan", "inf" and
// words that are not numbers are refused rather than read as 0.
bool readNumber(const juce::var& v, double& out)
{
    if (v.isVoid() || v.isUndefined())
        return false;
    if (v.isBool())
    {
        out = (bool) v ? 1.0 : 0.0;
        return true;
    }
    if (v.isInt() || v.isInt64() || v.isDouble())
    {
        // The result may already hold a non-finite number when this returns false, so callers
        // replace or ignore it.
        out = (double) v;
        return std::isfinite(out);
    }
    const auto text = v.toString().trim();
    if (text.isEmpty())
        return false;
    if (text.equalsIgnoreCase("true"))
    {
        out = 1.0;
        return true;
    }
    if (text.equalsIgnoreCase("false"))
    {
        out = 0.0;
        return true;
    }
    // Text such as "1e3" passes and reads as 1000, while "nan" stops here at its first letter. An
    // exponent can still overflow, hence the finite check afterwards.
    if (!text.containsOnly("0123456789+-.eE"))
        return false;
    out = text.getDoubleValue();
    return std::isfinite(out);
}
} // namespace

bool getBool(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(identifierOf(property)), v))
        return property.defaultValue >= 0.5;
    return v >= 0.5;
}

int getInt(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(identifierOf(property)), v))
        v = property.defaultValue;
    // Clamping comes before rounding, so a huge stored number cannot overflow the int: with limits
    // 0 to 10, 1e300 gives 10.
    return juce::roundToInt(juce::jlimit(property.minimum, property.maximum, v));
}

double getDouble(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(identifierOf(property)), v))
        v = property.defaultValue;
    return juce::jlimit(property.minimum, property.maximum, v);
}

juce::String getText(const juce::ValueTree& tree, const Property& property)
{
    // A missing property gives an empty string; the descriptor's default is not consulted.
    return tree.getProperty(identifierOf(property)).toString();
}

void setBool(juce::ValueTree& tree, const Property& property, bool value)
{
    tree.setProperty(identifierOf(property), value, nullptr);
}

void setInt(juce::ValueTree& tree, const Property& property, int value)
{
    tree.setProperty(identifierOf(property), juce::jlimit((int) property.minimum, (int) property.maximum, value), nullptr);
}

void setDouble(juce::ValueTree& tree, const Property& property, double value)
{
    // NaN compares false with both limits and would pass through the clamp into the tree.
    if (!std::isfinite(value))
        value = property.defaultValue;
    tree.setProperty(identifierOf(property), juce::jlimit(property.minimum, property.maximum, value), nullptr);
}

void setText(juce::ValueTree& tree, const Property& property, const juce::String& value)
{
    tree.setProperty(identifierOf(property), value, nullptr);
}

void writeConstructionDefaults(juce::ValueTree& tree)
{
    for (const auto* p : allProperties())
    {
        // Flagged properties are overwritten even if the tree already holds a value. Kinds other
        // than the three below write nothing.
        if (!p->writtenAtConstruction)
            continue;
        if (p->kind == Kind::boolean)
            tree.setProperty(p->key, p->defaultValue >= 0.5, nullptr);
        else if (p->kind == Kind::integer)
            tree.setProperty(p->key, (int) p->defaultValue, nullptr);
        else if (p->kind == Kind::real)
            tree.setProperty(p->key, p->defaultValue, nullptr);
    }
}
} // namespace dorven::ui
