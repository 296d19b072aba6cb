#include "state/SettingsFile.h"

#include "state/SafeXml.h"

#include <cstdio>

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

void writeSetting(const juce::String& key, const juce::String& value)
{
    const auto file = getSettingsFile();
    juce::XmlElement element("DORVEN_SETTINGS");
    if (auto existing = parseFile(file))
        element = *existing;
    element.setAttribute(key, value);
    file.getParentDirectory().createDirectory();
    writeXmlFileSafely(element, file);
}

bool writeXmlFileSafely(const juce::XmlElement& xml, const juce::File& target)
{
    // A short hidden name of its own, so that it fits the file system whatever the target's length.
    const auto temp = target.getSiblingFile(".dorven-" + juce::String::toHexString(juce::Random().nextInt()) + ".tmp");
    {
        juce::FileOutputStream out(temp);
        if (! out.openedOk())
            return false;
        out.setPosition(0);
        out.truncate();
        xml.writeTo(out, juce::XmlElement::TextFormat());
        out.flush();
        if (out.getStatus().failed())
        {
            temp.deleteFile();
            return false;
        }
    }
    // POSIX rename replaces the target in one step: a reader sees the old file or the new one.
    if (std::rename(temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}
} // namespace dorven
