#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// The positions of 6, 12, 18, 24, 36, 48, 72 and 96 dB/oct in today's thirteen-step slope list,
// indexed by the old eight-step list.
constexpr int oldSlopeToIndex[8] = { 1, 3, 5, 6, 8, 9, 10, 11 };
} // namespace

void DorvenAudioProcessor::migrateParameterState(juce::XmlElement& parameters)
{
    if (! (parameters.hasAttribute("slopeTable") && parameters.getStringAttribute("slopeTable").getIntValue() >= 2))
    {
        for (auto* child : parameters.getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase("PARAM") || ! child->getStringAttribute("id").endsWith("_slope"))
                continue;
            double value = child->getDoubleAttribute("value", 0.0);
            if (! std::isfinite(value))
                value = 0.0;
            const int index = juce::jlimit(0, 7, juce::roundToInt(juce::jlimit(-1000.0, 1000.0, value)));
            child->setAttribute("value", juce::String(oldSlopeToIndex[index]));
        }
        parameters.setAttribute("slopeTable", "2");
    }

    for (auto* child : parameters.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("PARAM") && child->getStringAttribute("id") == "analog")
            return;
    auto* analog = parameters.createNewChildElement("PARAM");
    analog->setAttribute("id", "analog");
    analog->setAttribute("value", "0");
}

void DorvenAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement root("DORVENState");
    root.setAttribute("version", 1);

    uiState.setProperty("presetName", presetLibrary.currentName, nullptr);
    uiState.setProperty("presetId", presetLibrary.currentId, nullptr);
    uiState.setProperty("presetClean", presetLibrary.getCleanValuesBase64(), nullptr);

    if (auto parameters = apvts.copyState().createXml())
    {
        parameters->setAttribute("slopeTable", 2);
        root.addChildElement(parameters.release());
    }
    if (auto ui = uiState.createXml())
        root.addChildElement(ui.release());

    copyXmlToBinary(root, destData);
}

void DorvenAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // JUCE's reader: magic "VC2!", a signed length above 0 (cut to the bytes present), then XML.
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr)
        return;

    const bool stateRoot = xml->getTagName().equalsIgnoreCase("DORVENState");
    const auto* savedUi = stateRoot ? firstChildIgnoringCase(*xml, "UI") : nullptr;

    // The stand-alone wrapper's restore at start-up (before the first prepareToPlay) brings back
    // only the window size and scale; a restore the user asks for later restores everything.
    if (wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! restoredOnce
        && ! preparedOnce.load(std::memory_order_relaxed))
    {
        restoredOnce = true;
        if (savedUi != nullptr)
            for (const char* key : { "editorWidth", "editorHeight", "uiScale" })
                if (savedUi->hasAttribute(key))
                    uiState.setProperty(key, savedUi->getStringAttribute(key), nullptr);
        return;
    }
    restoredOnce = true;

    const juce::String parametersType = apvts.state.getType().toString();
    const juce::XmlElement* savedParameters = nullptr;
    if (stateRoot)
    {
        savedParameters = firstChildIgnoringCase(*xml, parametersType);
        if (savedUi != nullptr)
        {
            const auto tree = juce::ValueTree::fromXml(*savedUi);
            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                const auto name = tree.getPropertyName(i);
                uiState.setProperty(name, tree.getProperty(name), nullptr);
            }
        }
    }
    else if (xml->getTagName().equalsIgnoreCase(parametersType))
    {
        savedParameters = xml.get();
    }

    if (savedParameters != nullptr)
    {
        juce::XmlElement parameters(*savedParameters);
        migrateParameterState(parameters);

        // JUCE's parameter tree only recognises its exact type names.
        parameters.setTagName(parametersType);
        for (auto* child : parameters.getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase("PARAM"))
                continue;
            child->setTagName("PARAM");
            auto* parameter = apvts.getParameter(child->getStringAttribute("id"));
            if (parameter == nullptr || ! child->hasAttribute("value"))
                continue;
            // A value that is not finite is unreadable: the parameter takes its default. A number
            // outside the range is limited to it, so no range function ever sees it.
            const double stored = child->getDoubleAttribute("value");
            const auto& range = parameter->getNormalisableRange();
            if (! std::isfinite((float) stored))
                child->setAttribute("value", (double) parameter->convertFrom0to1(parameter->getDefaultValue()));
            else if (stored < range.start || stored > range.end)
                child->setAttribute("value", juce::jlimit((double) range.start, (double) range.end, stored));
        }

        apvts.replaceState(juce::ValueTree::fromXml(parameters));

        for (auto* parameter : getParameters())
            if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
                parameter->setValueNotifyingHost(parameter->getValue() >= 0.5f ? 1.0f : 0.0f);
    }

    // A state that carries no preset identity keeps the current preset (name, id and clean
    // snapshot), never one left over in the "UI" tree from an earlier save.
    const bool hasName = savedUi != nullptr && savedUi->hasAttribute("presetName");
    const bool hasId = savedUi != nullptr && savedUi->hasAttribute("presetId");
    const bool hasClean = savedUi != nullptr && savedUi->hasAttribute("presetClean");
    if (hasName || hasId || hasClean)
    {
        const auto name = hasName ? uiState.getProperty("presetName").toString() : presetLibrary.currentName;
        const auto id = hasId ? presetLibrary.sanitiseStoredId(uiState.getProperty("presetId").toString())
                              : presetLibrary.currentId;
        presetLibrary.setCurrent(id, name);
        presetLibrary.restoreCleanValues(hasClean ? uiState.getProperty("presetClean").toString() : juce::String());
    }
    uiState.setProperty("presetName", presetLibrary.currentName, nullptr);
    uiState.setProperty("presetId", presetLibrary.currentId, nullptr);
    uiState.setProperty("presetClean", presetLibrary.getCleanValuesBase64(), nullptr);

    levelMatch.store((bool) uiState.getProperty("levelMatch", false), std::memory_order_relaxed);

    double solo = uiState.getProperty("soloLevel", 0.0);
    if (! std::isfinite(solo))
        solo = 0.0;
    engine.soloLevel.exchange(juce::jlimit(-24.0f, 24.0f, (float) solo));

    stateManager.reset();
}
