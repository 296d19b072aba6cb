/*
 * Saves and restores the processor's state and checks the binary block around the XML, the
 * migration of old slope indexes, damaged and out-of-range data, the preset identity and the
 * stand-alone start-up rule. Many tests write the XML by hand, wrap it with blockFromText and
 * restore it into the fixture's processor; others save from a second processor and restore that
 * block. Afterwards they read parameters, UI properties, preset fields and undo history. The user
 * data folder on disk is shared by the tests, so the fixture empties it around each one.
 */
#include "engine/PluginProcessor.h"
#include "state/PresetLibrary.h"
#include "state/SettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace dorven::test
{
namespace
{
// A state block around an XML text, with an optional length field of its own.
juce::MemoryBlock blockFromText(const juce::String& xml, juce::int64 lengthField = -1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    // Written with the low byte first, this number becomes the bytes 56 43 32 21 in hex, the
    // "VC2!" that the first test looks for.
    out.writeInt(0x21324356);
    const auto utf8 = xml.toUTF8();
    // The length is in UTF-8 bytes, not characters, and leaves out the closing zero byte.
    const auto length = (int) std::strlen(utf8.getAddress());
    // Only the field is replaced; the text itself is written whole. 0xffffffff is positive as a
    // 64-bit number, so it passes the test and then becomes -1 in the cast to int.
    out.writeInt(lengthField >= 0 ? (int) lengthField : length);
    out.write(utf8.getAddress(), (size_t) length);
    out.writeByte(0);
    // The stream may enlarge the block beyond what it has written. Flushing trims it to the bytes
    // used, which matters because restore() passes on the block's size.
    out.flush();
    return block;
}

class ProcessorStateTest : public ::testing::Test
{
protected:
    // Runs after the processor member is built, so that processor has already looked for a default
    // preset. It starts clean because the TearDown of the test before has emptied the folder.
    void SetUp() override { clearUserFolders(); }
    void TearDown() override
    {
        // The type is a static setting that outlives the test. Resetting it here keeps it from
        // reaching the processors of later tests, even when one stops halfway.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        clearUserFolders();
    }

    static void clearUserFolders() { getUserDataFolder().deleteRecursively(); }

    // The AudioProcessor base takes its wrapperType in its constructor, so the type has to be set
    // before make_unique. It is put back at once so that the next processor is not taken for a
    // stand-alone one.
    static std::unique_ptr<DorvenAudioProcessor> makeStandalone()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        auto p = std::make_unique<DorvenAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    // Returns the plain value, such as dB or Hz, not the 0 to 1 form. The id must name an existing
    // parameter, as the pointer is used unchecked.
    static float value(DorvenAudioProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }

    static void set(DorvenAudioProcessor& p, const juce::String& id, float plain) { setParameterValue(p.apvts, id, plain); }

    static juce::MemoryBlock save(DorvenAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }

    static void restore(DorvenAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation(block.getData(), (int) block.getSize());
    }

    static void restoreText(DorvenAudioProcessor& p, const juce::String& xml) { restore(p, blockFromText(xml)); }

    // Either part may be an empty text; the state then lacks that element, which several tests
    // rely on.
    static juce::String stateText(const juce::String& parameters, const juce::String& ui)
    {
        return "<DORVENState version=\"1\">" + parameters + ui + "</DORVENState>";
    }

    DorvenAudioProcessor processor;
};

TEST_F(ProcessorStateTest, BlockIsMagicLengthAndOneLineOfXml)
{
    const auto block = save(processor);
    const auto* bytes = static_cast<const char*>(block.getData());
    // Four bytes of magic, four of length and the closing zero make 9 bytes around an empty text,
    // so a real state must be longer.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    const auto length = (size_t) juce::ByteOrder::littleEndianInt(bytes + 4);
    EXPECT_EQ(block.getSize(), 8 + length + 1);
    EXPECT_EQ(bytes[8 + length], 0);

    const auto text = juce::String::fromUTF8(bytes + 8, (int) length);
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
    auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "DORVENState");
    EXPECT_EQ(xml->getStringAttribute("version"), "1");
    ASSERT_EQ(xml->getNumChildElements(), 2);
    auto* parameters = xml->getChildElement(0);
    EXPECT_EQ(parameters->getTagName(), "PARAMETERS");
    EXPECT_EQ(parameters->getAttributeName(parameters->getNumAttributes() - 1), "slopeTable");
    EXPECT_EQ(parameters->getStringAttribute("slopeTable"), "2");
    EXPECT_EQ(parameters->getNumChildElements(), numParameters);
    auto* ui = xml->getChildElement(1);
    EXPECT_EQ(ui->getTagName(), "UI");
    EXPECT_EQ(ui->getAttributeName(0), "analyzerMode");
    EXPECT_EQ(ui->getStringAttribute("presetName"), "Init");
    EXPECT_EQ(ui->getStringAttribute("presetId"), "factory:init.flat");
    // JUCE's base-64 text begins with the byte count and a dot. The snapshot holds a four-byte
    // float for each of numParameters - 1 values, one fewer than the saved parameter list.
    EXPECT_TRUE(ui->getStringAttribute("presetClean").startsWith(juce::String(4 * (numParameters - 1)) + "."));
}

TEST_F(ProcessorStateTest, TwoSavesInARowGiveTheSameBytes)
{
    set(processor, "b03_used", 1.0f);
    set(processor, "b03_freq", 333.3f);
    // Saving leaves the preset fields in the UI tree, so the second save starts from a tree the
    // first has touched and must still give the same bytes. Other tests rely on this when they
    // compare whole blocks.
    EXPECT_EQ(save(processor), save(processor));
}

TEST_F(ProcessorStateTest, FullRoundTripRestoresEverythingAndClearsUndo)
{
    DorvenAudioProcessor source;
    set(source, "inputGain", -4.25f);
    set(source, "analog", 0.0f);
    set(source, "mode", 2.0f);
    set(source, "b05_used", 1.0f);
    set(source, "b05_type", 7.0f);
    set(source, "b05_freq", 1234.5f);
    set(source, "b05_slope", 9.0f);
    source.uiState.setProperty("zoomLow", 55.5, nullptr);
    source.uiState.setProperty("modules", "band:1,dynamic:0|analyzer:1", nullptr);
    source.uiState.setProperty("editorWidth", 1400, nullptr);
    source.uiState.setProperty("soloLevel", 6.5, nullptr);
    source.setLevelMatch(true);
    // setCurrent takes the values of this moment as the clean snapshot. It therefore comes after
    // the other settings and before the last gain change, which alone makes the preset count as
    // modified.
    source.presetLibrary.setCurrent("user:Mine.dvnpreset", "Mine");
    set(source, "b05_gain", 3.0f); // modified against the clean snapshot

    // An undo step and a switch to slot 1 give the restore something to clear: afterwards slot 0
    // is current, slot 1 is unused and nothing can be undone.
    processor.stateManager.pushUndo();
    processor.stateManager.switchToSlot(1);
    restore(processor, save(source));

    for (auto* parameter : source.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        // Real values travel as text; the normalised form may move by a rounding step.
        EXPECT_NEAR(processor.apvts.getParameter(withId->paramID)->getValue(), parameter->getValue(), 1.0e-6f)
            << withId->paramID;
    }
    // Compared as text, since the source holds numbers where the restored tree got its values from
    // XML attributes.
    for (int i = 0; i < source.uiState.getNumProperties(); ++i)
    {
        const auto name = source.uiState.getPropertyName(i);
        EXPECT_EQ(processor.uiState.getProperty(name).toString(), source.uiState.getProperty(name).toString())
            << name.toString();
    }
    EXPECT_EQ(processor.presetLibrary.currentName, "Mine");
    EXPECT_EQ(processor.presetLibrary.currentId, "user:Mine.dvnpreset");
    EXPECT_EQ(processor.presetLibrary.cleanValues, source.presetLibrary.cleanValues);
    EXPECT_TRUE(processor.presetLibrary.isModified());
    EXPECT_TRUE(processor.levelMatch.load());
    EXPECT_FLOAT_EQ(processor.engine.soloLevel.load(), 6.5f);
    EXPECT_FALSE(processor.stateManager.canUndo());
    EXPECT_EQ(processor.stateManager.getCurrentSlot(), 0);
    EXPECT_FALSE(processor.stateManager.isSlotUsed(1));
}

TEST_F(ProcessorStateTest, MigratesOldSlopeIndexes)
{
    struct Case
    {
        const char* slopeTable; // nullptr: attribute absent
        const char* stored;
        const char* expected;
    };
    // Without a slopeTable, or with one that reads as less than 2, the value is an index into the
    // old table of 0 to 7. It is rounded and limited first: "2.6" becomes 3 and then 6, "9"
    // becomes 7 and then 11, "-2" and "nan" become 0 and then 1. "x" reads as 0 and so counts as
    // old. From table 2 on, the value stays as it is.
    const std::vector<Case> cases {
        { nullptr, "0", "1" }, { nullptr, "3", "6" }, { nullptr, "7", "11" }, { nullptr, "9", "11" },
        { nullptr, "-2", "1" }, { nullptr, "2.6", "6" }, { nullptr, "nan", "1" }, { "1", "0", "1" },
        { "1", "5", "9" }, { "2", "0", "0" }, { "2", "9", "9" }, { "3", "7", "7" }, { "x", "4", "8" },
    };
    for (const auto& c : cases)
    {
        juce::XmlElement parameters("PARAMETERS");
        if (c.slopeTable != nullptr)
            parameters.setAttribute("slopeTable", c.slopeTable);
        auto* slope = parameters.createNewChildElement("param");
        slope->setAttribute("id", "b01_slope");
        slope->setAttribute("value", c.stored);
        // "3" would also be a valid old slope index, so its staying "3" shows that the id decides
        // what is migrated. The two elements differ in the case of their tag as well.
        auto* other = parameters.createNewChildElement("PARAM");
        other->setAttribute("id", "b01_freq");
        other->setAttribute("value", "3");

        DorvenAudioProcessor::migrateParameterState(parameters);
        EXPECT_EQ(slope->getStringAttribute("value"), c.expected) << (c.slopeTable ? c.slopeTable : "-") << " " << c.stored;
        EXPECT_EQ(other->getStringAttribute("value"), "3");
        // The mark left behind keeps a second migration from moving the same index again; a higher
        // number such as 3 is not lowered to 2.
        EXPECT_GE(parameters.getStringAttribute("slopeTable").getIntValue(), 2);
    }
}

TEST_F(ProcessorStateTest, AStateWithoutAnalogRestoresItOff)
{
    restoreText(processor, stateText("<PARAMETERS slopeTable=\"2\"><PARAM id=\"b01_slope\" value=\"4\"/></PARAMETERS>", ""));
    EXPECT_EQ(value(processor, "analog"), 0.0f);
    EXPECT_EQ(value(processor, "b01_slope"), 4.0f);

    // The same stored 4 as above, but without slopeTable: it now counts as an old index and
    // becomes 8. The analog value that is present is kept.
    restoreText(processor, stateText("<PARAMETERS><PARAM id=\"analog\" value=\"1\"/><PARAM id=\"b01_slope\" value=\"4\"/></PARAMETERS>", ""));
    EXPECT_EQ(value(processor, "analog"), 1.0f);
    EXPECT_EQ(value(processor, "b01_slope"), 8.0f); // migrated: old 24 dB/oct
}

TEST_F(ProcessorStateTest, ElementNamesMatchIgnoringCaseAttributesExactly)
{
    // The last PARAM writes its attribute as "ID", so its 5 reaches no parameter and outputGain
    // reads 0. In the same way "EditorWidth" does not count as editorWidth, while the tags are
    // found in any mix of cases.
    restoreText(processor, "<dorvenstate version=\"1\"><parameters slopeTable=\"2\"><param id=\"inputGain\" value=\"7\"/>"
                           "<PaRaM id=\"b02_used\" value=\"1\"/><PARAM ID=\"outputGain\" value=\"5\"/></parameters>"
                           "<ui zoomHigh=\"9000\" EditorWidth=\"10\"/></dorvenstate>");
    EXPECT_FLOAT_EQ(value(processor, "inputGain"), 7.0f);
    EXPECT_EQ(value(processor, "b02_used"), 1.0f);
    EXPECT_FLOAT_EQ(value(processor, "outputGain"), 0.0f);
    EXPECT_EQ(processor.uiState.getProperty("zoomHigh").toString(), "9000");
    EXPECT_FALSE(processor.uiState.hasProperty("editorWidth"));
}

TEST_F(ProcessorStateTest, ABareParameterRootKeepsTheUiTreeAndTheCurrentPreset)
{
    processor.uiState.setProperty("zoomLow", 40.0, nullptr);
    processor.presetLibrary.setCurrent("factory:bass.tight", "Tight Bass");
    // The parameter element is itself the root here, so the text says nothing about the UI or the
    // preset, and what was set above must survive.
    restoreText(processor, "<Parameters><PARAM id=\"outputGain\" value=\"-6\"/><PARAM id=\"b01_used\" value=\"0.7\"/></Parameters>");
    EXPECT_FLOAT_EQ(value(processor, "outputGain"), -6.0f);
    EXPECT_EQ(processor.apvts.getParameter("b01_used")->getValue(), 1.0f); // switches land on exactly 0 or 1
    EXPECT_EQ((double) processor.uiState.getProperty("zoomLow"), 40.0);
    EXPECT_EQ(processor.presetLibrary.currentName, "Tight Bass");
    EXPECT_EQ(processor.presetLibrary.currentId, "factory:bass.tight");
}

// The "UI" tree keeps the preset fields of the last save; a later state without preset fields
// must keep the current preset, not bring that old one back.
TEST_F(ProcessorStateTest, AStateWithoutPresetFieldsKeepsTheCurrentPreset)
{
    processor.presetLibrary.setCurrent("factory:old.one", "Old One");
    save(processor);
    processor.presetLibrary.setCurrent("factory:new.one", "New One");

    restoreText(processor, stateText("<PARAMETERS><PARAM id=\"inputGain\" value=\"2\"/></PARAMETERS>", "<UI zoomLow=\"30\"/>"));
    EXPECT_EQ(processor.presetLibrary.currentName, "New One");
    EXPECT_EQ(processor.presetLibrary.currentId, "factory:new.one");
    EXPECT_TRUE(processor.presetLibrary.isModified()); // the settings differ from "New One"

    // Neither an empty parameter element nor a root with an unknown name brings preset fields, so
    // both leave the preset identity alone.
    restoreText(processor, "<PARAMETERS/>");
    EXPECT_EQ(processor.presetLibrary.currentName, "New One");
    restoreText(processor, "<Unknown/>");
    EXPECT_EQ(processor.presetLibrary.currentId, "factory:new.one");
}

TEST_F(ProcessorStateTest, StoredUserIdsOutsideThePresetFolderAreDropped)
{
    struct Case
    {
        const char* id;
        const char* expected;
    };
    // A path below the preset folder is kept, subfolder included. One that climbs out with ".." or
    // starts at the root gives an empty id, while a factory id is no path and passes through. The
    // name stays "N" in each case, even when the id is dropped.
    const std::vector<Case> cases {
        { "user:Keys/Soft.dvnpreset", "user:Keys/Soft.dvnpreset" },
        { "user:../Favorites.xml", "" },
        { "user:../../../.bashrc", "" },
        { "user:/etc/passwd.dvnpreset", "" },
        { "factory:vocals.air", "factory:vocals.air" },
    };
    for (const auto& c : cases)
    {
        restoreText(processor, stateText("", juce::String("<UI presetName=\"N\" presetId=\"") + c.id + "\"/>"));
        EXPECT_EQ(processor.presetLibrary.currentId, c.expected) << c.id;
        EXPECT_EQ(processor.presetLibrary.currentName, "N");
    }
}

TEST_F(ProcessorStateTest, DamagedBlocksChangeNothing)
{
    set(processor, "inputGain", 3.0f);
    // The undo step is a witness: a restore that takes effect clears the history, so canUndo()
    // shows below that the damaged block was turned away before that point.
    processor.stateManager.pushUndo();
    const auto before = save(processor);
    const auto good = juce::String("<PARAMETERS><PARAM id=\"inputGain\" value=\"-9\"/></PARAMETERS>");

    auto wrongMagic = blockFromText(good);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    // In order: no bytes at all, the eight header bytes of a real block without its text, a wrong
    // first byte, a length of zero, a length of -1, and a sound frame around text that can't be
    // parsed. The good text would set inputGain to -9, so a block wrongly accepted would differ
    // from the saved 3.
    const std::vector<juce::MemoryBlock> blocks {
        juce::MemoryBlock(),
        juce::MemoryBlock(before.getData(), 8),
        wrongMagic,
        blockFromText(good, 0),
        blockFromText(good, 0xffffffff), // negative length
        blockFromText("this is not xml"),
    };
    for (const auto& block : blocks)
    {
        restore(processor, block);
        EXPECT_EQ(save(processor), before);
        EXPECT_TRUE(processor.stateManager.canUndo());
    }
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(save(processor), before);
}

TEST_F(ProcessorStateTest, ALengthBeyondTheBlockIsCutToTheBytesPresent)
{
    // The length field claims 100000 bytes, far more than there are. The XML is complete within
    // the bytes present, so it is still read and applied.
    restore(processor, blockFromText("<PARAMETERS><PARAM id=\"inputGain\" value=\"-9\"/></PARAMETERS>", 100000));
    EXPECT_FLOAT_EQ(value(processor, "inputGain"), -9.0f);
}

TEST_F(ProcessorStateTest, SoloLevelLevelMatchAndUnreadableNumbers)
{
    struct Case
    {
        const char* solo;
        float expected;
    };
    // Readable levels are limited to -24 to 24, so "30" gives 24. Text that is no finite number
    // gives 0.
    for (const auto& c : { Case { "30", 24.0f }, Case { "-100", -24.0f }, Case { "3.5", 3.5f }, Case { "nan", 0.0f },
                           Case { "inf", 0.0f }, Case { "loud", 0.0f } })
    {
        // A value that none of the cases expects, so a result of 0 must have been written by the
        // restore and is not left over.
        processor.engine.soloLevel.store(5.0f);
        restoreText(processor, stateText("", juce::String("<UI levelMatch=\"abc\" soloLevel=\"") + c.solo + "\"/>"));
        EXPECT_EQ(processor.engine.soloLevel.load(), c.expected) << c.solo;
        EXPECT_FALSE(processor.levelMatch.load());
    }

    // Values that are not finite are unreadable: the parameter's default, never a clamp.
    set(processor, "b01_freq", 500.0f);
    set(processor, "inputGain", 5.0f);
    restoreText(processor, stateText("<PARAMETERS slopeTable=\"2\"><PARAM id=\"b01_freq\" value=\"nan\"/>"
                                     "<PARAM id=\"inputGain\" value=\"-inf\"/><PARAM id=\"b01_dyn\" value=\"inf\"/>"
                                     "</PARAMETERS>",
                                     ""));
    // The values set before were 500 and 5, so 1000 and 0 show the defaults being written, not the
    // old values being kept.
    EXPECT_NEAR(value(processor, "b01_freq"), 1000.0f, 0.01f);
    EXPECT_EQ(value(processor, "inputGain"), 0.0f);
    EXPECT_EQ(value(processor, "b01_dyn"), 0.0f);

    // Readable numbers outside the range are limited, also on logarithmic ranges.
    restoreText(processor, stateText("<PARAMETERS slopeTable=\"2\"><PARAM id=\"b01_freq\" value=\"-5\"/>"
                                     "<PARAM id=\"b02_q\" value=\"1e300\"/><PARAM id=\"outputGain\" value=\"99\"/>"
                                     "</PARAMETERS>",
                                     ""));
    // -5 is readable and goes to the lower end of the range, 10. 1e300 exceeds the largest float,
    // about 3.4e38, and so takes the default 1, while 99 fits a float and is limited to 24.
    EXPECT_NEAR(value(processor, "b01_freq"), 10.0f, 0.001f);
    EXPECT_NEAR(value(processor, "b02_q"), 1.0f, 0.001f); // beyond a float: unreadable
    EXPECT_FLOAT_EQ(value(processor, "outputGain"), 24.0f);
    // A logarithmic conversion has no result for a number like -5 unless it is limited first. This
    // loop would catch a NaN from it in any parameter, not just in those named above.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE(std::isfinite(parameter->getValue()));
}

TEST_F(ProcessorStateTest, ACleanSnapshotThatDoesNotFitTakesTheRestoredValues)
{
    // The snapshot announces 8 bytes, room for two floats, while one is needed for each preset
    // value. It is set aside and the restored values become the clean ones, so the preset does not
    // count as modified.
    restoreText(processor, stateText("<PARAMETERS><PARAM id=\"inputGain\" value=\"4\"/></PARAMETERS>",
                                     "<UI presetName=\"P\" presetId=\"\" presetClean=\"8.AAAAAAAAAAA\"/>"));
    EXPECT_EQ(processor.presetLibrary.currentName, "P");
    EXPECT_FALSE(processor.presetLibrary.isModified());
    EXPECT_EQ(processor.presetLibrary.cleanValues, processor.presetLibrary.getParameterValues());
}

TEST_F(ProcessorStateTest, StandaloneStartUpRestoreTakesOnlyWindowSizeAndScale)
{
    DorvenAudioProcessor source;
    set(source, "inputGain", 8.0f);
    source.uiState.setProperty("editorWidth", 1500, nullptr);
    source.uiState.setProperty("editorHeight", 900, nullptr);
    source.uiState.setProperty("uiScale", 1.25, nullptr);
    source.uiState.setProperty("zoomLow", 50.0, nullptr);
    source.setLevelMatch(true);
    source.presetLibrary.setCurrent("factory:x", "X");
    const auto state = save(source);

    auto app = makeStandalone();
    ASSERT_EQ(app->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE(app->isStartingUp());
    // A witness again: the start-up restore must leave the undo history alone, unlike a full one.
    app->stateManager.pushUndo();

    // An unparseable block does not use up the rule.
    restore(*app, blockFromText("not xml"));
    // Only a block that parses counts as the start-up restore. If the failed one counted too, the
    // real one below would be treated as a full restore.
    EXPECT_FALSE(app->restoredOnce);

    // The device may start before the wrapper restores: the restore is still the start-up one.
    app->prepareToPlay(48000.0, 256);
    restore(*app, state);
    app->releaseResources();
    EXPECT_TRUE(app->restoredOnce);
    EXPECT_EQ(app->uiState.getProperty("editorWidth").toString(), "1500");
    EXPECT_EQ(app->uiState.getProperty("editorHeight").toString(), "900");
    EXPECT_EQ(app->uiState.getProperty("uiScale").toString(), "1.25");
    // The source block also holds a zoom, an input gain, a preset and level match. None of them
    // may arrive, so that the application opens with its own starting settings in a window of the
    // old size.
    EXPECT_FALSE(app->uiState.hasProperty("zoomLow"));
    EXPECT_FLOAT_EQ(value(*app, "inputGain"), 0.0f);
    EXPECT_EQ(app->presetLibrary.currentName, "Init");
    EXPECT_FALSE(app->levelMatch.load());
    EXPECT_TRUE(app->stateManager.canUndo());

    // The same block a second time: the start-up rule is used up, so everything in it now comes
    // through.
    restore(*app, state);
    EXPECT_FLOAT_EQ(value(*app, "inputGain"), 8.0f);
    EXPECT_EQ(app->presetLibrary.currentName, "X");
    EXPECT_TRUE(app->levelMatch.load());
}

// Started without a saved state, the user's first "Load a saved state..." comes once the
// application runs: a full restore, whether the audio device ever started or not.
TEST_F(ProcessorStateTest, StandaloneRestoreAfterStartUpRestoresEverything)
{
    DorvenAudioProcessor source;
    set(source, "inputGain", 8.0f);
    source.presetLibrary.setCurrent("factory:x", "X");
    const auto state = save(source);

    for (const bool deviceStarted : { false, true })
    {
        SCOPED_TRACE(deviceStarted);
        auto app = makeStandalone();
        // The start-up phase ends only while messages are dispatched, so the loop runs the
        // dispatcher in steps of 5 ms, up to 100 times or about half a second. The assert after it
        // tells a phase that never ended from a failed restore.
        for (int i = 0; i < 100 && app->isStartingUp(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        ASSERT_FALSE(app->isStartingUp());
        if (deviceStarted)
            app->prepareToPlay(48000.0, 256);
        restore(*app, state);
        // Also called when prepareToPlay was not, so the two must not depend on being paired.
        app->releaseResources();
        EXPECT_FLOAT_EQ(value(*app, "inputGain"), 8.0f);
        EXPECT_EQ(app->presetLibrary.currentName, "X");
    }

    // Outside the stand-alone application there is no start-up restore.
    DorvenAudioProcessor hosted;
    EXPECT_FALSE(hosted.isStartingUp());
    restore(hosted, state);
    EXPECT_FLOAT_EQ(value(hosted, "inputGain"), 8.0f);
}

TEST_F(ProcessorStateTest, ANewProcessorStartsFromTheDefaultPresetOrInit)
{
    EXPECT_EQ(processor.presetLibrary.currentName, "Init");
    EXPECT_EQ(processor.presetLibrary.currentId, "factory:init.flat");
    EXPECT_FALSE(processor.presetLibrary.isModified());

    set(processor, "b01_used", 1.0f);
    set(processor, "b01_gain", 4.0f);
    set(processor, "mode", 1.0f);
    // Writes the default preset into the user data folder, where the constructor of the next
    // processor finds it. The file is still there when the test ends, and TearDown removes it.
    ASSERT_TRUE(processor.presetLibrary.saveAsDefault(nullptr));

    DorvenAudioProcessor next;
    EXPECT_EQ(next.presetLibrary.currentName, "Default");
    EXPECT_EQ(next.presetLibrary.currentId, "");
    EXPECT_FLOAT_EQ(value(next, "b01_gain"), 4.0f);
    EXPECT_EQ(value(next, "mode"), 0.0f); // presets carry no mode
    EXPECT_FALSE(next.presetLibrary.isModified());

    // With a damaged file the new processor falls back to "Init", but with an empty id. Without a
    // file, as at the top of this test, the id is "factory:init.flat".
    getDefaultPresetFile().replaceWithText("damaged");
    DorvenAudioProcessor afterDamage;
    EXPECT_EQ(afterDamage.presetLibrary.currentName, "Init");
    EXPECT_EQ(afterDamage.presetLibrary.currentId, "");
    EXPECT_FALSE(afterDamage.presetLibrary.isModified());
}

TEST_F(ProcessorStateTest, UndoHooksCarryThePresetIdentity)
{
    processor.presetLibrary.setCurrent("factory:a", "A");
    processor.stateManager.pushUndo();
    processor.presetLibrary.setCurrent("factory:b", "B");
    // No parameter has moved since pushUndo, so only the preset identity differs. It must travel
    // with the undo step and return as the pair of name and id.
    processor.stateManager.undo();
    EXPECT_EQ(processor.presetLibrary.currentName, "A");
    EXPECT_EQ(processor.presetLibrary.currentId, "factory:a");
}
} // namespace
} // namespace dorven::test
