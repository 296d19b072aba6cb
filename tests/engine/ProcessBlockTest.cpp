/*
 * Drives whole blocks through processBlock and checks what is left in the buffer: silence for a
 * file source with nothing loaded, the unchanged live input, the reference track, or an equalised
 * file. The tests that play audio write a WAV into the temporary home, load it into a player,
 * start it and set the atomic switches before the first block. Where file audio must be there, the
 * test first waits for the read-ahead, because a reader thread fills the player in the background.
 * Noise put in the buffer beforehand makes leftover input easy to tell from rendered output.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "support/TestSupport.h"

#include <functional>

namespace
{
// How long a test waits for a file player's reader thread: generous, as the machine may be loaded.
constexpr int readAheadDeadlineMs = 60000;

// The writer owns the stream and is destroyed when the function returns, which completes the WAV
// header and closes the file, so the caller gets a file that can be loaded at once.
juce::File writeConstantWav(const juce::String& name, float value, int frames)
{
    auto file = dorven::test::temporaryHome().getChildFile(name);
    // A FileOutputStream on an existing file appends to it, so a file left by an earlier run has
    // to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 2, 24, {}, 0));
    juce::AudioBuffer<float> buffer(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, frames);
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

// One generator runs on from channel to channel, so the second channel gets the values that follow
// the first one's, not a copy of them.
void fillNoise(juce::AudioBuffer<float>& buffer, std::uint32_t seed)
{
    dorven::test::NoiseSource noise(seed);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.5f * noise.next());
}

// Creates the file players by hand and before prepareToPlay; without that call the tests below
// would have no player to load.
struct StandaloneProcessor
{
    DorvenAudioProcessor p;
    juce::MidiBuffer midi;
    StandaloneProcessor()
    {
        p.createFilePlayers();
        p.prepareToPlay(48000.0, 512);
    }
};
} // namespace

TEST(ProcessBlock, AudioFileSourceWithoutAFileGivesTheResponseToSilence)
{
    StandaloneProcessor s;
    // 0 selects the file player as the source. With nothing loaded the noise has to give way to
    // exact zeros, not just to something quiet.
    s.p.liveInput.store(0);
    juce::AudioBuffer<float> buffer(2, 512);
    fillNoise(buffer, 1);
    s.p.processBlock(buffer, s.midi);
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
}

TEST(ProcessBlock, LiveInputPassesAndLeavesThePlayingFileWhereItIs)
{
    StandaloneProcessor s;
    ASSERT_TRUE(s.p.filePlayer->load(writeConstantWav("live.wav", 0.25f, 48000), nullptr));
    s.p.filePlayer->play();
    s.p.liveInput.store(1);
    juce::AudioBuffer<float> buffer(2, 512), input(2, 512);
    fillNoise(input, 2);
    for (int block = 0; block < 20; ++block)
    {
        // processBlock works in place, so each round needs a fresh copy of the input. After the
        // loop the buffer holds the last block's output, to be compared with that same input.
        buffer.makeCopyOf(input);
        s.p.processBlock(buffer, s.midi);
    }
    // 20 blocks of 512 are 10240 samples, about 0.21 s, so a player that had moved along would
    // show it here.
    EXPECT_EQ(s.p.filePlayer->getPosition(), 0.0);
    // The default settings leave the signal as it is.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), input.getSample(ch, i));
}

TEST(ProcessBlock, ReferenceTrackReplacesTheWholeBlockWhileListenedTo)
{
    StandaloneProcessor s;
    s.p.liveInput.store(1);
    ASSERT_TRUE(s.p.referencePlayer->load(writeConstantWav("reference.wav", 0.25f, 480000), nullptr));
    s.p.referencePlayer->play();
    s.p.referenceListen.store(true);
    // -6.0206 dB is a factor of 0.5, so the file's constant 0.25 must come out as 0.125.
    s.p.setReferenceGainDb(-6.0206f);

    // A block of 1000 samples with 512-sample device blocks: rendered in two pieces, both replaced.
    ASSERT_TRUE(s.p.referencePlayer->waitForReadAhead(4096, readAheadDeadlineMs));
    juce::AudioBuffer<float> buffer(2, 1000);
    fillNoise(buffer, 3);
    s.p.processBlock(buffer, s.midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR(buffer.getSample(ch, i), 0.125f, 1e-5f) << ch << ' ' << i;

    // Not listened to: the equalised signal is heard, the reference still advances.
    s.p.referenceListen.store(false);
    // Read after listening is switched off, so an advance beyond it can come only from playing on
    // unheard.
    const double before = s.p.referencePlayer->getPosition();
    juce::AudioBuffer<float> input(2, 1000);
    fillNoise(input, 4);
    buffer.makeCopyOf(input);
    s.p.processBlock(buffer, s.midi);
    EXPECT_EQ(buffer.getSample(0, 10), input.getSample(0, 10));
    EXPECT_GT(s.p.referencePlayer->getPosition(), before);
}

TEST(ProcessBlock, EmptyBlockTouchesNothing)
{
    StandaloneProcessor s;
    // Set by hand so that "not written" can be told from "written as false": the empty block must
    // leave the flag alone, the 64-sample block must clear it.
    s.p.sidechainActive.store(true);
    juce::AudioBuffer<float> empty(2, 0);
    s.p.processBlock(empty, s.midi);
    EXPECT_TRUE(s.p.sidechainActive.load());
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    s.p.processBlock(buffer, s.midi);
    EXPECT_FALSE(s.p.sidechainActive.load()); // the stand-alone layout has no sidechain
}

TEST(ProcessBlock, EnabledStereoSidechainIsFoundAfterTheMainInput)
{
    DorvenAudioProcessor p;
    auto layout = p.getBusesLayout();
    ASSERT_GE(layout.inputBuses.size(), 2);
    // Input bus 1 comes after the stereo main input, so its two channels are channels 2 and 3 of
    // the four-channel buffer below. The layout is set before prepareToPlay.
    layout.inputBuses.getReference(1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(p.setBusesLayout(layout));
    p.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(4, 256);
    fillNoise(buffer, 5);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    EXPECT_TRUE(p.sidechainActive.load());
}

TEST(ProcessBlock, PlayingFileIsEqualisedInPlaceOfTheLiveInput)
{
    StandaloneProcessor s;
    auto file = dorven::test::temporaryHome().getChildFile("sine.wav");
    {
        // The inner scope destroys the writer before the file is loaded, so the header is complete
        // by then. The file is mono, yet it must be heard on both channels.
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 24, {}, 0));
        // At 48 kHz a 1000 Hz sine takes 48 samples per period, so its peak falls exactly on a
        // sample and each 512-sample block holds more than ten periods. The block magnitude is
        // therefore the true amplitude.
        juce::AudioBuffer<float> sine(1, 96000);
        for (int i = 0; i < 96000; ++i)
            sine.setSample(0, i, 0.25f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0));
        writer->writeFromAudioSampleBuffer(sine, 0, 96000);
    }
    ASSERT_TRUE(s.p.filePlayer->load(file, nullptr));
    auto set = [&](const char* suffix, float v) { dorven::setParameterValue(s.p.apvts, dorven::bandParameterId(0, suffix), v); };
    set("freq", 1000.0f);
    set("gain", 6.0206f);
    set("used", 1.0f);
    s.p.liveInput.store(0);
    s.p.filePlayer->play();

    // The live input is replaced by the file: with the reader's read-ahead in place before each
    // block, a +6 dB bell at the sine's frequency doubles it on both channels.
    juce::AudioBuffer<float> buffer(2, 512);
    // 40 blocks use 20480 of the file's 96000 samples, so it can't run out, and the filter has
    // time to settle before the last block is measured against 0.25 * 2 = 0.5.
    for (int block = 0; block < 40; ++block)
    {
        ASSERT_TRUE(s.p.filePlayer->waitForReadAhead(2048, readAheadDeadlineMs)) << block;
        fillNoise(buffer, 5);
        s.p.processBlock(buffer, s.midi);
        ASSERT_GT(buffer.getMagnitude(0, 0, 512), 0.1f) << block;
    }
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR(buffer.getMagnitude(ch, 0, 512), 0.5f, 0.01f) << ch;
}
