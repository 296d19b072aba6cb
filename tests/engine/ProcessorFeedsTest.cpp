/*
 * Sends constant-valued blocks through processBlock and reads back what the meters and audio taps
 * collected. process() builds the buffer and makes the call, and drain() empties a tap, so a later
 * read shows only what has arrived since.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

#include <vector>

namespace
{
// The vector starts at the tap's full capacity and is cut to the count readFromTap returns.
// Reading consumes: a second drain without a new block gives nothing.
std::vector<float> drain(dorven::AudioTap& tap)
{
    std::vector<float> out((size_t) dorven::AudioTap::capacity);
    out.resize((size_t) dorven::readFromTap(tap, out.data(), (int) out.size()));
    return out;
}

void process(DorvenAudioProcessor& p, int channels, int samples, float left, float right)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        buffer.setSample(0, i, left);
        if (channels > 1)
            buffer.setSample(1, i, right);
    }
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}
} // namespace

// The block road feeds the meters and the switched-on taps with the channel mean of what they watch.
TEST(ProcessorFeeds, MetersAndTapsSeeTheirSignal)
{
    DorvenAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    p.matchInputTap.enabled = true;
    // The instance tap is expected to fill while the registry has a listener; the removal at the
    // end balances this call.
    p.registry->addListener();

    process(p, 2, 512, 0.5f, -0.25f);

    for (auto* tap : { &p.preTap, &p.matchInputTap })
    {
        // The mean of the two channels is (0.5 - 0.25) / 2 = 0.125.
        const auto samples = drain(*tap);
        ASSERT_EQ(samples.size(), 512u);
        EXPECT_FLOAT_EQ(samples[100], 0.125f);
    }
    EXPECT_TRUE(drain(p.resonanceTap).empty()); // still switched off
    EXPECT_TRUE(drain(p.sidechainTap).empty()); // no sidechain bus enabled
    EXPECT_FALSE(p.sidechainActive.load());
    EXPECT_EQ(drain(p.postTap).size(), 512u);
    EXPECT_EQ(drain(p.instanceTap).size(), 512u);

    // Peaks are magnitudes, so the right channel's -0.25 is reported as 0.25.
    const auto left = p.inputLevels.take(0), right = p.inputLevels.take(1);
    EXPECT_FLOAT_EQ(left.peak, 0.5f);
    EXPECT_FLOAT_EQ(right.peak, 0.25f);
    EXPECT_EQ(left.sampleCount, 512);
    EXPECT_EQ(p.outputLevels.take(0).sampleCount, 512);

    // One block is about 11 ms, too short for a reading, so the start value stands. With 40 more,
    // 20992 samples or about 437 ms have passed, more than the 400 ms of a momentary loudness
    // window.
    EXPECT_EQ(p.loudnessMeter.momentary.load(), -200.0f);
    for (int i = 0; i < 40; ++i)
        process(p, 2, 512, 0.5f, -0.25f);
    EXPECT_NE(p.loudnessMeter.momentary.load(), -200.0f);
    p.registry->removeListener();
}

TEST(ProcessorFeeds, MonoLayoutAndEmptyBlocks)
{
    DorvenAudioProcessor p;
    p.prepareToPlay(48000.0, 512);

    process(p, 1, 256, 0.75f, 0.0f);
    const auto samples = drain(p.preTap);
    ASSERT_EQ(samples.size(), 256u);
    EXPECT_EQ(samples[10], 0.75f);
    EXPECT_EQ(p.inputLevels.numChannels.load(), 1);
    EXPECT_EQ(p.inputLevels.take(0).sampleCount, 256);

    // An empty block adds nothing: the drained pre tap stays empty, while the post tap, not read
    // until now, still holds the 256 samples of the mono block.
    process(p, 2, 0, 0.0f, 0.0f);
    EXPECT_TRUE(drain(p.preTap).empty());
    EXPECT_TRUE(drain(p.postTap).size() == 256u);
    EXPECT_EQ(p.inputLevels.take(0).sampleCount, 0);
}
