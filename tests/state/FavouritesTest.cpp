/*
 * Tests the favourites list and the copying and pasting of settings as text. The favourites tests
 * change the list through the library and then look at the XML file, or write the file and reload
 * it. The clipboard tests pass text from the copying side to the pasting side and check
 * parameters, current name and id. All but the last use the processor and library of the shared
 * fixture; the last handles a single band and needs neither.
 */
#include "state/Favourites.h"

#include "state/Clipboard.h"
#include "state/PresetFormat.h"

#include "StateTestHelpers.h"

namespace dorven::test
{
namespace
{
class FavouritesTest : public ProcessorFixture
{
protected:
    juce::File favouritesFile() { return library().getFavoritesFile(); }

    // An id is enough for marking a favourite, because the list stores ids and nothing else of the
    // entry.
    PresetEntry entryWithId(const juce::String& id)
    {
        PresetEntry entry;
        entry.id = id;
        return entry;
    }
};

TEST_F(FavouritesTest, FileRules)
{
    EXPECT_EQ(favouritesFile(), getUserDataFolder().getChildFile("Favorites.xml"));

    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };
    // Duplicates and empty or blank ids are dropped. Tag names match in any case, but attribute
    // names and the ids themselves do not, so X.dvnpreset and x.dvnpreset are two favourites. A
    // wrong root tag or unreadable text gives an empty list.
    const std::vector<Case> cases {
        { "<DORVENFavorites formatVersion=\"1\"><Preset id=\"a\"/><Preset id=\"a\"/><Preset id=\"\"/>"
          "<Preset id=\"   \"/><Preset/></DORVENFavorites>",
          { "a" } },
        { "<dorvenfavorites><PRESET id=\"user:X.dvnpreset\"/><preset id=\"user:x.dvnpreset\"/><Other id=\"b\"/></dorvenfavorites>",
          { "user:X.dvnpreset", "user:x.dvnpreset" } },
        { "<DORVENFavorites><Preset ID=\"c\" id=\"d\"/></DORVENFavorites>", { "d" } },
        { "<Favourites><Preset id=\"a\"/></Favourites>", {} },
        { "not xml at all", {} },
    };
    // Loading must replace the list, not add to it, or the ids of one case would show up in the
    // next.
    for (const auto& c : cases)
    {
        writeText(favouritesFile(), c.text);
        library().loadFavorites();
        EXPECT_EQ(library().getFavorites(), c.expected) << c.text;
    }

    favouritesFile().deleteFile();
    library().loadFavorites();
    EXPECT_TRUE(library().getFavorites().isEmpty());
}

// Deletes the file between calls to make writing visible: if it is back afterwards, the call wrote
// it.
TEST_F(FavouritesTest, MarkingWritesOnlyOnChange)
{
    const auto entry = entryWithId("factory:init.flat");
    library().setFavorite(entry, true);
    ASSERT_TRUE(favouritesFile().existsAsFile());
    EXPECT_TRUE(favouritesFile().loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // Already a favourite: no write.
    favouritesFile().deleteFile();
    library().setFavorite(entry, true);
    EXPECT_FALSE(favouritesFile().exists());

    // Removing the last favourite is a change, so the file is written again, with the root element
    // and no children.
    library().setFavorite(entry, false);
    auto xml = juce::parseXML(favouritesFile().loadFileAsString());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "DORVENFavorites");
    EXPECT_EQ(xml->getStringAttribute("formatVersion"), "1");
    EXPECT_EQ(xml->getNumChildElements(), 0);

    // An empty id is refused, which matches the rule for reading the file.
    library().setFavorite(entryWithId(""), true);
    EXPECT_TRUE(library().getFavorites().isEmpty());
}

TEST_F(FavouritesTest, ListKeepsTheOrderOfAddingAndSurvivesANewLibrary)
{
    library().setFavorite(entryWithId("user:b.dvnpreset"), true);
    library().setFavorite(entryWithId("factory:init.flat"), true);
    library().setFavorite(entryWithId("user:a.dvnpreset"), true);
    // A second library gets the list from the file as it is constructed. The comparison depends on
    // order, so sorting the ids on saving or loading would fail here.
    PresetLibrary other(processor->apvts);
    EXPECT_EQ(other.getFavorites(), (juce::StringArray { "user:b.dvnpreset", "factory:init.flat", "user:a.dvnpreset" }));
}

// The id contains the file name, so a file renamed outside the plug-in counts as a new preset.
// Refreshing neither moves the mark to the new id nor drops the old one.
TEST_F(FavouritesTest, AFavouriteRenamedOutsideStaysUnderItsOldId)
{
    writeText(presetFile("Old.dvnpreset"), presetText("Old"));
    library().refresh();
    library().setFavorite(library().getEntry(library().indexOfId("user:Old.dvnpreset")), true);
    presetFile("Old.dvnpreset").moveFileTo(presetFile("New.dvnpreset"));
    library().refresh();
    EXPECT_EQ(library().getFavorites(), juce::StringArray { "user:Old.dvnpreset" });
    EXPECT_FALSE(library().isFavorite(library().getEntry(library().indexOfId("user:New.dvnpreset")).id));
}

TEST_F(FavouritesTest, CopiedSettingsHaveNoHeaderAndCarryTheCurrentName)
{
    library().setCurrent("factory:x", "My Sound");
    set("b01_used", 1.0f);
    set("b01_gain", 4.5f);
    // The copied text has no XML declaration, unlike the favourites file, but it does keep the
    // line breaks. Copying must leave the current id alone.
    const auto text = library().copySettings();
    EXPECT_TRUE(text.startsWith("<DORVENPreset"));
    EXPECT_FALSE(text.contains("<?xml"));
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_TRUE(clipboardMayHoldSettings(text));
    auto xml = juce::parseXML(text);
    EXPECT_EQ(xml->getStringAttribute("name"), "My Sound");
    EXPECT_EQ(xml->getStringAttribute("category"), "User");
    EXPECT_FALSE(xml->hasAttribute("description"));
    EXPECT_EQ(library().currentId, "factory:x");
}

TEST_F(FavouritesTest, PastedSettingsBecomeCurrentWithoutAnId)
{
    // Copied from another instance.
    DorvenAudioProcessor other;
    setParameterValue(other.apvts, "b01_used", 1.0f);
    setParameterValue(other.apvts, "b01_freq", 640.0f);
    setParameterValue(other.apvts, "outputGain", -3.0f);
    other.presetLibrary.setCurrent("factory:y", "From There");
    const auto text = other.presetLibrary.copySettings();

    // Sets a different name and id first, so that the test can see the paste replace the name and
    // clear the id.
    library().setCurrent("factory:init.flat", "Init");
    juce::String error;
    ASSERT_TRUE(library().pasteSettings(text, &error)) << error;
    EXPECT_EQ(library().currentName, "From There");
    EXPECT_EQ(library().currentId, "");
    // The pasted state becomes the new reference for later changes, so it does not count as
    // modified.
    EXPECT_FALSE(library().isModified());
    EXPECT_NEAR(band(0).freq, 640.0f, 0.01f);
    EXPECT_FLOAT_EQ(value("outputGain"), -3.0f);

    struct Case
    {
        juce::String text, name;
    };
    // A missing name becomes "Pasted", and 70 characters are cut to 64. Leading spaces and the
    // case of the root tag do not matter, but the attribute must be spelled name in lower case.
    const std::vector<Case> named {
        { "<DORVENPreset><Band/></DORVENPreset>", "Pasted" },
        { "<DORVENPreset name=\"" + juce::String::repeatedString("n", 70) + "\"/>", juce::String::repeatedString("n", 64) },
        { "  <dorvenPRESET name=\"lower\"/>", "lower" },
        { "<DORVENPreset Name=\"wrong case\"/>", "Pasted" },
    };
    for (const auto& c : named)
    {
        ASSERT_TRUE(library().pasteSettings(c.text, nullptr)) << c.text;
        EXPECT_EQ(library().currentName, c.name);
    }
}

TEST_F(FavouritesTest, PasteRefusesOtherTextAndChangesNothing)
{
    set("b01_used", 1.0f);
    library().setCurrent("factory:z", "Keep");
    // A single band and a favourites document are valid XML but not settings, so they are refused
    // like plain or empty text. The parameters and the current name must survive the refusal.
    for (const char* text : { "hello", "", "<Band type=\"Bell\" gain=\"3\"/>", "<DORVENFavorites/>" })
    {
        juce::String error;
        EXPECT_FALSE(library().pasteSettings(text, &error)) << text;
        EXPECT_EQ(error, "The clipboard does not contain DORVEN settings");
        EXPECT_TRUE(band(0).used);
        EXPECT_EQ(library().currentName, "Keep");
    }
}

// An infinite or undefined number does not spoil the paste: the field falls back to its default,
// here 1000 Hz and 0 dB, and the band is still created.
TEST_F(FavouritesTest, PastedNumbersThatAreNotFiniteTakeTheirDefaults)
{
    ASSERT_TRUE(library().pasteSettings("<DORVENPreset><Global outputGain=\"inf\"/><Band freq=\"inf\" gain=\"nan\"/></DORVENPreset>", nullptr));
    EXPECT_FLOAT_EQ(value("outputGain"), 0.0f);
    EXPECT_NEAR(band(0).freq, 1000.0f, 0.01f);
    EXPECT_EQ(band(0).gain, 0.0f);
}

TEST(BandClipboard, CopiesOneLineAndPastesOnlyBands)
{
    BandSettings band;
    band.used = true;
    band.type = highCut;
    band.freq = 12000.0f;
    band.slope = 48;
    band.enabled = false;
    const auto text = bandClipboardText(band);
    EXPECT_TRUE(text.startsWith("<Band "));
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
    // The used flag is not part of the text, yet the pasted band must equal the original, so
    // pasting has to set it.
    EXPECT_FALSE(text.contains("used"));

    const auto pasted = bandFromClipboardText(text);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(*pasted, band);

    EXPECT_TRUE(bandFromClipboardText("\n  " + text).has_value());
    // Leading white space is accepted, but the tag must be exactly Band, in this case and with
    // nothing before it, and the type must be known. This is stricter than the settings text,
    // whose root tag matches in any case.
    for (const char* other : { "<band type=\"Bell\"/>", "<Band type=\"Wobble\"/>", "<Bandit type=\"Bell\"/>",
                               "x<Band type=\"Bell\"/>", "<DORVENPreset><Band/></DORVENPreset>" })
        EXPECT_FALSE(bandFromClipboardText(other).has_value()) << other;
}
} // namespace
} // namespace dorven::test
