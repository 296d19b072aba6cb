#include "state/Favourites.h"

#include "state/PresetLibrary.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

    // The readable ids in document order, each with a key of its hash, its UTF-8 in the document
    // and its place. The first of equal ids is kept; equal ids are found by sorting the keys, as
    // a hash set's scattered buckets made a long list take more than twice as long.
    struct Key
    {
        size_t hash;
        std::string_view text;
        size_t place;
        bool operator<(const Key& other) const
        {
            if (hash != other.hash)
                return hash < other.hash;
            return text != other.text ? text < other.text : place < other.place;
        }
    };
    std::vector<const juce::String*> found;
    std::vector<Key> keys;
    for (auto* child : document.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase("Preset"))
            continue;
        const auto& id = child->getStringAttribute("id");
        const std::string_view text(id.toRawUTF8(), id.getNumBytesAsUTF8());
        if (text.size() > (size_t) PresetLibrary::maxIdLength || ! id.containsNonWhitespaceChars())
            continue;
        keys.push_back({ std::hash<std::string_view> {}(text), text, found.size() });
        found.push_back(&id);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<bool> repeated(found.size(), false);
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].hash == keys[i - 1].hash && keys[i].text == keys[i - 1].text)
            repeated[keys[i].place] = true;

    ids.ensureStorageAllocated((int) found.size());
    for (size_t i = 0; i < found.size(); ++i)
        if (! repeated[i])
            ids.add(*found[i]);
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
