#pragma once

#include <juce_core/juce_core.h>

namespace dorven
{
// The favourites document: root "DORVENFavorites" (formatVersion 1), one "Preset" child with an
// "id" per favourite, in list order.
std::unique_ptr<juce::XmlElement> favouritesToXml(const juce::StringArray& ids);

// The ids a favourites document holds: "Preset" children (tag ignoring case) in order, duplicates
// (exact comparison), blank ids and ids longer than PresetLibrary::maxIdLength dropped. Another
// root gives an empty list. Linear in the number of children.
juce::StringArray favouritesFromXml(const juce::XmlElement& document);

// Reads a favourites file (a regular file, through the XML guard); a missing, unreadable, refused
// or malformed file gives an empty list.
// Message thread.
juce::StringArray readFavouritesFile(const juce::File& file);

// Writes a favourites file through a temporary file, creating its folder. False when nothing was
// written. Message thread.
bool writeFavouritesFile(const juce::File& file, const juce::StringArray& ids);
} // namespace dorven
