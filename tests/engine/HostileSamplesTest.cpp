// One hostile sample (NaN, infinity, the largest float) from a host or another plug-in must not
// silence the processor: the output is finite again within 10 ms and the music comes back.
// Rates and block sizes far outside the usual ones must neither crash nor make the output non-finite.
#include <gtest/gtest.h>

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/SignalGuards.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Takes the value in the parameter's own units, such as 300.0f for a frequency or 1.0f for a
// switch that is on.
void set(DorvenAudioProcessor& p, const juce::String& id, float plain)
{
    dorven::setParameterValue(p.apvts, id, plain);
}

// A bell (dynamic, or static so that the bands settle into one chain), a spectral dynamic bell and
// a plain high shelf, in the given mode.
void setUpBands(DorvenAudioProcessor& p, int mode, bool dynamicBell = true)
{
    set(p, "mode", (float) mode);
    // The three bands are marked as used before their settings are made, so that the processor has
    // something to run for each of them.
    for (const char* band : { "b01", "b02", "b03" })
        set(p, juce::String(band) + "_used", 1.0f);
    set(p, "b01_freq", 300.0f);
    set(p, "b01_gain", 6.0f);
    set(p, "b01_dyn", dynamicBell ? 1.0f : 0.0f);
    set(p, "b01_thr", -30.0f);
    set(p, "b02_freq", 3000.0f);
    set(p, "b02_dyn", 1.0f);
    set(p, "b02_spec", 1.0f);
    set(p, "b02_thr", -30.0f);
    set(p, "b03_type", 4.0f);
    set(p, "b03_gain", 3.0f);
}

// Sums in double so that long buffers lose no precision. An empty buffer divides by 1 and returns
// 0 and not NaN.
double rms(const juce::AudioBuffer<float>& buffer, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample(channel, i) * buffer.getSample(channel, i);
    return std::sqrt(sum / juce::jmax(1, buffer.getNumSamples()));
}
} // namespace

TEST(HostileSamples, TheFilterZeroesExactlyTheValuesThatAreNotFinite)
{
    using limits = std::numeric_limits<float>;
    // The edges of the finite range: negative zero, denormals and the largest float must all pass
    // through untouched.
    const float finite[] { 0.0f, -0.0f, limits::min(), limits::denorm_min(), -limits::denorm_min(), limits::max(),
                           -limits::max(), 1.0f, -0.5f };
    const float notFinite[] { limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(),
                              limits::signaling_NaN() };
    for (float value : finite)
    {
        float copy = value;
        dorven::zeroNonFinite(&copy, 1);
        // Compares bytes, because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&copy, &value, sizeof(float)), 0) << value;
        EXPECT_TRUE(dorven::allFinite(&value, 1)) << value;
    }
    for (float value : notFinite)
    {
        for (int at : { 3, 35 }) // in the vector part of the loops and in their tail
        {
            float block[37];
            std::fill(std::begin(block), std::end(block), 0.25f);
            block[at] = value;
            // The other 36 samples are ordinary, so a single bad value has to decide the result.
            EXPECT_FALSE(dorven::allFinite(block, 37)) << value;
            dorven::zeroNonFinite(block, 37);
            EXPECT_EQ(block[at], 0.0f);
            // The neighbour must keep its value: replacing a whole group of samples around the bad
            // one would fail here.
            EXPECT_EQ(block[at - 1], 0.25f);
            EXPECT_TRUE(dorven::allFinite(block, 37));
        }
    }
}

TEST(HostileSamples, OneBadSampleInEachModeIsGoneWithin10Milliseconds)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    constexpr int recovery = 480; // 10 ms
    // The largest float is finite, so a filter for NaN and infinity lets it through, yet squaring
    // it overflows to infinity in float arithmetic.
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max() };
    for (int mode = 0; mode < 3; ++mode)
        for (float bad : values)
            for (int road = 0; road < 3; ++road)
            {
                // The sidechain carries the bad sample, the main input does, or the main input does
                // while the bands settle into one chain with nothing after them.
                const bool inSidechain = road == 1, dynamicBell = road != 2;
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", sample " << bad
                                                << (inSidechain ? " in the sidechain" : "")
                                                << (dynamicBell ? "" : ", no dynamic bell"));
                // A new processor for each combination, so no state left by an earlier bad sample
                // can affect the next.
                DorvenAudioProcessor p;
                auto layout = p.getBusesLayout();
                // Input bus 1 is the sidechain. In stereo it brings the processBlock buffer to
                // four channels: 0 and 1 carry the main signal, 2 and 3 the sidechain.
                layout.inputBuses.getReference(1) = juce::AudioChannelSet::stereo();
                ASSERT_TRUE(p.setBusesLayout(layout));
                setUpBands(p, mode, dynamicBell);
                if (inSidechain)
                    set(p, "b01_sc", 1.0f);
                p.prepareToPlay(rate, block);
                // Read after the parameters are set and prepareToPlay has run, since it feeds the
                // length of the run below.
                const int latency = p.getLatencySamples();

                dorven::test::NoiseSource noise(7);
                juce::MidiBuffer midi;
                juce::AudioBuffer<float> buffer(4, block);
                // The first 40 blocks, 400 ms, let the bands settle. The rest covers latency and
                // recovery plus 60 blocks for the music to return. With no latency that makes 40 +
                // 1 + 60 = 101 blocks.
                const int badBlock = 40, totalBlocks = 40 + (latency + recovery) / block + 60;
                int firstBadOutput = -1, lastBadOutput = -1;
                double lateRms = 0.0;
                for (int b = 0; b < totalBlocks; ++b)
                {
                    // The buffer is refilled for each block because processBlock writes its output
                    // into it, which would otherwise become the next input.
                    for (int ch = 0; ch < 4; ++ch)
                        for (int i = 0; i < block; ++i)
                            buffer.setSample(ch, i, 0.3f * noise.next());
                    if (b == badBlock)
                        buffer.setSample(inSidechain ? 2 : 0, 100, bad);
                    p.processBlock(buffer, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < block; ++i)
                            if (! std::isfinite(buffer.getSample(ch, i)))
                            {
                                // Position counted from the start of the run, so a span across
                                // block borders can be measured.
                                const int at = b * block + i;
                                firstBadOutput = firstBadOutput < 0 ? at : firstBadOutput;
                                lastBadOutput = at;
                            }
                    // Averages the level of the last ten blocks, 100 ms, well after the bad sample
                    // has passed.
                    if (b >= totalBlocks - 10)
                        lateRms += rms(buffer, 0) / 10.0;
                }
                if (firstBadOutput >= 0)
                {
                    // Measured from the first bad output and not from the input, so latency does
                    // not count as recovery time. A run with no bad output skips the check.
                    EXPECT_LT(lastBadOutput - firstBadOutput, recovery) << "first non-finite output at " << firstBadOutput;
                }
                // Output that is finite but stuck at zero would satisfy the check above, so the
                // level is tested separately.
                EXPECT_GT(lateRms, 0.01) << "the output stayed silent";
                // A NaN that enters a running sum stays in it, so the meters could remain broken
                // after the audio has recovered.
                EXPECT_TRUE(std::isfinite(p.loudnessMeter.momentary.load()));
                EXPECT_TRUE(std::isfinite(p.loudnessMeter.integrated.load()));
            }
}

TEST(HostileSamples, RatesAndBlockSizesFarOutsideTheUsualOnesProcessFinitely)
{
    // Ranges from 1 Hz to 4 MHz and adds values that are no rate at all: NaN, infinity and a
    // negative number.
    const double rates[] { 1.0, 10.0, 100.0, 3000.0, 7999.0, 22050.0, 44100.0, 192000.0, 768001.0, 4.0e6,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -48000.0 };
    for (double rate : rates)
        for (int mode : { 0, 1 })
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << ", mode " << mode);
            DorvenAudioProcessor p;
            setUpBands(p, mode);
            p.prepareToPlay(rate, 997);
            dorven::test::NoiseSource noise(3);
            juce::MidiBuffer midi;
            // Sizes around 32 and 1024, a single sample, and two blocks larger than the 997
            // announced to prepareToPlay. The return to 997 shows that the odd sizes left nothing
            // broken behind.
            for (int size : { 997, 1, 3, 31, 33, 1023, 1025, 997 })
            {
                juce::AudioBuffer<float> buffer(2, size);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        buffer.setSample(ch, i, 0.5f * noise.next());
                p.processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << size << " at " << i;
            }
        }
}
