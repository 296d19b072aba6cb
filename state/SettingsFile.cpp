#include "state/SettingsFile.h"

#include "state/CheckedFile.h"
#include "state/SafeXml.h"

namespace dorven
{
namespace
{
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    // Read as bytes from a regular file and parsed through the XML guard, so that no external
    // entity or DTD is resolved and no pipe or damaged file blocks start-up.
    return parseXmlFileSafely(file);
}
} // namespace

juce::File getUserDataFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("DORVEN");
}

juce::File getSettingsFile()
{
    return getUserDataFolder().getChildFile("Settings.xml");
}

juce::String readSetting(const juce::String& key)
{
    if (auto xml = parseFile(getSettingsFile()))
        return xml->getStringAttribute(key);
    return {};
}

bool writeSetting(const juce::String& key, const juce::String& value)
{
    const auto file = getSettingsFile();
    juce::XmlElement element("DORVEN_SETTINGS");
    if (auto existing = parseFile(file))
        element = *existing;
    element.setAttribute(key, value);
    return file.getParentDirectory().createDirectory() && writeXmlFileSafely(element, file);
}

bool writeXmlFileSafely(const juce::XmlElement& xml, const juce::File& target)
{
    // The whole text first, so that the temporary file is written and checked in one piece.
    juce::MemoryOutputStream text;
    xml.writeTo(text, juce::XmlElement::TextFormat());
    return replaceFileWithBytes(target, text.getData(), text.getDataSize());
}
} // namespace dorven
