/*
 * Takes the preset library through its work on real files: listing, naming, saving, duplicating,
 * renaming, deleting, loading by path, and telling whether settings have changed. Tests mostly
 * write files directly, call refresh so that the list matches the disk, and look entries up by id,
 * because an index moves when files come or go. Factory rows come first in the list and user files
 * follow. The current preset, the clean snapshot and the favourites belong to the fixture's one
 * library, so they carry over from call to call within a test.
 */
#include "state/PresetLibrary.h"

#include "state/PresetFormat.h"

#include "StateTestHelpers.h"

#include <thread>

namespace dorven::test
{
namespace
{
class PresetLibraryTest : public ProcessorFixture
{
protected:
    // Gives -1 for a file that is not listed. getEntry answers that with an empty entry, so a
    // missing file shows up as a failed comparison. Ask again after a change to the list instead
    // of keeping the result.
    int userIndex(const juce::String& relativePath)
    {
        return library().indexOfId("user:" + relativePath);
    }

    // Writes past the library, so the file is not listed until the next refresh. The one bell band
    // gives the entry the feature "1 band" and gives a rename something to preserve.
    juce::File writePreset(const juce::String& relativePath, const juce::String& name)
    {
        return writeText(presetFile(relativePath), presetText(name, "<Band type=\"Bell\" gain=\"2\"/>"));
    }
};

TEST_F(PresetLibraryTest, WithoutAPresetFolderListsTheFactoryRowsAndCreatesNothing)
{
    library().refresh();
    EXPECT_EQ(library().getNumEntries(), factoryCount());
    // Reading the list must not create the folder; in a fresh account it appears when something is
    // saved.
    EXPECT_FALSE(getUserDataFolder().exists());
    const auto first = library().getEntry(0);
    EXPECT_EQ(first.id, "factory:init.flat");
    EXPECT_TRUE(first.isFactory);
    EXPECT_EQ(first.formatVersion, 2);
    // An index outside the list, on either side, gives an empty entry with factoryIndex -1.
    EXPECT_EQ(library().getEntry(-1).id, "");
    EXPECT_EQ(library().getEntry(100000).factoryIndex, -1);
}

// The files are written with b first, so the expected order cannot simply be the order of
// creation. Four files are written and three listed, because notes.txt has another extension.
TEST_F(PresetLibraryTest, UserFilesFollowTheFactoryRowsSortedByPathIgnoringCase)
{
    writePreset("b.dvnpreset", "b");
    writePreset("A.dvnpreset", "A");
    writePreset("a/c.dvnpreset", "c");
    writeText(presetFile("notes.txt"), "not a preset");
    library().refresh();

    const int n = factoryCount();
    ASSERT_EQ(library().getNumEntries(), n + 3);
    EXPECT_EQ(library().getEntry(n).id, "user:A.dvnpreset");
    EXPECT_EQ(library().getEntry(n + 1).id, "user:a/c.dvnpreset");
    EXPECT_EQ(library().getEntry(n + 2).id, "user:b.dvnpreset");
    EXPECT_EQ(library().getEntry(n + 1).features, juce::StringArray { "1 band" });
    EXPECT_FALSE(library().getEntry(n).isFactory);
}

TEST_F(PresetLibraryTest, FolderScanDoesNotFollowSymlinkCycles)
{
    writePreset("x.dvnpreset", "x");
    // The link points back at the folder that holds it. If the scan followed it, x would turn up
    // again as loop/x.dvnpreset, and so on without end.
    ASSERT_TRUE(getPresetFolder().createSymbolicLink(getPresetFolder().getChildFile("loop"), true));
    library().refresh();
    EXPECT_EQ(library().getNumEntries(), factoryCount() + 1);
}

TEST_F(PresetLibraryTest, ListedNamesAndDamagedFiles)
{
    // A listed name is cut at 64 characters, the same limit that validateName sets for new names.
    writePreset("long.dvnpreset", juce::String::repeatedString("n", 80));
    // An empty name attribute is kept as an empty name. A missing one is different:
    // noname.dvnpreset below takes its name from the file.
    writePreset("empty.dvnpreset", "");
    writeText(presetFile("broken.dvnpreset"), "this is <not xml");
    writeText(presetFile("noname.dvnpreset"), "<dorvenpreset/>");
    library().refresh();

    EXPECT_EQ(library().getEntry(userIndex("long.dvnpreset")).name.length(), 64);
    EXPECT_EQ(library().getEntry(userIndex("empty.dvnpreset")).name, "");
    const auto noName = library().getEntry(userIndex("noname.dvnpreset"));
    EXPECT_EQ(noName.name, "noname");
    // A document without a version counts as version 1, while 0 marks a file that could not be
    // read.
    EXPECT_EQ(noName.formatVersion, 1);
    EXPECT_EQ(noName.category, "User");
    EXPECT_EQ(noName.features, juce::StringArray { "0 bands" });

    // A damaged file keeps its place in the list, named after the file and marked invalid, so that
    // the user can see it. Loading it fails with a message.
    const int brokenIndex = userIndex("broken.dvnpreset");
    const auto broken = library().getEntry(brokenIndex);
    EXPECT_EQ(broken.name, "broken");
    EXPECT_FALSE(broken.valid);
    EXPECT_EQ(broken.formatVersion, 0);
    EXPECT_EQ(broken.description, "This file is damaged or is not a DORVEN preset.");

    juce::String error;
    EXPECT_FALSE(library().load(brokenIndex, &error));
    EXPECT_EQ(error, "Could not read preset \"broken\". The file is damaged or not a DORVEN preset.");
    EXPECT_FALSE(library().load(-3, &error));
    EXPECT_EQ(error, "Preset index out of range");
}

// A preset file naming an external DTD must not pull another local file into its texts.
TEST_F(PresetLibraryTest, PresetFilesNeverResolveExternalEntities)
{
    const auto dtd = writeText(getUserDataFolder().getChildFile("outside/evil.dtd"), "<!ENTITY secret \"LEAKED\">");
    const auto text = "<?xml version=\"1.0\"?>\n<!DOCTYPE DORVENPreset SYSTEM \"" + dtd.getFullPathName()
                    + "\">\n<DORVENPreset name=\"x&secret;\" description=\"&secret;\"/>";
    const auto file = writeText(presetFile("evil.dvnpreset"), text);

    // The attack is real: JUCE's document reader on the file would resolve it.
    auto resolved = juce::XmlDocument(file).getDocumentElement();
    // If the entity were not resolved here, the checks below would pass without showing anything,
    // so the test stops.
    ASSERT_NE(resolved, nullptr);
    ASSERT_EQ(resolved->getStringAttribute("name"), "xLEAKED");

    // The listing and the direct load both read the file, so both are tried.
    library().refresh();
    const auto entry = library().getEntry(userIndex("evil.dvnpreset"));
    EXPECT_FALSE(entry.name.contains("LEAKED"));
    EXPECT_FALSE(entry.description.contains("LEAKED"));
    // The result is ignored on purpose: the file may be accepted or refused, as long as the
    // foreign text does not reach the current name.
    library().loadFromFile(file, nullptr);
    EXPECT_FALSE(library().currentName.contains("LEAKED"));
}

TEST_F(PresetLibraryTest, ValidatesNames)
{
    struct Case
    {
        juce::String name, expected, error;
    };
    // Blanks at the ends are removed before the checks, so " / " is judged as "/". A slash is
    // allowed in a name as long as something remains for the file name: "a/b" passes and "/" alone
    // does not. 64 characters pass and 65 are refused.
    const std::vector<Case> cases {
        { "  Bass  ", "Bass", "" },
        { "a/b", "a/b", "" },
        { "", "", "Please enter a preset name." },
        { "   ", "", "Please enter a preset name." },
        { juce::String::repeatedString("x", 64), juce::String::repeatedString("x", 64), "" },
        { juce::String::repeatedString("x", 65), "", "The name is too long (at most 64 characters)." },
        { "???", "", "The name contains only characters that cannot be used in a file name." },
        { " / ", "", "The name contains only characters that cannot be used in a file name." },
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop, so a valid name is also shown to leave the message empty.
        juce::String error;
        EXPECT_EQ(library().validateName(c.name, &error), c.expected) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // Characters, not bytes.
    const auto cyrillic = juce::String::repeatedString(juce::String::fromUTF8("\xd0\x96"), 64);
    // 64 characters of two bytes each make 128 bytes in UTF-8, and the name still passes.
    EXPECT_EQ(library().validateName(cyrillic, nullptr), cyrillic);
}

TEST_F(PresetLibraryTest, SavesUserPresetsUnderTheirLegalFileName)
{
    set("b01_used", 1.0f);
    juce::String error;
    // Name, category and description are each trimmed before they are written, as the attributes
    // read back below show.
    ASSERT_TRUE(library().saveUserPreset("  Bass  ", " Bass ", "  Low end  ", &error)) << error;
    const auto file = presetFile("Bass.dvnpreset");
    ASSERT_TRUE(file.existsAsFile());
    // Saving makes the new preset the current one and its values the clean ones.
    EXPECT_EQ(library().currentId, "user:Bass.dvnpreset");
    EXPECT_EQ(library().currentName, "Bass");
    EXPECT_FALSE(library().isModified());

    const auto text = file.loadFileAsString();
    // The file starts with an XML declaration and uses CRLF line ends.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    auto xml = juce::parseXML(text);
    EXPECT_EQ(xml->getStringAttribute("name"), "Bass");
    EXPECT_EQ(xml->getStringAttribute("category"), "Bass");
    EXPECT_EQ(xml->getStringAttribute("description"), "Low end");

    // The slash is lost in the file name alone; the preset is still called "a/b". Names are
    // compared by the file they lead to, so "ab" and " a/b " below both count as existing.
    ASSERT_TRUE(library().saveUserPreset("a/b", "", "", &error));
    EXPECT_TRUE(presetFile("ab.dvnpreset").existsAsFile());
    EXPECT_EQ(library().currentName, "a/b");
    EXPECT_TRUE(library().userPresetExists("ab"));
    EXPECT_TRUE(library().userPresetExists(" a/b "));
    EXPECT_FALSE(library().saveUserPreset("", "", "", &error));
    EXPECT_EQ(error, "Please enter a preset name.");
}

TEST_F(PresetLibraryTest, DefaultPresetIsWrittenBesideThePresetFolderAndNeverListed)
{
    library().setCurrent("factory:init.flat", "Init");
    ASSERT_TRUE(library().saveAsDefault(nullptr));
    EXPECT_TRUE(hasDefaultPreset());
    // The default preset lies one level above the preset folder, out of reach of the scan, so the
    // list stays at the factory rows.
    EXPECT_EQ(getDefaultPresetFile().getParentDirectory(), getUserDataFolder());
    // Saving the default is not a normal save: the current preset stays what it was.
    EXPECT_EQ(library().currentName, "Init");
    library().refresh();
    EXPECT_EQ(library().getNumEntries(), factoryCount());
}

TEST_F(PresetLibraryTest, WriteFailuresReportTheFileAndKeepTheOldOne)
{
    // A regular file where the preset folder should be: the folder cannot be created.
    writeText(getPresetFolder(), "in the way");
    juce::String error;
    EXPECT_FALSE(library().saveUserPreset("Bass", "", "", &error));
    EXPECT_EQ(error, "Could not create folder " + getPresetFolder().getFullPathName());
    // Cleared away so that the folder can be created for the second case.
    getPresetFolder().deleteFile();

    // A folder where the file should be: the write fails, the folder survives.
    presetFile("Lead.dvnpreset").createDirectory();
    EXPECT_FALSE(library().saveUserPreset("Lead", "", "", &error));
    EXPECT_EQ(error, "Could not write " + presetFile("Lead.dvnpreset").getFullPathName());
    EXPECT_TRUE(presetFile("Lead.dvnpreset").isDirectory());
}

TEST_F(PresetLibraryTest, DuplicatesIntoTheNextFreeCopyName)
{
    writePreset("Vocal Air.dvnpreset", "Vocal Air");
    writePreset("long.dvnpreset", juce::String::repeatedString("L", 60));
    library().refresh();

    // Returns the index of the copy in the list as it is after the call, so no refresh is needed
    // here.
    const int first = library().duplicate(userIndex("Vocal Air.dvnpreset"), nullptr);
    ASSERT_GE(first, 0);
    EXPECT_EQ(library().getEntry(first).name, "Vocal Air Copy");
    const int second = library().duplicate(userIndex("Vocal Air.dvnpreset"), nullptr);
    EXPECT_EQ(library().getEntry(second).name, "Vocal Air Copy 2");
    EXPECT_EQ(library().getEntry(second).id, "user:Vocal Air Copy 2.dvnpreset");

    const int longCopy = library().duplicate(userIndex("long.dvnpreset"), nullptr);
    // The base name is cut to 56 characters, which leaves 8 of the 64 for the ending, enough for
    // one like " Copy 12". With " Copy" the name has 61.
    EXPECT_EQ(library().getEntry(longCopy).name, juce::String::repeatedString("L", 56) + " Copy");
    // Duplicating does not load the copy.
    EXPECT_EQ(library().currentName, "Init");

    juce::String error;
    EXPECT_EQ(library().duplicate(-1, &error), -1);
    EXPECT_EQ(error, "Preset index out of range");
}

TEST_F(PresetLibraryTest, DuplicatingAFactoryRowDropsItsId)
{
    library().refresh();
    const int index = library().duplicate(0, nullptr);
    ASSERT_GE(index, 0);
    // Read from the file itself, because the id attribute is what must be gone. The id belongs to
    // the factory row, and the copy is a user preset known by its path.
    auto xml = juce::parseXML(library().getEntry(index).file.loadFileAsString());
    EXPECT_FALSE(xml->hasAttribute("id"));
    EXPECT_EQ(xml->getStringAttribute("formatVersion"), "2");
    EXPECT_EQ(xml->getStringAttribute("name"), library().getEntry(0).name + " Copy");
    EXPECT_EQ(xml->getStringAttribute("category"), library().getEntry(0).category);
}

// The name tested for existence and the file written are the same, so nothing is overwritten,
// also for a name with a leading blank (which the file name loses).
TEST_F(PresetLibraryTest, DuplicateNeverOverwritesAnExistingFile)
{
    // The preset's name differs from its file name, and the copy is named after the preset: "
    // Vocal Copy", not "voc Copy".
    writeText(presetFile("voc.dvnpreset"), presetText(" Vocal"));
    // This name starts with a blank, so it is a different file from the "Vocal Copy.dvnpreset"
    // that the copy is written to.
    const auto keep = writeText(presetFile(" Vocal Copy.dvnpreset"), presetText("Keep me"));
    const auto keepText = keep.loadFileAsString();
    library().refresh();

    const int first = library().duplicate(userIndex("voc.dvnpreset"), nullptr);
    ASSERT_GE(first, 0);
    EXPECT_EQ(keep.loadFileAsString(), keepText);
    // The blank stays in the preset's name and is dropped from the file name.
    EXPECT_EQ(library().getEntry(first).name, " Vocal Copy");
    EXPECT_EQ(library().getEntry(first).file, presetFile("Vocal Copy.dvnpreset"));

    const auto firstText = presetFile("Vocal Copy.dvnpreset").loadFileAsString();
    // "Vocal Copy.dvnpreset" now exists, so the second copy has to move on to number 2 and leave
    // the first as it was.
    const int second = library().duplicate(userIndex("voc.dvnpreset"), nullptr);
    EXPECT_EQ(library().getEntry(second).name, " Vocal Copy 2");
    EXPECT_EQ(presetFile("Vocal Copy.dvnpreset").loadFileAsString(), firstText);
    EXPECT_EQ(keep.loadFileAsString(), keepText);
}

TEST_F(PresetLibraryTest, RenamesInPlaceAndRefusesExistingNames)
{
    writePreset("bass.dvnpreset", "bass");
    writePreset("Lead.dvnpreset", "Lead");
    writePreset("Sub/deep.dvnpreset", "deep");
    library().refresh();
    // Made a favourite and loaded, so that the rename has two references to the old id to carry
    // along.
    library().setFavorite(library().getEntry(userIndex("bass.dvnpreset")), true);
    library().load(userIndex("bass.dvnpreset"), nullptr);

    juce::String error;
    EXPECT_FALSE(library().renameUserPreset(userIndex("bass.dvnpreset"), "Lead", &error));
    EXPECT_EQ(error, "A user preset called \"Lead\" already exists.");
    EXPECT_FALSE(library().renameUserPreset(0, "Lead", &error));
    EXPECT_EQ(error, "Factory presets cannot be renamed. Duplicate it first.");

    // Only the letter case changes: one file remains, favourite and current id follow.
    ASSERT_TRUE(library().renameUserPreset(userIndex("bass.dvnpreset"), "Bass", &error)) << error;
    EXPECT_TRUE(presetFile("Bass.dvnpreset").existsAsFile());
    EXPECT_FALSE(presetFile("bass.dvnpreset").existsAsFile());
    EXPECT_EQ(library().currentId, "user:Bass.dvnpreset");
    EXPECT_EQ(library().currentName, "Bass");
    EXPECT_EQ(library().getFavorites(), juce::StringArray { "user:Bass.dvnpreset" });
    // The favourites file has to follow as well as the list in memory, or the old id would be back
    // at the next start.
    EXPECT_TRUE(juce::parseXML(library().getFavoritesFile().loadFileAsString())->getChildByName("Preset")
                    ->getStringAttribute("id") == "user:Bass.dvnpreset");

    // A preset in a subfolder stays there; everything else in the document is kept.
    ASSERT_TRUE(library().renameUserPreset(userIndex("Sub/deep.dvnpreset"), "Deeper", &error));
    const auto renamed = presetFile("Sub/Deeper.dvnpreset");
    ASSERT_TRUE(renamed.existsAsFile());
    auto xml = juce::parseXML(renamed.loadFileAsString());
    EXPECT_EQ(xml->getStringAttribute("name"), "Deeper");
    // The one child is the band from writePreset: a rename changes the name and leaves the
    // contents.
    EXPECT_EQ(xml->getNumChildElements(), 1);
}

// Linux file systems are case-sensitive: "bass" and "Bass" are two presets.
TEST_F(PresetLibraryTest, RenameNeverOverwritesAFileDifferingOnlyInCase)
{
    const auto lower = writePreset("bass.dvnpreset", "bass");
    const auto upper = writePreset("Bass.dvnpreset", "The other Bass");
    library().refresh();

    juce::String error;
    EXPECT_FALSE(library().renameUserPreset(userIndex("bass.dvnpreset"), "Bass", &error));
    EXPECT_EQ(error, "A user preset called \"Bass\" already exists.");
    EXPECT_TRUE(lower.existsAsFile());
    // Looks at the contents, since a file replaced by the renamed one would still exist under this
    // name.
    EXPECT_EQ(juce::parseXML(upper.loadFileAsString())->getStringAttribute("name"), "The other Bass");
}

TEST_F(PresetLibraryTest, RenameOfADamagedFileIsRefused)
{
    // Well-formed XML with a foreign root counts as damaged too. A rename writes the new name into
    // the document, so it needs one it can read.
    writeText(presetFile("bad.dvnpreset"), "<nope/>");
    library().refresh();
    juce::String error;
    EXPECT_FALSE(library().renameUserPreset(userIndex("bad.dvnpreset"), "Good", &error));
    EXPECT_EQ(error, "The preset file is damaged and cannot be renamed.");
    EXPECT_TRUE(presetFile("bad.dvnpreset").existsAsFile());
}

// In a fresh account there is no trash folder yet: deleting creates the XDG one.
TEST_F(PresetLibraryTest, DeletingMovesToTheTrashInAFreshAccount)
{
    const auto file = writePreset("gone.dvnpreset", "gone");
    library().refresh();
    // Loaded, made a favourite and then edited, so the checks can follow what a delete does to the
    // current id, the favourites and the settings.
    library().load(userIndex("gone.dvnpreset"), nullptr);
    library().setFavorite(library().getEntry(userIndex("gone.dvnpreset")), true);
    set("b01_gain", 5.0f);

    ASSERT_TRUE(library().removeUserPreset(userIndex("gone.dvnpreset")));
    EXPECT_FALSE(file.exists());
    // juce::File expands the leading ~ to the home folder.
    EXPECT_TRUE(juce::File("~/.local/share/Trash/files/gone.dvnpreset").existsAsFile());
    const auto info = juce::File("~/.local/share/Trash/info/gone.dvnpreset.trashinfo").loadFileAsString();
    // The Path entry is percent-encoded, which for the paths used here means blanks written as
    // %20.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + file.getFullPathName().replace(" ", "%20") + "\n")) << info;
    EXPECT_TRUE(info.contains("\nDeletionDate="));
    EXPECT_EQ(userIndex("gone.dvnpreset"), -1);
    EXPECT_TRUE(library().getFavorites().isEmpty());
    // The favourites file stays, with no entries left in it.
    EXPECT_EQ(juce::parseXML(library().getFavoritesFile().loadFileAsString())->getNumChildElements(), 0);
    // The settings stay, now belonging to no list entry.
    EXPECT_EQ(library().currentId, "");
    EXPECT_EQ(library().currentName, "gone");
    EXPECT_FLOAT_EQ(value("b01_gain"), 5.0f);

    // Factory rows cannot be deleted, and an index outside the list is refused in the same way.
    EXPECT_FALSE(library().removeUserPreset(0));
    EXPECT_FALSE(library().removeUserPreset(-1));
}

TEST_F(PresetLibraryTest, AFailedMoveKeepsTheFileAndSaysSo)
{
    const auto file = writePreset("stays.dvnpreset", "stays");
    // With a file in the way the trash folder cannot be created, so the move has to fail.
    writeText(juce::File("~/.local/share/Trash/files"), "a file where the trash folder belongs");
    library().refresh();

    juce::String error;
    EXPECT_FALSE(library().removeUserPreset(userIndex("stays.dvnpreset"), &error));
    EXPECT_EQ(error, "The preset could not be moved to the Trash.");
    EXPECT_TRUE(file.existsAsFile());
    // The entry stays in the list too. A failed delete must not hide a file that is still there.
    EXPECT_GE(userIndex("stays.dvnpreset"), 0);
}

TEST_F(PresetLibraryTest, LoadsFilesFromAnywhere)
{
    juce::String error;
    const auto missing = getUserDataFolder().getChildFile("nowhere.dvnpreset");
    EXPECT_FALSE(library().loadFromFile(missing, &error));
    EXPECT_EQ(error, "Preset file not found: " + missing.getFullPathName());
    // A default-constructed File, which has no path, is refused like a missing file.
    EXPECT_FALSE(library().loadFromFile(juce::File(), &error));

    const auto junk = writeText(getUserDataFolder().getChildFile("junk.dvnpreset"), "no xml here");
    EXPECT_FALSE(library().loadFromFile(junk, &error));
    // This message gives the bare file name, while the one for a missing file gives the full path.
    EXPECT_EQ(error, "Preset file is not valid XML: junk.dvnpreset");

    const auto other = writeText(getUserDataFolder().getChildFile("other.dvnpreset"), "<Something/>");
    EXPECT_FALSE(library().loadFromFile(other, &error));
    EXPECT_EQ(error, "Not a DORVEN preset");

    // No name attribute, so the preset is called after its file. It lies outside the preset
    // folder, so it gets no id.
    const auto outside = writeText(getUserDataFolder().getChildFile("Out There.dvnpreset"), "<DORVENPreset><Band/></DORVENPreset>");
    ASSERT_TRUE(library().loadFromFile(outside, &error));
    EXPECT_EQ(library().currentName, "Out There");
    EXPECT_EQ(library().currentId, "");
    EXPECT_TRUE(band(0).used);

    // A file inside the preset folder gets the id the list would give it, built from its path
    // below the folder. The test does not call refresh for this.
    const auto inside = writePreset("Deep/In.dvnpreset", "Inner");
    ASSERT_TRUE(library().loadFromFile(inside, &error));
    EXPECT_EQ(library().currentName, "Inner");
    EXPECT_EQ(library().currentId, "user:Deep/In.dvnpreset");
}

TEST_F(PresetLibraryTest, ModifiedIgnoresBypassAndTinyChanges)
{
    library().setCurrent("factory:init.flat", "Init");
    set("bypass", 1.0f);
    EXPECT_FALSE(library().isModified());
    auto* gain = processor->apvts.getParameter("b01_gain");
    // A step of 0.000005 in the normalised value lies within the tolerance of the comparison, so
    // rounding does not mark a preset as changed.
    gain->setValueNotifyingHost(gain->getValue() + 5.0e-6f);
    EXPECT_FALSE(library().isModified());
    set("mode", 1.0f);
    // The mode counts as a change, although loading a preset leaves it alone.
    EXPECT_TRUE(library().isModified());
}

// The answer is kept between parameter moves: each move, on any thread, and each new clean snapshot
// asks again.
TEST_F(PresetLibraryTest, ModifiedFollowsEveryMoveAndSnapshot)
{
    library().setCurrent("factory:init.flat", "Init");
    const auto init = library().getCleanValuesBase64();
    const float q = value("b04_q");
    EXPECT_FALSE(library().isModified());
    // Joined before the check, so the move is complete when isModified asks.
    std::thread([this] { set("b04_q", 3.0f); }).join();
    EXPECT_TRUE(library().isModified());
    // No parameter moves here or at the restore below. The answer has to change because the
    // snapshot does.
    library().markClean();
    EXPECT_FALSE(library().isModified());
    library().restoreCleanValues(init);
    EXPECT_TRUE(library().isModified());
    set("b04_q", q);
    // Going back to the old value makes the preset clean again: values are compared, not the fact
    // that something moved.
    EXPECT_FALSE(library().isModified());
}

TEST_F(PresetLibraryTest, CleanSnapshotTextThatDoesNotFitTakesThePresentValues)
{
    library().setCurrent("factory:init.flat", "Init");
    const auto cleanAtInit = library().getCleanValuesBase64();
    set("b02_freq", 250.0f);
    const auto present = library().getParameterValues();

    std::vector<float> withNaN = present;
    // One value that is not a number rejects the whole text, however good the others are.
    withNaN[3] = std::numeric_limits<float>::quiet_NaN();
    const auto nanText = juce::MemoryBlock(withNaN.data(), withNaN.size() * sizeof(float)).toBase64Encoding();
    // One float short: a snapshot has to hold a value for each parameter.
    const auto shortText = juce::MemoryBlock(present.data(), (present.size() - 1) * sizeof(float)).toBase64Encoding();

    for (const auto& text : { juce::String(), juce::String("garbage"), shortText, nanText })
    {
        library().restoreCleanValues(cleanAtInit);
        // Shows that the old snapshot is in place and differs from the present values. Otherwise a
        // bad text that was simply ignored would pass the check below.
        ASSERT_TRUE(library().isModified());
        library().restoreCleanValues(text);
        EXPECT_EQ(library().cleanValues, present) << text;
    }
    // A snapshot that fits comes back as exactly the same text.
    library().restoreCleanValues(cleanAtInit);
    EXPECT_EQ(library().getCleanValuesBase64(), cleanAtInit);
}

TEST_F(PresetLibraryTest, ResetToInitKeepsModeAndCharacter)
{
    set("bypass", 1.0f);
    set("mode", 2.0f);
    set("character", 2.0f);
    set("inputGain", 6.0f);
    set("gainScale", 40.0f);
    set("b07_used", 1.0f);
    set("b07_gain", 8.0f);
    // A user id to begin with, so that the change to the factory id below can be seen.
    library().setCurrent("user:x.dvnpreset", "x");

    library().resetToInit();
    // Bypass is switched off by a reset, while loading a preset leaves it as it is.
    EXPECT_EQ(value("bypass"), 0.0f);
    EXPECT_EQ(value("mode"), 2.0f);
    EXPECT_EQ(value("character"), 2.0f);
    EXPECT_EQ(value("inputGain"), 0.0f);
    EXPECT_FLOAT_EQ(value("gainScale"), 100.0f);
    // Slots count from 0 and parameter names from 1, so band(6) is b07.
    EXPECT_FALSE(band(6).used);
    EXPECT_EQ(band(6).gain, 0.0f);
    EXPECT_EQ(library().currentId, "factory:init.flat");
    EXPECT_EQ(library().currentName, "Init");
    EXPECT_FALSE(library().isModified());
}

TEST_F(PresetLibraryTest, StoredUserIdsMustNameAPresetFileInsideTheFolder)
{
    struct Case
    {
        const char* id;
        bool kept;
    };
    // Just the text of the id is judged: A.dvnpreset is kept although this test creates no such
    // file. A path with ".." is refused even where it would end inside the folder, as with
    // Sub/../A.dvnpreset. The extension has to match in case. Factory ids and the empty id pass
    // unchanged.
    const std::vector<Case> cases {
        { "user:A.dvnpreset", true },
        { "user:Sub/B.dvnpreset", true },
        { "factory:init.flat", true },
        { "", true },
        { "user:", false },
        { "user:../Settings.xml", false },
        { "user:../outside.dvnpreset", false },
        { "user:../../../../etc/x.dvnpreset", false },
        { "user:/etc/x.dvnpreset", false },
        { "user:Sub/../A.dvnpreset", false },
        { "user:A.txt", false },
        { "user:A.DVNPRESET", false },
    };
    // A refused id becomes the empty one, which stands for settings that belong to no list entry.
    for (const auto& c : cases)
        EXPECT_EQ(library().sanitiseStoredId(c.id), c.kept ? juce::String(c.id) : juce::String()) << c.id;
}

TEST(PresetFeatures, DescribeTheBands)
{
    struct Case
    {
        const char* bands;
        juce::StringArray expected;
    };
    // Bands with an unknown type are not counted. The dynamic and sidechain flags add nothing on a
    // notch, but give "Dynamic EQ" and "Sidechain" on a bell. One band on the left or right is
    // enough for "Left/Right". The features come in a fixed order, not in the order of the bands.
    const std::vector<Case> cases {
        { "", { "0 bands" } },
        { "<Band/>", { "1 band" } },
        { "<Band/><Band type=\"Nope\"/>", { "1 band" } },
        { "<Band dynamic=\"1\" type=\"Notch\" sidechain=\"1\"/><Band placement=\"Left\"/>", { "2 bands", "Left/Right" } },
        { "<Band dynamic=\"1\" sidechain=\"1\"/><Band placement=\"Side\"/><Band placement=\"Right\"/>",
          { "3 bands", "Dynamic EQ", "Mid/Side", "Left/Right", "Sidechain" } },
    };
    for (const auto& c : cases)
    {
        auto xml = juce::parseXML(juce::String("<DORVENPreset>") + c.bands + "</DORVENPreset>");
        EXPECT_EQ(presetFeatures(*xml), c.expected) << c.bands;
    }
}
} // namespace
} // namespace dorven::test
