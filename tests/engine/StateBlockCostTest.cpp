// A state block costs little per byte of its text: elements the processor does not know are read
// once and left out, never copied into the parameter tree, which every later save and undo step
// copies again. Measured as the bytes the restore asks operator new for, never by time
// (bench/XmlReadersBench times the worst blocks).
#include "engine/PluginProcessor.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace dorven::test
{
namespace
{
juce::MemoryBlock blockFromText(const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt((int) xml.size());
    out.write(xml.data(), xml.size());
    out.writeByte(0);
    return block;
}

class StateBlockCostTest : public ::testing::Test
{
protected:
    void SetUp() override { getUserDataFolder().deleteRecursively(); }
    void TearDown() override { getUserDataFolder().deleteRecursively(); }

    float value(const juce::String& id)
    {
        auto* parameter = processor.apvts.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }

    size_t restoreCountingBytes(const std::string& text)
    {
        const auto block = blockFromText(text);
        AllocationCounter counter;
        processor.setStateInformation(block.getData(), (int) block.getSize());
        return counter.bytes();
    }

    static size_t parseBytes(const std::string& text)
    {
        AllocationCounter counter;
        EXPECT_NE(parseXmlSafely(text.data(), text.size()), nullptr);
        return counter.bytes();
    }

    DorvenAudioProcessor processor;
};

// Junk of every kind around known parameters: ids no parameter has, other tags, PARAMs without
// an id, and a parameter given several times.
std::string junkState(int junk)
{
    std::string text = "<DORVENState version=\"1\"><PARAMETERS slopeTable=\"2\"><PARAM id=\"outputGain\" value=\"3\"/>";
    for (int i = 0; i < junk; ++i)
    {
        switch (i % 4)
        {
            case 0: text += "<PARAM id=\"junk" + std::to_string(i) + "\" value=\"1\"/>"; break;
            case 1: text += "<Other id=\"inputGain\" value=\"5\"/>"; break;
            case 2: text += "<PARAM value=\"2\"/>"; break;
            default: text += "<PARAM id=\"b01_gain\" value=\"" + std::to_string(i % 7) + "\"/>"; break;
        }
    }
    return text + "<param id=\"outputGain\" value=\"4\"/></PARAMETERS><UI/></DORVENState>";
}

TEST_F(StateBlockCostTest, JunkElementsAreReadOnceAndLeftOutOfTheParameterTree)
{
    const int parameters = processor.getParameters().size();
    setParameterValue(processor.apvts, "inputGain", -2.0f);

    // Beyond the parse of its text, a restore allocates what the parameters' own tree takes
    // (about 60 KB), however much junk the text holds; it took a copy of the junk element by
    // element, a tree of it and the tree kept afterwards (3 MB more for the larger text).
    for (const int junk : { 2000, 20000 })
    {
        const auto text = junkState(junk);
        const auto parse = parseBytes(text);
        const auto bytes = restoreCountingBytes(text);
        EXPECT_LT(bytes, parse + 256 * 1024) << junk << ": " << bytes << " bytes allocated, the parse " << parse;
    }

    // One tree child per parameter (an "id", and a "value" once one was set), as after
    // construction, so a save and an undo step copy no junk.
    EXPECT_EQ(processor.apvts.state.getNumChildren(), parameters);
    int others = 0;
    for (const auto& child : processor.apvts.state)
        others +=
            child.getNumProperties() <= 2 && processor.apvts.getParameter(child.getProperty("id").toString()) ? 0 : 1;
    EXPECT_EQ(others, 0);

    // The last of several PARAMs of one id wins, whatever its tag's case; only PARAM elements
    // count, and a parameter the state does not name takes its default.
    EXPECT_EQ(value("outputGain"), 4.0f);
    EXPECT_EQ(value("b01_gain"), (float) (19999 % 7));
    EXPECT_EQ(value("inputGain"), 0.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    EXPECT_LT(saved.getSize(), 64u * 1024u);
}

// What the parameter tree does with a known id is kept: a PARAM without a value restores the
// default and so does a parameter the state lacks; one out of range is limited.
TEST_F(StateBlockCostTest, KnownParametersRestoreAsBefore)
{
    setParameterValue(processor.apvts, "outputGain", 5.0f);
    setParameterValue(processor.apvts, "inputGain", 5.0f);
    setParameterValue(processor.apvts, "gainScale", 50.0f);
    restoreCountingBytes("<DORVENState><PARAMETERS><PARAM id=\"outputGain\"/><PARAM id=\"gainScale\" value=\"900\"/>"
                         "<PARAM id=\"analog\" value=\"1\"/></PARAMETERS></DORVENState>");
    auto* output = processor.apvts.getParameter("outputGain");
    EXPECT_EQ(value("outputGain"), output->convertFrom0to1(output->getDefaultValue()));
    EXPECT_EQ(value("inputGain"), 0.0f);
    EXPECT_EQ(value("gainScale"), 200.0f);
    EXPECT_EQ(value("analog"), 1.0f);
    EXPECT_EQ(processor.apvts.state.getNumChildren(), processor.getParameters().size());
}

} // namespace
} // namespace dorven::test
