// The preset library's favourites: the list in memory with a set for look-ups, and its file.
#include "state/PresetLibrary.h"

#include "state/CheckedFile.h"
#include "state/Favourites.h"
#include "state/Translations.h"

namespace dorven
{
juce::File PresetLibrary::getFavoritesFile() const
{
    // With the preset folder at "DORVEN/Presets" this gives "DORVEN/Favorites.xml".
    return presetFolder.getParentDirectory().getChildFile("Favorites.xml");
}

void PresetLibrary::loadFavorites()
{
    const auto file = getFavoritesFile();
    removeStaleTemporaryFiles(file.getParentDirectory(), false);
    favorites = readFavouritesFile(file);
    // Emptied first, so that ids no longer in the file stop counting as favourites after a reload.
    favoriteSet.clear();
    for (const auto& id : favorites)
        favoriteSet.insert(id);
}

bool PresetLibrary::saveFavorites(juce::String* error)
{
    const auto file = getFavoritesFile();
    if (writeFavouritesFile(file, favorites))
        return true;
    if (error != nullptr)
        *error = i18n::trFormat("Could not save the favorites to {file}. They are kept until DORVEN closes.",
                                { { "file", file.getFullPathName() } });
    return false;
}

void PresetLibrary::addFavorite(const juce::String& id)
{
    // The set decides: an id already in it leaves the list alone and keeps its place there.
    if (favoriteSet.insert(id).second)
        favorites.add(id);
}

void PresetLibrary::removeFavorite(const juce::String& id)
{
    // The linear search of the list runs only for an id the set held.
    if (favoriteSet.erase(id) > 0)
        favorites.removeString(id);
}

bool PresetLibrary::setFavorite(const PresetEntry& entry, bool on, juce::String* error)
{
    // The default entry, which getEntry gives for an index out of range, has an empty id and ends
    // here.
    if (entry.id.isEmpty() || on == isFavorite(entry.id))
        return true;
    if (on)
        addFavorite(entry.id);
    else
        removeFavorite(entry.id);
    // The change is not undone when the write fails; the next successful save includes it.
    return saveFavorites(error);
}
} // namespace dorven
