// Saves onto a nearly full disk (a small tmpfs on the DORVEN folder): a file that does not fit
// fails with a message and leaves the file it would have replaced as it was, with no temporary
// file left behind.
#include "state/Favourites.h"
#include "state/PresetFormat.h"
#include "state/SafeXml.h"
#include "support/TestSupport.h"
#include "support/SmallDisk.h"

#include "StateTestHelpers.h"

#include <functional>
#include <string>

namespace dorven::test
{
namespace
{
class FullDiskTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        disk = std::make_unique<SmallDisk>(getUserDataFolder(), 512 * 1024);
        if (! disk->isMounted())
            GTEST_SKIP() << disk->whyNot().toStdString();
    }

    void TearDown() override
    {
        disk.reset();
        ProcessorFixture::TearDown();
    }

    // A file's size, digest and last characters, to compare and to show in a failure.
    static std::string bytesOf(const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        const auto text = block.toString();
        const auto digest = std::hash<std::string> {}(std::string(static_cast<const char*>(block.getData()), block.getSize()));
        return (juce::String(block.getSize()) + " bytes, " + juce::String::toHexString((juce::int64) digest) + ", ending \""
                + text.getLastCharacters(24).replace("\r\n", " ") + "\"")
            .toStdString();
    }

    // Every band used and dynamic: a preset of about 10 KB.
    void useEveryBand()
    {
        for (int band = 0; band < numBands; ++band)
        {
            auto settings = usedBand(band % 10, 30.0f + 700.0f * (float) band, -3.5f, 0.7f);
            settings.dynamic = true;
            writeBandSettings(processor->apvts, band, settings);
        }
    }

    // Our temporary files left in the DORVEN folder or the preset folder.
    static int temporaryFiles()
    {
        return getUserDataFolder().findChildFiles(juce::File::findFiles, true, ".dorven-*").size();
    }

    // Free sizes short of a file of this many bytes: nothing, one page, and one page short.
    static std::vector<size_t> sizesShortOf(size_t bytes)
    {
        const size_t pages = (bytes + 4095) / 4096;
        return { 0, 4096, (pages - 1) * 4096 };
    }

    std::unique_ptr<SmallDisk> disk;
};

TEST_F(FullDiskTest, PresetAndDefaultThatDoNotFitKeepTheOldFiles)
{
    juce::String error;
    ASSERT_TRUE(library().saveUserPreset("Song", "User", "", &error)) << error;
    ASSERT_TRUE(library().saveAsDefault(&error)) << error;
    const auto preset = presetFile("Song.dvnpreset");
    const auto oldPreset = bytesOf(preset), oldDefault = bytesOf(getDefaultPresetFile());

    useEveryBand();
    const auto needed = (size_t) library().createPresetXml("Song", "User", {})->toString().getNumBytesAsUTF8();
    ASSERT_GT(needed, 8192u);
    for (const auto free : sizesShortOf(needed))
    {
        ASSERT_TRUE(disk->leaveFree(free));
        error.clear();
        EXPECT_FALSE(library().saveUserPreset("Song", "User", "", &error)) << free << " bytes free";
        EXPECT_EQ(error, "Could not write " + preset.getFullPathName());
        EXPECT_EQ(bytesOf(preset), oldPreset) << free;
        error.clear();
        EXPECT_FALSE(library().saveAsDefault(&error)) << free;
        EXPECT_EQ(error, "Could not write " + getDefaultPresetFile().getFullPathName());
        EXPECT_EQ(bytesOf(getDefaultPresetFile()), oldDefault) << free;
        EXPECT_EQ(temporaryFiles(), 0) << free;
        disk->clearFiller();
    }

    ASSERT_TRUE(library().saveUserPreset("Song", "User", "", &error)) << error;
    EXPECT_EQ(readBands(*parseXmlFileSafely(preset)).size(), (size_t) numBands);
}

TEST_F(FullDiskTest, FavouritesThatDoNotFitAreKeptInMemoryAndTheFailureIsTold)
{
    juce::StringArray ids;
    for (int i = 0; i < 400; ++i)
        ids.add("user:Some folder/A preset named " + juce::String(i) + ".dvnpreset");
    ASSERT_TRUE(writeFavouritesFile(library().getFavoritesFile(), ids));
    library().loadFavorites();
    const auto old = bytesOf(library().getFavoritesFile());

    PresetEntry entry;
    entry.id = "factory:init.flat";
    for (const auto free : sizesShortOf((size_t) library().getFavoritesFile().getSize()))
    {
        ASSERT_TRUE(disk->leaveFree(free));
        juce::String error;
        const bool on = ! library().isFavorite(entry.id);
        EXPECT_FALSE(library().setFavorite(entry, on, &error)) << free;
        EXPECT_EQ(error, "Could not save the favorites to " + library().getFavoritesFile().getFullPathName()
                             + ". They are kept until DORVEN closes.");
        EXPECT_EQ(library().isFavorite(entry.id), on);
        EXPECT_EQ(bytesOf(library().getFavoritesFile()), old) << free;
        EXPECT_EQ(temporaryFiles(), 0) << free;
        disk->clearFiller();
    }
}

TEST_F(FullDiskTest, ASettingThatDoesNotFitLeavesTheFileAsItWas)
{
    // Settings of a later version may hold more than two keys; here one long one.
    writeText(getSettingsFile(), "<DORVEN_SETTINGS language=\"es\" notes=\"" + juce::String::repeatedString("x", 12000)
                                     + "\"/>");
    ASSERT_TRUE(writeSetting("skin", "neon"));
    const auto old = bytesOf(getSettingsFile());
    for (const auto free : sizesShortOf((size_t) getSettingsFile().getSize()))
    {
        ASSERT_TRUE(disk->leaveFree(free));
        EXPECT_FALSE(writeSetting("skin", "dark")) << free;
        EXPECT_EQ(bytesOf(getSettingsFile()), old) << free;
        EXPECT_EQ(readSetting("skin"), "neon");
        EXPECT_EQ(temporaryFiles(), 0) << free;
        disk->clearFiller();
    }
    EXPECT_TRUE(writeSetting("skin", "dark"));
    EXPECT_EQ(readSetting("language"), "es");
}
} // namespace
} // namespace dorven::test
