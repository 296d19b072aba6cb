#pragma once

#include <juce_core/juce_core.h>

namespace dorven
{
// The per-user "DORVEN" folder in the documents folder (holds Presets, Favorites.xml, Settings.xml).
juce::File getUserDataFolder();

// "Settings.xml" in the user's DORVEN folder.
juce::File getSettingsFile();

// The value of one key ("language", "skin"), or an empty string. Message thread.
juce::String readSetting(const juce::String& key);

// Stores one key, keeping everything else the file holds. False when the file could not be
// written (it then stays as it was). Message thread.
bool writeSetting(const juce::String& key, const juce::String& value);

// Writes XML through a temporary file that replaces the target only when it is complete on the
// disk (replaceFileWithBytes). JUCE's default header, line wrap 60, CR LF. Returns false when
// nothing was replaced.
bool writeXmlFileSafely(const juce::XmlElement& xml, const juce::File& target);
} // namespace dorven
