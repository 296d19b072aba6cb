/*
 * Keeps a list of factory presets and of the preset files in the user's folder, and loads, saves,
 * renames, duplicates and removes them. refresh builds the list and its id index together; a list
 * index holds until the next refresh, while an id also outlasts it. Loading fetches a document,
 * applies it to the parameters and then calls setCurrent, which records the parameter values as
 * clean. isModified compares the live values with that record. Favourites and the current preset
 * are tracked by id, so a rename has to carry both over.
 */
#include "state/PresetLibrary.h"

#include "engine/BandSettings.h"
#include "engine/ParameterLayout.h"
#include "state/CheckedFile.h"
#include "state/Clipboard.h"
#include "state/FactoryPresets.h"
#include "state/PresetFormat.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"
#include "state/Translations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dorven
{
namespace
{
// Preset files are read as bytes from regular files only (a pipe or a device never blocks the
// reader) and parsed through the XML guard; juce::XmlDocument on a file would also resolve
// external entities and DTDs and could pull other local files into a preset's texts.
std::unique_ptr<juce::XmlElement> parsePresetFile(const juce::File& file)
{
    return parseXmlFileSafely(file);
}

// True when the path lies below the folder, by its text: no "." or ".." segment, and the folder's
// path followed by a separator as its start. Linear in the path's length.
bool isBelowFolder(const juce::File& file, const juce::File& folder)
{
    // The added separator keeps a sibling such as "Presets2" from counting as part of "Presets". A
    // path no longer than the prefix names no file below the folder. Links are not resolved here.
    const auto path = file.getFullPathName();
    const auto prefix = folder.getFullPathName() + "/";
    if (folder.getFullPathName().isEmpty() || ! path.startsWith(prefix) || path.length() == prefix.length())
        return false;
    return ! path.contains("/./") && ! path.contains("/../") && ! path.endsWith("/.") && ! path.endsWith("/..");
}

// A "user:" id's path below the preset folder in canonical form: relative, segments separated by
// single "/", none empty, "." or "..", no backslash, ending in a ".dvnpreset" file name. One pass.
bool isCanonicalPresetPath(const juce::String& relative)
{
    // JUCE takes a path starting with "/" or "~" as absolute, so getChildFile would leave the
    // preset folder for it.
    if (relative.isEmpty() || relative.startsWithChar('/') || relative.startsWithChar('~')
        || ! relative.endsWith(presetFileExtension))
        return false;
    auto p = relative.getCharPointer();
    int segmentLength = 0;
    bool segmentDots = true; // the segment so far holds only dots
    for (;;)
    {
        const auto c = p.getAndAdvance();
        // The ending zero closes the last segment as a slash closes the others, so both get the
        // same check. "a//b.dvnpreset" fails on the empty segment and "../b.dvnpreset" on the two
        // dots, while a segment of three dots is an ordinary name.
        if (c == 0 || c == '/')
        {
            if (segmentLength == 0 || (segmentDots && segmentLength <= 2))
                return false;
            if (c == 0)
                return true;
            segmentLength = 0;
            segmentDots = true;
            continue;
        }
        if (c == '\\')
            return false;
        ++segmentLength;
        segmentDots = segmentDots && c == '.';
    }
}

// The path with every link resolved, or empty when it does not exist.
juce::String realPath(const juce::File& file)
{
    // With a null buffer realpath allocates the result itself, so it is freed here once the text
    // has been copied.
    char* resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};
    const auto path = juce::String::fromUTF8(resolved);
    std::free(resolved);
    return path;
}

// The preset files in the folder and below it, each real file once under its own path: links are
// not followed, and a file reached through one (a link to a file, or a folder link that points
// up or out) is left out, so that nothing is listed twice and nothing outside the folder is. The
// folder itself may be reached through a link. Regular files only: a pipe, device or socket is
// never listed or opened.
juce::Array<juce::File> listPresetFiles(const juce::File& folder)
{
    juce::Array<juce::File> files;
    const auto realFolder = realPath(folder);
    if (realFolder.isEmpty())
        return files;
    for (const auto& found : juce::RangedDirectoryIterator(folder, true, juce::String("*") + presetFileExtension,
                                                           juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        const auto& file = found.getFile();
        // If the folder "/p" really is "/data/p", then "/p/a/x.dvnpreset" must resolve to
        // "/data/p/a/x.dvnpreset". A file reached through a link resolves to another path and is
        // skipped.
        if (isRegularFile(file) && realPath(file) == realFolder + "/" + file.getRelativePathFrom(folder))
            files.add(file);
    }
    return files;
}

// Callers that need just the result may pass null for the error.
void setError(juce::String* error, const juce::String& message)
{
    if (error != nullptr)
        *error = message;
}
} // namespace

juce::File getPresetFolder()
{
    return getUserDataFolder().getChildFile("Presets");
}

juce::File getDefaultPresetFile()
{
    // Lies beside the "Presets" folder, not in it, so the start-up default does not appear in the
    // list of user presets.
    return getPresetFolder().getParentDirectory().getChildFile(juce::String("Default") + presetFileExtension);
}

bool hasDefaultPreset()
{
    return getDefaultPresetFile().existsAsFile();
}

juce::StringArray presetFeatures(const juce::XmlElement& preset)
{
    // Works from the bands that would really load, so a Band element with an unknown shape does
    // not add to the count.
    const auto bands = readBands(preset);
    bool dynamicEq = false, midSide = false, leftRight = false, sidechain = false;
    for (const auto& band : bands)
    {
        // The dynamic flag counts only on a type with gain, and the sidechain only on such a
        // dynamic band. A band of another type with both flags set gives neither text.
        const bool dynamicGain = band.dynamic && isGainType(band.type);
        dynamicEq = dynamicEq || dynamicGain;
        sidechain = sidechain || (dynamicGain && band.sidechain);
        midSide = midSide || band.placement == placeMid || band.placement == placeSide;
        leftRight = leftRight || band.placement == placeLeft || band.placement == placeRight;
    }

    juce::StringArray features;
    features.add(bands.size() == 1 ? juce::String("1 band") : juce::String((int) bands.size()) + " bands");
    if (dynamicEq)
        features.add("Dynamic EQ");
    if (midSide)
        features.add("Mid/Side");
    if (leftRight)
        features.add("Left/Right");
    if (sidechain)
        features.add("Sidechain");
    return features;
}

bool moveFileToTrash(const juce::File& file)
{
    // A file that is already gone counts as moved, so removeUserPreset can still clean up after
    // it.
    if (! file.exists())
        return true;
#if JUCE_LINUX || JUCE_BSD
    // JUCE moves into ~/.Trash or ~/.local/share/Trash/files and fails when neither exists,
    // as in a fresh account: create the XDG trash folders first.
    const juce::File home("~");
    const auto trash = home.getChildFile(".local/share/Trash");
    // An existing ~/.Trash is where JUCE puts the file, and then neither the folders nor the info
    // entry below apply.
    const bool xdgTrash = ! home.getChildFile(".Trash").isDirectory();
    if (xdgTrash)
    {
        trash.getChildFile("files").createDirectory();
        trash.getChildFile("info").createDirectory();
    }
    // The name JUCE will give the file in the trash, so that its info entry can follow.
    const auto trashed = trash.getChildFile("files").getNonexistentChildFile(file.getFileNameWithoutExtension(),
                                                                            file.getFileExtension());
    const auto originalPath = file.getFullPathName();
    // The disk is asked as well as the return value, so a file still in place is reported as a
    // failure.
    if (! file.moveToTrash() || file.exists())
        return false;

    // An info entry lets the desktop's trash show the file and put it back.
    if (xdgTrash && trashed.existsAsFile())
    {
        // Each segment is escaped on its own so that the separators stay: "My Bass.dvnpreset"
        // becomes "My%20Bass.dvnpreset". The path's leading slash gives an empty first segment,
        // which puts the slash back when they are joined.
        juce::StringArray segments;
        segments.addTokens(originalPath, "/", {});
        for (auto& segment : segments)
            segment = juce::URL::addEscapeChars(segment, false);
        // The result is not checked: the file is in the trash by now, and a missing info entry
        // does not undo that.
        trash.getChildFile("info").getChildFile(trashed.getFileName() + ".trashinfo")
            .replaceWithText("[Trash Info]\nPath=" + segments.joinIntoString("/") + "\nDeletionDate="
                                 + juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S") + "\n",
                             false, false, "\n");
    }
    return true;
#else
    return file.moveToTrash() && ! file.exists();
#endif
}

// Reads the favourites but not the presets; the list is filled by refresh. The bypass parameter is
// looked up once here so that the comparisons below can leave it out.
PresetLibrary::PresetLibrary(juce::AudioProcessorValueTreeState& state)
    : apvts(state), presetFolder(getPresetFolder()), bypassParameter(state.getParameter("bypass")),
      parameterChanges(state)
{
    loadFavorites();
}

void PresetLibrary::refresh()
{
    refreshEntries();
    // emplace keeps an entry that is already there, so without this the old positions would
    // survive a rebuild.
    indexById.clear();
    for (int i = 0; i < entries.size(); ++i)
        indexById.emplace(entries.getReference(i).id, i);
}

void PresetLibrary::refreshEntries()
{
    entries.clearQuick();

    // Factory rows come first and in table order, so a factory preset's place in the list equals
    // its row number.
    const auto& rows = getFactoryPresets();
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        PresetEntry entry;
        entry.id = "factory:" + juce::String::fromUTF8(row.id);
        entry.name = juce::String::fromUTF8(row.name);
        entry.category = juce::String::fromUTF8(row.category);
        entry.description = juce::String::fromUTF8(row.description);
        // The row goes through its XML form so that factory and user presets get their features
        // from the same code.
        entry.features = presetFeatures(*factoryPresetXml(row));
        entry.formatVersion = 2;
        entry.isFactory = true;
        entry.valid = true;
        entry.factoryIndex = i;
        entries.add(entry);
    }

    // No folder yet is a normal state, not an error: the list then holds just the factory presets.
    if (! presetFolder.isDirectory())
        return;

    // Comes before the listing, so that files deleted here do not end up in the list.
    removeStaleTemporaryFiles(presetFolder, true);
    auto files = listPresetFiles(presetFolder);
    // The directory order is not defined, so the files are sorted by full path, which keeps the
    // files of a subfolder together. Paths that differ only in case compare equal, and their order
    // among themselves is not fixed.
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0;
    });

    for (const auto& file : files)
    {
        PresetEntry entry;
        entry.id = userIdForFile(file);
        // The file name stands in until the document supplies a name, and stays if it has none.
        entry.name = file.getFileNameWithoutExtension();
        entry.category = "User";
        entry.file = file;

        auto xml = parsePresetFile(file);
        if (xml != nullptr && isPresetDocument(*xml))
        {
            if (xml->hasAttribute("name"))
                entry.name = xml->getStringAttribute("name");
            // The texts come from a file that may hold anything, so each is cut to its limit
            // before it enters the list.
            entry.name = entry.name.substring(0, maxNameLength);
            entry.category = xml->getStringAttribute("category", "User").substring(0, maxCategoryLength);
            // The default passed above covers an absent attribute; this covers one that is present
            // but empty.
            if (entry.category.isEmpty())
                entry.category = "User";
            entry.description = xml->getStringAttribute("description").substring(0, maxDescriptionLength);
            // A document without a version counts as version 1. The value 0 is kept for files that
            // could not be read as presets.
            entry.formatVersion = xml->hasAttribute("formatVersion") ? xml->getIntAttribute("formatVersion") : 1;
            entry.features = presetFeatures(*xml);
            entry.valid = true;
        }
        else
        {
            // A damaged file stays in the list, marked as not valid, so that the user sees it and
            // can remove it.
            entry.name = entry.name.substring(0, maxNameLength);
            entry.valid = false;
            entry.formatVersion = 0;
            entry.description = i18n::tr("This file is damaged or is not a DORVEN preset.");
        }
        entries.add(entry);
    }
}

// Returns a copy, which stays usable after a refresh; an index out of range gives a default entry.
PresetEntry PresetLibrary::getEntry(int index) const
{
    if (index < 0 || index >= entries.size())
        return {};
    return entries.getReference(index);
}

int PresetLibrary::indexOfId(const juce::String& id) const
{
    const auto found = indexById.find(id);
    return id.isEmpty() || found == indexById.end() ? -1 : found->second;
}

// Parses a user preset's file again instead of relying on the list, so changes on disk since the
// last refresh are seen and a file deleted meanwhile fails here with an error.
std::unique_ptr<juce::XmlElement> PresetLibrary::getPresetXml(int index, juce::String* error) const
{
    if (index < 0 || index >= entries.size())
    {
        setError(error, i18n::tr("Preset index out of range"));
        return nullptr;
    }

    const auto& entry = entries.getReference(index);
    std::unique_ptr<juce::XmlElement> xml;
    if (entry.isFactory)
    {
        const auto& rows = getFactoryPresets();
        // A row number out of range leaves xml null and ends in the same error as an unreadable
        // file.
        if (entry.factoryIndex >= 0 && entry.factoryIndex < (int) rows.size())
            xml = factoryPresetXml(rows[(size_t) entry.factoryIndex]);
    }
    else
    {
        xml = parsePresetFile(entry.file);
    }

    if (xml == nullptr || ! isPresetDocument(*xml))
    {
        setError(error, i18n::trFormat("Could not read preset \"{name}\". The file is damaged or not a DORVEN preset.",
                                       { { "name", entry.name } }));
        return nullptr;
    }
    return xml;
}

std::unique_ptr<juce::XmlElement> PresetLibrary::createPresetXml(const juce::String& name,
                                                                 const juce::String& category,
                                                                 const juce::String& description) const
{
    return dorven::createPresetXml(apvts, name, category, description);
}

bool PresetLibrary::applyPresetXml(const juce::XmlElement& preset, juce::String* error)
{
    return dorven::applyPresetXml(apvts, preset, error);
}

bool PresetLibrary::load(int index, juce::String* error)
{
    auto xml = getPresetXml(index, error);
    // Whichever step fails has already filled in the error. On failure the current preset and its
    // clean values stay as they were.
    if (xml == nullptr || ! applyPresetXml(*xml, error))
        return false;
    const auto& entry = entries.getReference(index);
    setCurrent(entry.id, entry.name);
    return true;
}

bool PresetLibrary::loadFromFile(const juce::File& file, juce::String* error)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        setError(error, i18n::trFormat("Preset file not found: {file}", { { "file", file.getFullPathName() } }));
        return false;
    }

    auto xml = parsePresetFile(file);
    if (xml == nullptr)
    {
        setError(error, i18n::trFormat("Preset file is not valid XML: {file}", { { "file", file.getFileName() } }));
        return false;
    }

    if (! applyPresetXml(*xml, error))
        return false;

    const auto name = (xml->hasAttribute("name") ? xml->getStringAttribute("name") : file.getFileNameWithoutExtension())
                          .substring(0, maxNameLength);
    // A file outside the folder becomes current by name alone, with an empty id. Its relative path
    // would climb out with "..", a form that sanitiseStoredId refuses.
    setCurrent(isBelowFolder(file, presetFolder) ? userIdForFile(file) : juce::String(), name);
    return true;
}

// Call this after the parameters have their new values, because markClean records whatever they
// hold at that moment.
void PresetLibrary::setCurrent(const juce::String& id, const juce::String& name)
{
    currentId = id;
    currentName = name;
    markClean();
}

void PresetLibrary::markClean()
{
    cleanValues = getParameterValues();
    // Forgets the cached answer. Otherwise isModified could repeat the one from before the new
    // record if no parameter has moved since.
    modifiedCheckedAt.reset();
}

// Normalised values in the processor's parameter order, which is also the layout of cleanValues
// and of the stored text. Bypass is left out, so switching it does not make a preset look
// modified.
std::vector<float> PresetLibrary::getParameterValues() const
{
    std::vector<float> values;
    const auto& parameters = apvts.processor.getParameters();
    values.reserve((size_t) parameters.size());
    for (auto* parameter : parameters)
        if (parameter != bypassParameter)
            values.push_back(parameter->getValue());
    return values;
}

bool PresetLibrary::isModified() const
{
    // The count is taken before the values, so a value that moves meanwhile is compared next time.
    const auto changes = parameterChanges.count();
    // While the change count stands still the last answer holds and no values are read. An empty
    // modifiedCheckedAt equals no count, so the first call after a reset always compares.
    if (modifiedCheckedAt == changes)
        return modifiedAnswer;
    modifiedCheckedAt = changes;
    modifiedAnswer = differsFromClean();
    return modifiedAnswer;
}

bool PresetLibrary::differsFromClean() const
{
    // The values of getParameterValues, compared as they are read: nothing is allocated.
    size_t i = 0;
    for (auto* parameter : apvts.processor.getParameters())
    {
        if (parameter == bypassParameter)
            continue;
        // The size is tested first so that the index stays in range. The tolerance is on the 0 to
        // 1 scale: 0.5 against 0.500005 counts as equal, 0.5 against 0.5001 as changed.
        if (i >= cleanValues.size() || std::abs(parameter->getValue() - cleanValues[i]) > 1.0e-5f)
            return true;
        ++i;
    }
    // A record with more values than there are parameters also counts as a difference.
    return i != cleanValues.size();
}

void PresetLibrary::restoreCleanValues(const juce::String& text)
{
    const auto count = getParameterValues().size();
    juce::MemoryBlock block;
    // The size must match exactly: with 100 parameters compared, 400 bytes. A text stored with
    // another number of parameters would put values against the wrong ones, so it is refused.
    if (text.isNotEmpty() && block.fromBase64Encoding(text) && block.getSize() == count * sizeof(float))
    {
        std::vector<float> decoded(count);
        // Copied bytewise, since the block holds raw bytes and not float objects.
        std::memcpy(decoded.data(), block.getData(), block.getSize());
        // A value that is not finite would never compare as changed: the text is unreadable.
        if (std::all_of(decoded.begin(), decoded.end(), [](float v) { return std::isfinite(v); }))
        {
            cleanValues = std::move(decoded);
            modifiedCheckedAt.reset();
            return;
        }
    }
    // Without a usable text the present values become the clean ones, so the preset shows as
    // unmodified. The parameters should therefore be restored before this is called.
    markClean();
}

juce::String PresetLibrary::getCleanValuesBase64() const
{
    // This is JUCE's own Base64 form, with the size in front, which
    // MemoryBlock::fromBase64Encoding reads back; a standard decoder does not take it. The floats
    // are in the machine's byte order.
    return juce::MemoryBlock(cleanValues.data(), cleanValues.size() * sizeof(float)).toBase64Encoding();
}

juce::String PresetLibrary::sanitiseStoredId(const juce::String& id) const
{
    // The length is tested first, so an overlong id is not scanned any further.
    if (id.getNumBytesAsUTF8() > (size_t) maxIdLength)
        return {};
    // Other ids pass unchanged and are not looked up in the list, so the result may name a preset
    // that does not exist.
    if (! id.startsWith("user:"))
        return id;
    // Skips the five characters of "user:". "user:Bass/Deep.dvnpreset" is kept, while
    // "user:../Deep.dvnpreset" gives an empty id.
    return isCanonicalPresetPath(id.substring(5)) ? id : juce::String();
}

bool PresetLibrary::isStorableName(const juce::String& name)
{
    // Counted only up to the limit, so that a name of megabytes costs no more than a short one.
    auto p = name.getCharPointer();
    // The loop runs one time more than the limit, so that a name of exactly maxNameLength
    // characters still reaches its ending zero.
    for (int n = 0; n <= maxNameLength; ++n)
        if (p.getAndAdvance() == 0)
            return true;
    return false;
}

// Returns the trimmed name, or an empty string with the error set. Characters and UTF-8 bytes are
// limited separately: 62 characters of four bytes take 248 bytes, and the ten of the extension
// make 258, which is over the limit.
juce::String PresetLibrary::validateName(const juce::String& name, juce::String* error) const
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
    {
        setError(error, i18n::tr("Please enter a preset name."));
        return {};
    }
    // The file name ("<name>.dvnpreset") must also fit the file system's 255 bytes.
    if (trimmed.length() > maxNameLength
        || juce::File::createLegalFileName(trimmed).getNumBytesAsUTF8() + std::strlen(presetFileExtension) > maxFileNameBytes)
    {
        setError(error, i18n::trFormat("The name is too long (at most {n} characters).",
                                       { { "n", juce::String(maxNameLength) } }));
        return {};
    }
    if (juce::File::createLegalFileName(trimmed).trim().isEmpty())
    {
        setError(error, i18n::tr("The name contains only characters that cannot be used in a file name."));
        return {};
    }
    return trimmed;
}

// Different names can lead to the same file: "A:B" and "AB" both give "AB.dvnpreset". Checks for
// an existing preset must therefore compare files, not names. The file lies directly in the preset
// folder, not in a subfolder.
juce::File PresetLibrary::userPresetFile(const juce::String& name) const
{
    return presetFolder.getChildFile(juce::File::createLegalFileName(name.trim()) + presetFileExtension);
}

bool PresetLibrary::userPresetExists(const juce::String& name) const
{
    return userPresetFile(name).existsAsFile();
}

juce::String PresetLibrary::userIdForFile(const juce::File& file) const
{
    // Keeps the subfolders: "Bass/Deep.dvnpreset" below the preset folder becomes
    // "user:Bass/Deep.dvnpreset". Since the id is made from the path, moving or renaming the file
    // changes it.
    return "user:" + file.getRelativePathFrom(presetFolder).replaceCharacter('\\', '/');
}

// Writes the present parameter settings, creating the folder if needed. Whether the file already
// exists is not checked here; that is up to the caller.
bool PresetLibrary::writePresetFile(const juce::File& file, const juce::String& name, juce::String* error,
                                    const juce::String& category, const juce::String& description)
{
    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
    {
        setError(error, i18n::trFormat("Could not create folder {file}", { { "file", folder.getFullPathName() } }));
        return false;
    }
    auto xml = createPresetXml(name, category, description);
    if (! writeXmlFileSafely(*xml, file))
    {
        setError(error, i18n::trFormat("Could not write {file}", { { "file", file.getFullPathName() } }));
        return false;
    }
    return true;
}

bool PresetLibrary::saveUserPreset(const juce::String& name, const juce::String& category,
                                   const juce::String& description, juce::String* error)
{
    const auto validated = validateName(name, error);
    if (validated.isEmpty())
        return false;
    const auto file = userPresetFile(validated);
    // The texts are cut to the same limits that refreshEntries applies when it reads them, so the
    // list shows what was saved. An empty category becomes "User" in createPresetXml.
    if (! writePresetFile(file, validated, error, category.trim().substring(0, maxCategoryLength),
                          description.trim().substring(0, maxDescriptionLength)))
        return false;
    refresh();
    // The file now holds the present settings, so they are recorded as clean under the new id.
    setCurrent(userIdForFile(file), validated);
    return true;
}

bool PresetLibrary::saveAsDefault(juce::String* error)
{
    // Neither the list nor the current preset changes: the file lies outside the preset folder,
    // and the sound being edited keeps its own name.
    return writePresetFile(getDefaultPresetFile(), "Default", error, "User", {});
}

bool PresetLibrary::renameUserPreset(int index, const juce::String& newName, juce::String* error)
{
    if (index < 0 || index >= entries.size() || entries.getReference(index).isFactory)
    {
        setError(error, i18n::tr("Factory presets cannot be renamed. Duplicate it first."));
        return false;
    }
    const auto entry = entries.getReference(index);

    const auto validated = validateName(newName, error);
    if (validated.isEmpty())
        return false;

    // The document itself is renamed and written back, so the preset keeps its stored settings
    // even while the live parameters differ from them.
    auto xml = parsePresetFile(entry.file);
    if (xml == nullptr || ! isPresetDocument(*xml))
    {
        setError(error, i18n::tr("The preset file is damaged and cannot be renamed."));
        return false;
    }

    // Paths compare exactly: Linux file systems are case-sensitive, so "bass" and "Bass" are two
    // files and renaming one onto the other must never overwrite it.
    const auto newFile = entry.file.getSiblingFile(juce::File::createLegalFileName(validated) + presetFileExtension);
    // The path can stay the same while the name changes, as from "A:B" to "AB". Then the file is
    // rewritten in place and must not be deleted afterwards.
    const bool samePath = newFile.getFullPathName() == entry.file.getFullPathName();
    if (! samePath && newFile.exists())
    {
        setError(error, i18n::trFormat("A user preset called \"{name}\" already exists.", { { "name", validated } }));
        return false;
    }

    xml->setAttribute("name", validated);
    if (! writeXmlFileSafely(*xml, newFile))
    {
        setError(error, i18n::trFormat("Could not write {file}", { { "file", newFile.getFullPathName() } }));
        return false;
    }
    // The old file goes only once the new one is written, so a failed write loses nothing. If the
    // deletion fails, both files show up after the refresh.
    if (! samePath)
        entry.file.deleteFile();

    const auto newId = userIdForFile(newFile);
    // The favourites hold ids, and the id contains the path, so the mark would be lost if it were
    // not moved to the new id.
    if (newId != entry.id && isFavorite(entry.id))
    {
        removeFavorite(entry.id);
        addFavorite(newId);
        saveFavorites(error); // the rename stands; error tells that the favourites were not written
    }
    // Set directly and not through setCurrent, which would record unsaved changes as clean.
    if (currentId == entry.id)
    {
        currentId = newId;
        currentName = validated;
    }
    refresh();
    return true;
}

bool PresetLibrary::removeUserPreset(int index, juce::String* error)
{
    if (index < 0 || index >= entries.size() || entries.getReference(index).isFactory)
        return false;
    const auto entry = entries.getReference(index);

    const bool moved = moveFileToTrash(entry.file);
    if (moved)
    {
        if (isFavorite(entry.id))
        {
            removeFavorite(entry.id);
            saveFavorites(error); // the removal stands; error tells that the favourites were not written
        }
        // Just the id is cleared. The parameters, the current name and the clean values stay, so
        // the sound goes on as a preset without a file.
        if (currentId == entry.id)
            currentId.clear();
    }
    else
    {
        setError(error, i18n::tr("The preset could not be moved to the Trash."));
    }
    // Done after a failure too, so the list shows what is really on the disk.
    refresh();
    return moved;
}

int PresetLibrary::duplicate(int index, juce::String* error)
{
    // Copies the stored document and not the live parameters. This works for factory presets as
    // well, which makes it the way to an editable copy of one.
    auto xml = getPresetXml(index, error);
    if (xml == nullptr)
        return -1;

    // The same file-name helper picks the candidate and the file written, so an existing
    // preset is never overwritten.
    const auto base = entries.getReference(index).name.substring(0, 56);
    // The cut leaves room for the suffix: 56 characters and " Copy" make 61, and " Copy 99" makes
    // 64.
    auto candidate = base + " Copy";
    // The numbers start at 2: "Bass Copy", then "Bass Copy 2". A folder with the candidate's file
    // name also counts as taken.
    for (int n = 2; userPresetFile(candidate).exists(); ++n)
        candidate = base + " Copy " + juce::String(n);

    xml->setAttribute("name", candidate);
    xml->setAttribute("formatVersion", "2");
    // A factory document carries its id. The copy is identified by its path, so it must not claim
    // the original's id.
    xml->removeAttribute("id");

    const auto file = userPresetFile(candidate);
    if (! presetFolder.createDirectory() || ! writeXmlFileSafely(*xml, file))
    {
        setError(error, i18n::trFormat("Could not write {file}", { { "file", file.getFullPathName() } }));
        return -1;
    }
    refresh();
    // Looked up after the refresh because the new file is sorted in and can shift the others. The
    // result is -1 if the listing did not pick the file up.
    return indexOfId(userIdForFile(file));
}

void PresetLibrary::resetToInit()
{
    setParameterValue(apvts, "inputGain", 0.0f);
    setParameterValue(apvts, "outputGain", 0.0f);
    setParameterValue(apvts, "autoGain", 0.0f);
    setParameterValue(apvts, "gainScale", 100.0f);
    setParameterValue(apvts, "invert", 0.0f);
    // Presets do not store bypass, so loading one leaves it alone; this reset switches it off.
    setParameterValue(apvts, "bypass", 0.0f);
    for (int band = 0; band < numBands; ++band)
        writeBandSettings(apvts, band, BandSettings());
    // Comes last, so that the values just set become the clean ones.
    setCurrent("factory:init.flat", "Init");
}

juce::String PresetLibrary::copySettings() const
{
    // Takes the live settings under the current name, so changes that were not saved are included.
    return settingsClipboardText(*createPresetXml(currentName, "User", {}));
}

bool PresetLibrary::pasteSettings(const juce::String& text, juce::String* error)
{
    auto xml = parseSettingsClipboardText(text, error);
    if (xml == nullptr || ! applyPresetXml(*xml, error))
        return false;
    const auto name = xml->hasAttribute("name") ? xml->getStringAttribute("name") : juce::String("Pasted");
    // Pasted settings belong to no file, so the id is empty and just the name is kept, cut to the
    // limit because it comes from the clipboard.
    setCurrent({}, name.substring(0, maxNameLength));
    return true;
}
} // namespace dorven
