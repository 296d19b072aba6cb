/*
 * Drives a FilePlayer through loading, preparing, playing, seeking and stopping, with the test
 * itself pulling the blocks an audio device would. The WAV files are written into the temporary
 * home first. A playing block is only checked after the player reports enough read ahead, because
 * the file is read on another thread and a block rendered too early could be silent. The stop test
 * also uses a real second thread as the device, to time stop() with and without someone pulling.
 */
#include <gtest/gtest.h>

#include "standalone/FilePlayer.h"
#include "support/TestSupport.h"

#include <atomic>
#include <thread>

namespace
{
juce::File writeWav(const juce::String& name, int channels, double rate, int frames,
                    std::function<float(int channel, int frame)> sample)
{
    auto file = dorven::test::temporaryHome().getChildFile(name);
    // JUCE's file stream appends to a file that exists, so an old one has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer owns the stream, and its destruction on return completes the file, so callers can
    // load it at once.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, (unsigned) channels, 24, {}, 0));
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(ch, i, sample(ch, i));
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

// Renders one block once the reader thread has buffered it; the deadline is generous, as the
// machine may be loaded.
bool renderBufferedBlock(dorven::FilePlayer& player, juce::AudioBuffer<float>& buffer, int channels)
{
    // Asks for two blocks, one more than is rendered, to leave a margin.
    if (! player.waitForReadAhead(2 * buffer.getNumSamples(), 60000))
        return false;
    player.renderBlock(buffer, channels, buffer.getNumSamples());
    // False also means silence on the first channel, so callers need a file that is clearly louder
    // than 0.01 within the block.
    return buffer.getMagnitude(0, 0, buffer.getNumSamples()) > 0.01f;
}
} // namespace

TEST(FilePlayer, LoadErrorsLeaveThePlayerAsItWas)
{
    dorven::FilePlayer player;
    const auto good = writeWav("good.wav", 2, 48000.0, 4800, [](int, int) { return 0.25f; });
    ASSERT_TRUE(player.load(good, nullptr));

    juce::String error;
    const auto folder = dorven::test::temporaryHome().getChildFile("a-folder");
    folder.createDirectory();
    // An empty path, a folder and a file that does not exist all count as not found.
    for (const auto& missing : { juce::File(), folder, folder.getChildFile("missing.wav") })
    {
        EXPECT_FALSE(player.load(missing, &error));
        EXPECT_EQ(error, "File not found: " + missing.getFullPathName());
    }

    const auto text = dorven::test::temporaryHome().getChildFile("notes.wav");
    text.replaceWithText("this is not audio");
    EXPECT_FALSE(player.load(text, &error));
    EXPECT_TRUE(error.startsWith("\"notes.wav\" is not a supported audio file.\nSupported: "));
    // The format manager's wildcard list is shown with two spaces in place of its semicolons.
    EXPECT_TRUE(error.contains("*.wav  ")) << error;
    EXPECT_FALSE(error.contains(";"));

    // After four failed loads the first file must still be the one loaded.
    EXPECT_TRUE(player.hasFile());
    EXPECT_EQ(player.getFilePath(), good.getFullPathName());
}

TEST(FilePlayer, SilentBeforePrepareOrWithoutFile)
{
    dorven::FilePlayer player;
    juce::AudioBuffer<float> buffer(3, 256);
    // 0.7 marks every sample, so both what was cleared and what was left alone can be seen.
    for (int ch = 0; ch < 3; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.7f, 256);

    player.renderBlock(buffer, 2, 128);
    EXPECT_EQ(buffer.getMagnitude(0, 0, 128), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(1, 0, 128), 0.0f);
    EXPECT_EQ(buffer.getSample(0, 128), 0.7f); // beyond numSamples: untouched
    EXPECT_EQ(buffer.getSample(2, 0), 0.7f);   // beyond numChannels: untouched

    // Now prepared but still without a file. Channel 0 is filled again because the first render
    // cleared its start.
    player.prepareToPlay(48000.0, 256);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.7f, 256);
    player.renderBlock(buffer, 1, 256);
    EXPECT_EQ(buffer.getMagnitude(0, 0, 256), 0.0f);
    EXPECT_FALSE(player.waitForReadAhead(256, 0)); // nothing to wait for without a file
}

TEST(FilePlayer, MonoFileIsHeardOnBothChannels)
{
    dorven::FilePlayer player;
    const auto mono = writeWav("mono.wav", 1, 48000.0, 48000,
                               [](int, int i) { return 0.5f * (float) std::sin(i * 0.05); });
    ASSERT_TRUE(player.load(mono, nullptr));
    player.prepareToPlay(48000.0, 512);
    player.play();

    juce::AudioBuffer<float> buffer(2, 512);
    ASSERT_TRUE(renderBufferedBlock(player, buffer, 2));
    // Compared exactly: both channels must carry the same samples, not merely similar ones.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
    player.releaseResources();
    player.stop();
}

TEST(FilePlayer, PositionIsClampedAndPlayAtTheEndRestarts)
{
    dorven::FilePlayer player;
    const auto file = writeWav("short.wav", 2, 44100.0, 44100, [](int, int) { return 0.1f; });
    ASSERT_TRUE(player.load(file, nullptr));
    player.prepareToPlay(48000.0, 512);
    // The file has 44100 frames at 44.1 kHz and the player runs at 48 kHz. The length must follow
    // the file's rate: counting at the device's rate would give about 0.92 s.
    EXPECT_NEAR(player.getLengthSeconds(), 1.0, 1.0e-3);

    // Without looping the end is a position of its own (a looping source wraps it to 0).
    player.setLooping(false);
    player.setPosition(-3.0);
    EXPECT_NEAR(player.getPosition(), 0.0, 1.0e-3);
    player.setPosition(10.0);
    EXPECT_NEAR(player.getPosition(), player.getLengthSeconds(), 1.0e-3);

    // The position is still at the end here, so play() has to go back to the start instead of
    // ending at once.
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(player.getPosition(), 0.1);
    player.stopAndRewind();
    EXPECT_FALSE(player.isPlaying());
    player.releaseResources();
}

// JUCE's transport waits up to a second in stop() for an audio thread to pull its last block: a
// player that nothing pulls (no device running, or the source switched away from it) stops at once,
// keeps its place, stays silent and plays on from there.
TEST(FilePlayer, StopDoesNotWaitWhenNothingPullsThePlayer)
{
    dorven::FilePlayer player;
    const auto file =
        writeWav("pulled.wav", 2, 48000.0, 96000, [](int, int i) { return 0.5f * (float) std::sin(i * 0.05); });
    ASSERT_TRUE(player.load(file, nullptr));
    // Returns milliseconds. The limit of 250 used below lies well under the one-second wait, yet
    // leaves room for a busy machine.
    const auto timedStop = [&player] {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        player.stop();
        return juce::Time::getMillisecondCounterHiRes() - start;
    };

    player.play(); // no device yet
    EXPECT_LT(timedStop(), 250.0);
    EXPECT_FALSE(player.isPlaying());

    // A device pulls blocks: stop returns once the next block has faded out.
    player.prepareToPlay(48000.0, 512);
    player.play();
    {
        std::atomic<bool> pulling { true };
        std::atomic<int> pulled { 0 };
        // Pulls a block about every 2 ms, faster than the 10.7 ms that 512 frames last at 48 kHz.
        // It uses the locals by reference, so it must be joined before this scope ends.
        std::thread device([&] {
            juce::AudioBuffer<float> block(2, 512);
            while (pulling.load())
            {
                player.renderBlock(block, 2, 512);
                pulled.fetch_add(1);
                juce::Thread::sleep(2);
            }
        });
        // Stopping only after five blocks makes sure the device thread is really running.
        while (pulled.load() < 5)
            juce::Thread::sleep(1);
        EXPECT_LT(timedStop(), 250.0);
        EXPECT_FALSE(player.isPlaying());
        pulling.store(false);
        device.join();
    }

    juce::AudioBuffer<float> buffer(2, 512);
    // The device stops pulling (another source, a stopped device).
    player.play();
    ASSERT_TRUE(renderBufferedBlock(player, buffer, 2));
    // A pause with no pulls, so that the block just rendered no longer looks like a running device
    // when stop() is called.
    juce::Thread::sleep(600);
    EXPECT_LT(timedStop(), 250.0);
    EXPECT_FALSE(player.isPlaying());
    const double position = player.getPosition();
    EXPECT_GT(position, 0.0);
    // A block pulled while stopped must be silent on both channels and must not move the position.
    player.renderBlock(buffer, 2, 512);
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
    EXPECT_DOUBLE_EQ(player.getPosition(), position);

    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(renderBufferedBlock(player, buffer, 2));
    // Exactly one block was rendered since the restart, so the position moves on by 512 / 48000,
    // about 0.0107 s, from where it stopped.
    EXPECT_NEAR(player.getPosition(), position + 512.0 / 48000.0, 1e-3);
    player.releaseResources();
    // Stopping must be just as quick after the resources are released while the player was still
    // playing.
    EXPECT_LT(timedStop(), 250.0);
}
