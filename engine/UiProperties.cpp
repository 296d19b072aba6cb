#include "engine/UiProperties.h"

#include <cmath>

namespace dorven::ui
{
const juce::Array<const Property*>& allProperties()
{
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
    if (!text.containsOnly("0123456789+-.eE"))
        return false;
    out = text.getDoubleValue();
    return std::isfinite(out);
}
} // namespace

bool getBool(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(property.key), v))
        return property.defaultValue >= 0.5;
    return v >= 0.5;
}

int getInt(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(property.key), v))
        v = property.defaultValue;
    return juce::roundToInt(juce::jlimit(property.minimum, property.maximum, v));
}

double getDouble(const juce::ValueTree& tree, const Property& property)
{
    double v = 0.0;
    if (!readNumber(tree.getProperty(property.key), v))
        v = property.defaultValue;
    return juce::jlimit(property.minimum, property.maximum, v);
}

juce::String getText(const juce::ValueTree& tree, const Property& property)
{
    return tree.getProperty(property.key).toString();
}

void setBool(juce::ValueTree& tree, const Property& property, bool value)
{
    tree.setProperty(property.key, value, nullptr);
}

void setInt(juce::ValueTree& tree, const Property& property, int value)
{
    tree.setProperty(property.key, juce::jlimit((int) property.minimum, (int) property.maximum, value), nullptr);
}

void setDouble(juce::ValueTree& tree, const Property& property, double value)
{
    if (!std::isfinite(value))
        value = property.defaultValue;
    tree.setProperty(property.key, juce::jlimit(property.minimum, property.maximum, value), nullptr);
}

void setText(juce::ValueTree& tree, const Property& property, const juce::String& value)
{
    tree.setProperty(property.key, value, nullptr);
}

void writeConstructionDefaults(juce::ValueTree& tree)
{
    for (const auto* p : allProperties())
    {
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
