#include "state/Favourites.h"

#include "state/SettingsFile.h"

namespace dorven
{
std::unique_ptr<juce::XmlElement> favouritesToXml(const juce::StringArray& ids)
{
    auto xml = std::make_unique<juce::XmlElement>("DORVENFavorites");
    xml->setAttribute("formatVersion", "1");
    for (const auto& id : ids)
        xml->createNewChildElement("Preset")->setAttribute("id", id);
    return xml;
}

juce::StringArray favouritesFromXml(const juce::XmlElement& document)
{
    juce::StringArray ids;
    if (! document.getTagName().equalsIgnoreCase("DORVENFavorites"))
        return ids;
    for (auto* child : document.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("Preset"))
            ids.addIfNotAlreadyThere(child->getStringAttribute("id"), false);
    for (int i = ids.size(); --i >= 0;)
        if (ids[i].trim().isEmpty())
            ids.remove(i);
    return ids;
}

juce::StringArray readFavouritesFile(const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    // Parsed from its text so that no external entity or DTD is resolved.
    if (auto xml = juce::parseXML(file.loadFileAsString()))
        return favouritesFromXml(*xml);
    return {};
}

bool writeFavouritesFile(const juce::File& file, const juce::StringArray& ids)
{
    file.getParentDirectory().createDirectory();
    return writeXmlFileSafely(*favouritesToXml(ids), file);
}
} // namespace dorven
