/*
 * Changes parameters through the value tree state, runs silent blocks and then looks at two
 * things: how often the processor has read the bands, and which gain the engine holds for band 3.
 * Rig keeps a prepared processor with that band in use at 6 dB, the starting point for the
 * comparisons.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

#include <functional>
#include <thread>

// The blocks read the 24 bands' parameters only after a parameter moved; every way a value can
// move still reaches the engine at the next block.
namespace
{
// Takes a plain value such as dB and converts it to the 0 to 1 form a host would send. On an
// unknown id the ASSERT leaves only this helper; the calling test runs on.
void setPlain(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(state.getParameter(id));
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

struct Rig
{
    DorvenAudioProcessor p;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;

    Rig()
    {
        setPlain(p.apvts, "analog", 0.0f);
        setPlain(p.apvts, "b03_used", 1.0f);
        setPlain(p.apvts, "b03_gain", 6.0f);
        p.prepareToPlay(48000.0, 512);
    }
    void block()
    {
        buffer.clear();
        p.processBlock(buffer, midi);
    }
    // The index counts from 0 while the parameter ids count from 1, so "b03" is band 2 here.
    float engineGain(int band) const { return p.engine.bandProcessorForTests(band).getSettings().gain; }
};
} // namespace

TEST(ProcessorParameterReads, BlocksWithoutAChangeReadNoBand)
{
    Rig r;
    // The first block takes up the changes made in the constructor, so the count to compare with
    // is read only after it.
    r.block();
    const int reads = r.p.bandReadsForTests();
    for (int i = 0; i < 200; ++i)
        r.block();
    EXPECT_EQ(r.p.bandReadsForTests(), reads);

    // A parameter that changes nothing in the bands (the output gain) reads them once, and the
    // bands stay as they were.
    setPlain(r.p.apvts, "outputGain", -3.0f);
    // Two blocks for one read: the first sees the change, the second finds nothing new.
    r.block();
    r.block();
    EXPECT_EQ(r.p.bandReadsForTests(), reads + 1);
    EXPECT_NEAR(r.engineGain(2), 6.0f, 1e-4f);
}

TEST(ProcessorParameterReads, EveryKindOfChangeReachesTheNextBlock)
{
    struct Case
    {
        const char* name;
        std::function<void(DorvenAudioProcessor&)> change;
        float gain; // band 3's effective gain after it
    };
    // The gain scale case works on the rig's own 6 dB: 50 percent of it gives 3 dB. The other
    // cases replace the gain itself.
    const Case cases[] = {
        { "band parameter", [](DorvenAudioProcessor& p) { setPlain(p.apvts, "b03_gain", -4.0f); }, -4.0f },
        { "from another thread (host automation)",
          [](DorvenAudioProcessor& p) { std::thread([&p] { setPlain(p.apvts, "b03_gain", 9.0f); }).join(); }, 9.0f },
        { "gain scale", [](DorvenAudioProcessor& p) { setPlain(p.apvts, "gainScale", 50.0f); }, 3.0f },
        { "restored state",
          [](DorvenAudioProcessor& p) {
              // The state comes from a second processor, which needs the same "used" and "analog"
              // settings as the rig, because a restore brings in those values too.
              DorvenAudioProcessor other;
              setPlain(other.apvts, "analog", 0.0f);
              setPlain(other.apvts, "b03_used", 1.0f);
              setPlain(other.apvts, "b03_gain", -7.5f);
              juce::MemoryBlock state;
              other.getStateInformation(state);
              p.setStateInformation(state.getData(), (int) state.getSize());
          },
          -7.5f },
    };
    for (const auto& c : cases)
    {
        // A new rig for each case keeps one change from showing up in the next.
        Rig r;
        for (int i = 0; i < 4; ++i)
            r.block();
        // Shows that the old gain was in force, so the check below can pass only through the
        // change. Just one block lies between the two.
        ASSERT_NEAR(r.engineGain(2), 6.0f, 1e-4f);
        c.change(r.p);
        r.block();
        EXPECT_NEAR(r.engineGain(2), c.gain, 1e-3f) << c.name;
    }
}

TEST(ProcessorParameterReads, EveryParameterMovesTheCount)
{
    DorvenAudioProcessor p;
    for (auto* parameter : p.getParameters())
    {
        const auto before = p.parameterChangeCount();
        const float value = parameter->getValue();
        // Jumps to the far end of the range: 0.3 goes to 1, 0.5 goes to 0. The new value thus
        // differs from the old one even for a switch or a parameter with coarse steps.
        parameter->setValueNotifyingHost(value < 0.5f ? 1.0f : 0.0f);
        EXPECT_NE(p.parameterChangeCount(), before) << parameter->getName(64);
        // Set to the value it holds: no change, no count.
        const auto after = p.parameterChangeCount();
        parameter->setValueNotifyingHost(parameter->getValue());
        EXPECT_EQ(p.parameterChangeCount(), after) << parameter->getName(64);
    }
}
