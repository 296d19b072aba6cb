#include "state/SettingsFile.h"

#include <gtest/gtest.h>

namespace dorven::test
{
namespace
{
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override { getUserDataFolder().deleteRecursively(); }
    void TearDown() override { getUserDataFolder().deleteRecursively(); }
};

TEST_F(SettingsFileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ(readSetting("language"), "");
    writeSetting("language", "es");
    ASSERT_TRUE(getSettingsFile().existsAsFile());
    EXPECT_EQ(getSettingsFile().getParentDirectory(), getUserDataFolder());
    EXPECT_EQ(readSetting("language"), "es");
    auto xml = juce::parseXML(getSettingsFile().loadFileAsString());
    EXPECT_EQ(xml->getTagName(), "DORVEN_SETTINGS");
    EXPECT_EQ(xml->getNumAttributes(), 1);
    EXPECT_TRUE(getSettingsFile().loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

TEST_F(SettingsFileTest, WritingAKeyKeepsForeignContent)
{
    getUserDataFolder().createDirectory();
    getSettingsFile().replaceWithText("<MySettings skin=\"neon\" extra=\"1\"><Child a=\"b\"/></MySettings>");
    EXPECT_EQ(readSetting("skin"), "neon");

    writeSetting("language", "ru");
    writeSetting("skin", "dark");
    auto xml = juce::parseXML(getSettingsFile().loadFileAsString());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "MySettings");
    EXPECT_EQ(xml->getAttributeName(0), "skin");
    EXPECT_EQ(xml->getStringAttribute("skin"), "dark");
    EXPECT_EQ(xml->getStringAttribute("extra"), "1");
    EXPECT_EQ(xml->getAttributeName(2), "language");
    ASSERT_NE(xml->getChildByName("Child"), nullptr);
    EXPECT_EQ(xml->getChildByName("Child")->getStringAttribute("a"), "b");
}

TEST_F(SettingsFileTest, AFileThatIsNotXmlIsReplacedByOneKey)
{
    getUserDataFolder().createDirectory();
    getSettingsFile().replaceWithText("language=en");
    EXPECT_EQ(readSetting("language"), "");
    writeSetting("skin", "light");
    auto xml = juce::parseXML(getSettingsFile().loadFileAsString());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "DORVEN_SETTINGS");
    EXPECT_EQ(xml->getNumAttributes(), 1);
    // No temporary file is left behind.
    EXPECT_EQ(getUserDataFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}
} // namespace
} // namespace dorven::test
