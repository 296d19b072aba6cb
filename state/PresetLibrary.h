#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterChanges.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dorven
{
// One row of the preset list: a factory row or a user preset file.
struct PresetEntry
{
    juce::String id;           // "factory:<row id>" or "user:<path below the preset folder with />"
    juce::String name;         // at most 64 characters
    juce::String category;     // at most 64 characters; "User" for user files without one
    juce::String description;  // at most 300 characters
    juce::StringArray features; // presetFeatures of the preset
    int formatVersion = 0;     // 2 for factory rows; the file's attribute, 1 when absent, 0 when damaged
    bool isFactory = false;
    bool valid = true;         // false for a user file that is no preset
    juce::File file;           // the user preset file; empty for factory rows
    int factoryIndex = -1;     // row in the factory table; -1 for user presets
};

// The user preset folder: "DORVEN/Presets" in the user's documents folder.
juce::File getPresetFolder();
// "Default.dvnpreset" in the "DORVEN" folder (outside the preset folder, never listed).
juce::File getDefaultPresetFile();
// The default preset file exists as a file.
bool hasDefaultPreset();

// Feature texts of a preset document: "1 band" / "<n> bands", then "Dynamic EQ", "Mid/Side",
// "Left/Right", "Sidechain" where some band has them. Not translated. Any thread.
juce::StringArray presetFeatures(const juce::XmlElement& preset);

// Moves a file to the desktop's trash, creating the XDG trash folders first when no trash folder
// exists. True also when the file does not exist. Message thread.
bool moveFileToTrash(const juce::File& file);

// The processor's preset model: the list, the current preset and its clean snapshot, and every
// preset operation. Failures return false, -1 or null with a translated message in error
// (which may be null). Message thread only.
class PresetLibrary
{
public:
    static constexpr int maxNameLength = 64;
    static constexpr int maxCategoryLength = 64;
    static constexpr int maxDescriptionLength = 300;
    // Longest preset id accepted from a state or a file, in UTF-8 bytes: "user:" and a path no
    // longer than the system's 4096 bytes.
    static constexpr int maxIdLength = 4101;
    // Longest file name the file system takes, in UTF-8 bytes.
    static constexpr size_t maxFileNameBytes = 255;

    explicit PresetLibrary(juce::AudioProcessorValueTreeState& state);

    // Rebuilds the list: every factory row, then the user files sorted by path ignoring case.
    void refresh();
    // A copy of an entry, or the default entry when out of range.
    PresetEntry getEntry(int index) const;
    int getNumEntries() const { return entries.size(); }
    // Index of the entry with exactly this id; -1 for an empty or unknown id. Constant time.
    int indexOfId(const juce::String& id) const;
    // The entry's preset document, read afresh, or null.
    std::unique_ptr<juce::XmlElement> getPresetXml(int index, juce::String* error) const;
    // The present settings as a preset document.
    std::unique_ptr<juce::XmlElement> createPresetXml(const juce::String& name, const juce::String& category,
                                                      const juce::String& description) const;
    // Sets the globals and bands from a preset document with change gestures.
    bool applyPresetXml(const juce::XmlElement& preset, juce::String* error);
    // Loads a list entry and makes it current.
    bool load(int index, juce::String* error);
    // Loads a preset file from anywhere and makes it current (with a user id when inside the folder).
    bool loadFromFile(const juce::File& file, juce::String* error);

    // Sets the current id and name, then takes the clean snapshot.
    void setCurrent(const juce::String& id, const juce::String& name);
    // The clean snapshot becomes the present values.
    void markClean();
    // Normalised values of every parameter but "bypass", in parameter order.
    std::vector<float> getParameterValues() const;
    // The settings differ from the clean snapshot (by more than 1e-5 in some value).
    bool isModified() const;
    // The clean snapshot from its base64 text; the present values when it does not fit.
    void restoreCleanValues(const juce::String& text);
    // The clean snapshot as juce::MemoryBlock base64 text.
    juce::String getCleanValuesBase64() const;
    // A preset id read from a saved state: longer than maxIdLength, or a "user:" id that names no
    // ".dvnpreset" file inside the preset folder in canonical form, becomes empty; other ids are
    // kept. Linear in the id's length; the file need not exist.
    juce::String sanitiseStoredId(const juce::String& id) const;
    // A preset name read from a saved state is used only when it has at most maxNameLength characters.
    static bool isStorableName(const juce::String& name);

    // The trimmed name, or empty with a message: blank, longer than maxNameLength characters, or
    // with a file name longer than maxFileNameBytes.
    juce::String validateName(const juce::String& name, juce::String* error) const;
    // A user preset file of that name exists in the preset folder.
    bool userPresetExists(const juce::String& name) const;
    // The file a user preset of that name is written to in the preset folder.
    juce::File userPresetFile(const juce::String& name) const;
    // "user:" + the file's path relative to the preset folder with "/".
    juce::String userIdForFile(const juce::File& file) const;

    // Writes the present settings as a preset file, creating its folder.
    bool writePresetFile(const juce::File& file, const juce::String& name, juce::String* error,
                         const juce::String& category, const juce::String& description);
    // Writes (overwriting) a user preset, refreshes and makes it current.
    bool saveUserPreset(const juce::String& name, const juce::String& category, const juce::String& description,
                        juce::String* error);
    // Writes the start-up default preset; the current preset does not change.
    bool saveAsDefault(juce::String* error);
    // Renames a user preset file in its own folder, carrying favourite and current id along. When
    // the favourites cannot be written the result is still true, with saveFavorites' message.
    bool renameUserPreset(int index, const juce::String& newName, juce::String* error);
    // Moves a user preset file to the trash; on failure the file stays and error gets a message.
    // When the favourites cannot be written the result is still true, with saveFavorites' message.
    bool removeUserPreset(int index, juce::String* error = nullptr);
    // Copies a preset into the preset folder under the first free "<name> Copy[ n]"; its index or -1.
    int duplicate(int index, juce::String* error);
    // Globals and bands to the "Init" state; "Init" becomes current.
    void resetToInit();

    // Favourites ("Favorites.xml" next to the preset folder). Reading the folder also removes
    // the temporary files that interrupted writes left there.
    void loadFavorites();
    // Writes the list; false with a message when the file could not be written (the list in
    // memory keeps every change).
    bool saveFavorites(juce::String* error = nullptr);
    // Adds or removes the entry's id and writes the list (no write when nothing changes). Linear
    // in the number of favourites; false with a message as saveFavorites.
    bool setFavorite(const PresetEntry& entry, bool on, juce::String* error = nullptr);
    // Constant time.
    bool isFavorite(const juce::String& id) const { return favoriteSet.count(id) > 0; }
    // Favourite ids in the order they were added.
    const juce::StringArray& getFavorites() const { return favorites; }
    juce::File getFavoritesFile() const;

    // The present settings as clipboard text (no header), named after the current preset.
    juce::String copySettings() const;
    // Applies settings clipboard text; the pasted settings become current with an empty id.
    bool pasteSettings(const juce::String& text, juce::String* error);

    juce::AudioProcessorValueTreeState& apvts;
    juce::File presetFolder;                 // the user preset folder
    juce::Array<PresetEntry> entries;        // the list, rebuilt by refresh
    juce::String currentId;                  // empty when the settings belong to no list entry
    juce::String currentName { "Init" };
    std::vector<float> cleanValues;          // the clean snapshot (markClean, restoreCleanValues)

private:
    void refreshEntries();
    void addFavorite(const juce::String& id);
    void removeFavorite(const juce::String& id);
    bool differsFromClean() const;

    juce::StringArray favorites;                  // favourite ids in the order they were added
    std::unordered_set<juce::String> favoriteSet; // the same ids, for look-ups
    std::unordered_map<juce::String, int> indexById; // entries by id, rebuilt by refresh
    // Left out of the values; found once, as the interface asks isModified several times a second.
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    // isModified's last answer holds until a parameter moves or the clean snapshot is taken again.
    ParameterChanges parameterChanges;
    mutable std::optional<std::uint32_t> modifiedCheckedAt; // parameterChanges' count at that answer
    mutable bool modifiedAnswer = false;

    JUCE_DECLARE_NON_COPYABLE(PresetLibrary)
};
} // namespace dorven
