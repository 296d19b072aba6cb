#include "engine/PluginProcessor.h"

#include "engine/UiProperties.h"
#include "state/SafeXml.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ui = dorven::ui;

namespace
{
const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// JUCE's state block (magic "VC2!", a signed length above 0 cut to the bytes present, then the
// text up to its first 0 byte), parsed only when the text passes the XML guard.
std::unique_ptr<juce::XmlElement> xmlFromStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != 0x21324356)
        return nullptr;
    const int length = (int) juce::ByteOrder::littleEndianInt(bytes + 4);
    if (length <= 0)
        return nullptr;
    const auto* text = bytes + 8;
    const auto available = (size_t) juce::jmin(sizeInBytes - 8, length);
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, available));
    return dorven::parseXmlSafely(text, zero != nullptr ? (size_t) (zero - text) : available);
}

constexpr int maxUiProperties = 256;

// The saved parameter element reduced to what the parameter tree takes: its "slopeTable" and, for
// each of the processor's parameters, the "id" and "value" of the last PARAM child (tag in any
// case) of its id, in parameter order. One look-up per child, so that a block of junk elements is
// read once and left out: the tree, and every save and undo step that copies it, holds the
// parameters alone, as after construction.
juce::XmlElement knownParameters(const juce::XmlElement& saved, const juce::String& type,
                                 const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::unordered_map<juce::String, size_t> indexOf;
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[i]))
            indexOf.emplace(withId->paramID, (size_t) i);

    std::vector<const juce::XmlElement*> last((size_t) parameters.size(), nullptr);
    for (auto* child : saved.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("PARAM"))
            if (const auto found = indexOf.find(child->getStringAttribute("id")); found != indexOf.end())
                last[found->second] = child;

    juce::XmlElement known(type);
    if (saved.hasAttribute("slopeTable"))
        known.setAttribute("slopeTable", saved.getStringAttribute("slopeTable"));
    for (auto it = last.rbegin(); it != last.rend(); ++it)
    {
        if (*it == nullptr)
            continue;
        auto* parameter = new juce::XmlElement("PARAM");
        parameter->setAttribute("id", (*it)->getStringAttribute("id"));
        if ((*it)->hasAttribute("value"))
            parameter->setAttribute("value", (*it)->getStringAttribute("value"));
        known.prependChildElement(parameter);
    }
    return known;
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

    ui::setText(uiState, ui::presetName, presetLibrary.currentName);
    ui::setText(uiState, ui::presetId, presetLibrary.currentId);
    ui::setText(uiState, ui::presetClean, presetLibrary.getCleanValuesBase64());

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
    const auto xml = xmlFromStateBlock(data, sizeInBytes);
    if (xml == nullptr)
        return;

    const bool stateRoot = xml->getTagName().equalsIgnoreCase("DORVENState");
    const auto* savedUi = stateRoot ? firstChildIgnoringCase(*xml, ui::treeType) : nullptr;

    // The stand-alone wrapper's own restore at start-up brings back only the window size and
    // scale, whether or not the audio device started; a restore the user asks for once the
    // application runs restores everything.
    if (wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! restoredOnce && isStartingUp())
    {
        restoredOnce = true;
        if (savedUi != nullptr)
            for (const auto* property : { &ui::editorWidth, &ui::editorHeight, &ui::uiScale })
                if (savedUi->hasAttribute(property->key))
                    ui::setText(uiState, *property, savedUi->getStringAttribute(property->key)); // as saved
        return;
    }
    restoredOnce = true;

    const juce::String parametersType = apvts.state.getType().toString();
    const juce::XmlElement* savedParameters = nullptr;
    if (stateRoot)
    {
        savedParameters = firstChildIgnoringCase(*xml, parametersType);
        // Straight from the element's attributes (its children are never looked at), at most
        // maxUiProperties of them: a UI element holds about 25, and each store searches the tree.
        if (savedUi != nullptr)
        {
            juce::NamedValueSet saved;
            saved.setFromXmlAttributes(*savedUi);
            for (int i = 0; i < juce::jmin(saved.size(), maxUiProperties); ++i)
                uiState.setProperty(saved.getName(i), *saved.getVarPointerAt(i), nullptr);
        }
    }
    else if (xml->getTagName().equalsIgnoreCase(parametersType))
    {
        savedParameters = xml.get();
    }

    if (savedParameters != nullptr)
    {
        // A host may restore on a thread of its own: the whole restore is one edit.
        const struct WriteScope
        {
            dorven::EditWatch& watch;
            explicit WriteScope(dorven::EditWatch& w) : watch(w) { watch.beginWrite(); }
            ~WriteScope() { watch.endWrite(); }
        } writeScope(editWatch);
        // JUCE's parameter tree only recognises its exact type names.
        auto parameters = knownParameters(*savedParameters, parametersType, getParameters());
        migrateParameterState(parameters);

        for (auto* child : parameters.getChildIterator())
        {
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
    const auto saved = [savedUi](const ui::Property& property)
    { return savedUi != nullptr && savedUi->hasAttribute(property.key); };
    const bool hasName = saved(ui::presetName), hasId = saved(ui::presetId), hasClean = saved(ui::presetClean);
    if (hasName || hasId || hasClean)
    {
        const auto storedName = ui::getText(uiState, ui::presetName);
        const auto name = hasName && dorven::PresetLibrary::isStorableName(storedName) ? storedName
                                                                                      : presetLibrary.currentName;
        const auto id = hasId ? presetLibrary.sanitiseStoredId(ui::getText(uiState, ui::presetId))
                              : presetLibrary.currentId;
        presetLibrary.setCurrent(id, name);
        presetLibrary.restoreCleanValues(hasClean ? ui::getText(uiState, ui::presetClean) : juce::String());
    }
    ui::setText(uiState, ui::presetName, presetLibrary.currentName);
    ui::setText(uiState, ui::presetId, presetLibrary.currentId);
    ui::setText(uiState, ui::presetClean, presetLibrary.getCleanValuesBase64());

    levelMatch.store(ui::getBool(uiState, ui::levelMatch), std::memory_order_relaxed);

    // Missing, unreadable or non-finite: 0 dB; limited to -24 to 24 dB.
    engine.soloLevel.exchange((float) ui::getDouble(uiState, ui::soloLevel));

    stateManager.reset();
}
