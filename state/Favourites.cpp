#include "state/Favourites.h"

#include "state/PresetLibrary.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"

#include <unordered_set>

namespace dorven
{
std::unique_ptr<juce::XmlElement> favouritesToXml(const juce::StringArray& ids)
{
    auto xml = std::make_unique<juce::XmlElement>("DORVENFavorites");
    xml->setAttribute("formatVersion", "1");
    // Put in front from the last id back: appending walks the whole child list each time.
    for (int i = ids.size(); --i >= 0;)
    {
        auto* child = new juce::XmlElement("Preset");
        child->setAttribute("id", ids[i]);
        xml->prependChildElement(child);
    }
    return xml;
}

juce::StringArray favouritesFromXml(const juce::XmlElement& document)
{
    juce::StringArray ids;
    if (! document.getTagName().equalsIgnoreCase("DORVENFavorites"))
        return ids;
    // One pass with a set of the ids taken, so that a long list loads in linear time.
    std::unordered_set<juce::String> seen;
    for (auto* child : document.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase("Preset"))
            continue;
        const auto& id = child->getStringAttribute("id");
        if (id.getNumBytesAsUTF8() > (size_t) PresetLibrary::maxIdLength || id.trim().isEmpty())
            continue;
        if (seen.insert(id).second)
            ids.add(id);
    }
    return ids;
}

juce::StringArray readFavouritesFile(const juce::File& file)
{
    // Read as bytes from a regular file and parsed through the XML guard; no external entity or
    // DTD is resolved.
    if (auto xml = parseXmlFileSafely(file))
        return favouritesFromXml(*xml);
    return {};
}

bool writeFavouritesFile(const juce::File& file, const juce::StringArray& ids)
{
    file.getParentDirectory().createDirectory();
    return writeXmlFileSafely(*favouritesToXml(ids), file);
}
} // namespace dorven
