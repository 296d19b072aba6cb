// Audio files that are empty, cut, at impossible rates or full of NaN: the file player refuses the
// first kinds with its message (JUCE's reader source would divide by a length of 0 on its thread),
// and plays non-finite samples as silence; the EQ-match reader keeps its curve finite.
#include <gtest/gtest.h>

#include "engine/AudioFileChecks.h"
#include "engine/EqMatchLearner.h"
#include "standalone/FilePlayer.h"
#include "standalone/FileReaderSource.h"
#include "standalone/OfflineRenderer.h"
#include "standalone/ReferenceLevel.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
juce::File homeFile(const juce::String& name)
{
    auto file = dorven::test::temporaryHome().getChildFile("hostile-audio").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    return file;
}

// A WAV file from its parts: format tag 1 (integer) or 3 (float), and a data chunk when asked.
juce::File rawWav(const juce::String& name, int format, int channels, juce::uint32 rate, int bits,
                  const juce::MemoryBlock& data, bool withDataChunk = true)
{
    juce::MemoryOutputStream out;
    const int blockAlign = channels * bits / 8;
    out.write("RIFF", 4);
    out.writeInt(4 + 24 + (withDataChunk ? 8 + (int) data.getSize() : 0));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    out.writeShort((short) format);
    out.writeShort((short) channels);
    out.writeInt((int) rate);
    out.writeInt((int) (rate * (juce::uint32) blockAlign));
    out.writeShort((short) blockAlign);
    out.writeShort((short) bits);
    if (withDataChunk)
    {
        out.write("data", 4);
        out.writeInt((int) data.getSize());
        out << data;
    }
    auto file = homeFile(name);
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

// A 16-bit WAV file in the extensible format (PCM, channel mask 0) declaring the given channels,
// with 64 frames of silence; riff64 writes it as RF64 with its ds64 chunk, listFirst puts a LIST
// chunk before the format chunk.
juce::File extensibleWav(const juce::String& name, int channels, bool riff64, bool listFirst)
{
    const int blockAlign = (channels & 0xffff) * 2;
    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    if (riff64)
    {
        body.write("ds64", 4);
        body.writeInt(28);
        for (int i = 0; i < 7; ++i)
            body.writeInt(0);
    }
    if (listFirst)
    {
        body.write("LIST", 4);
        body.writeInt(4);
        body.write("INFO", 4);
    }
    body.write("fmt ", 4);
    body.writeInt(40);
    body.writeShort((short) 0xfffe);
    body.writeShort((short) channels);
    body.writeInt(48000);
    body.writeInt(48000 * blockAlign);
    body.writeShort((short) blockAlign);
    body.writeShort(16);
    body.writeShort(22);
    body.writeShort(16);
    body.writeInt(0);
    const juce::uint8 pcm[16] { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    body.write(pcm, sizeof(pcm));
    body.write("data", 4);
    body.writeInt(64 * blockAlign);
    body << juce::MemoryBlock((size_t) (64 * blockAlign), true);

    auto chunks = body.getMemoryBlock();
    if (riff64) // the RIFF and data sizes in the ds64 chunk
    {
        const auto riffSize = juce::ByteOrder::swapIfBigEndian((juce::uint64) chunks.getSize());
        const auto dataSize = juce::ByteOrder::swapIfBigEndian((juce::uint64) (64 * blockAlign));
        chunks.copyFrom(&riffSize, 12, 8);
        chunks.copyFrom(&dataSize, 20, 8);
    }
    juce::MemoryOutputStream out;
    out.write(riff64 ? "RF64" : "RIFF", 4);
    out.writeInt(riff64 ? -1 : (int) chunks.getSize());
    out << chunks;
    auto file = homeFile(name);
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

// A file written by JUCE's writer for the extension, with the given frames of a 0.25 sine.
juce::File written(const juce::String& name, int frames)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto file = homeFile(name);
    auto* format = formats.findFormatForFileExtension(file.getFileExtension());
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format->createWriterFor(new juce::FileOutputStream(file), 44100.0, 2, 16, {}, 0));
    if (frames > 0)
    {
        juce::AudioBuffer<float> buffer(2, frames);
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, i, 0.25f * (float) std::sin(i * 0.05));
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    }
    writer.reset();
    return file;
}

juce::File cutTo(const juce::File& file, double fraction)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    bytes.setSize((size_t) ((double) bytes.getSize() * fraction));
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

// An AIFF file from JUCE's writer with its channel count and sample size patched in the header.
juce::File patchedAiff(const juce::String& name, int channels, int bits)
{
    auto file = written(name, 4410);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    auto* header = static_cast<juce::uint8*>(bytes.getData());
    EXPECT_EQ(std::memcmp(header + 12, "COMM", 4), 0);
    header[20] = (juce::uint8) (channels >> 8);
    header[21] = (juce::uint8) channels;
    header[26] = (juce::uint8) (bits >> 8);
    header[27] = (juce::uint8) bits;
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

juce::MemoryBlock floats(int frames, const std::function<float(int)>& sample)
{
    juce::MemoryBlock block((size_t) frames * sizeof(float));
    for (int i = 0; i < frames; ++i)
        static_cast<float*>(block.getData())[i] = sample(i);
    return block;
}

// Plays the player for a while: pulls blocks on this thread while the reader thread fills.
bool rendersOnlyFinite(dorven::FilePlayer& player, float& magnitude)
{
    player.prepareToPlay(48000.0, 512);
    player.play();
    juce::AudioBuffer<float> buffer(2, 512);
    bool finite = true;
    magnitude = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        player.renderBlock(buffer, 2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite(buffer.getSample(ch, i));
        magnitude = juce::jmax(magnitude, buffer.getMagnitude(0, 512));
        juce::Thread::sleep(1);
    }
    player.releaseResources();
    player.stop();
    return finite;
}
} // namespace

TEST(HostileAudioFile, EmptyCutAndOutOfRangeFilesAreRefusedWithTheUnsupportedMessage)
{
    const auto nearlyWhole = cutTo(written("cut.ogg", 44100), 0.9);
    const juce::File files[] {
        written("empty.wav", 0),
        written("empty.flac", 0),
        written("empty.ogg", 0),
        written("empty.aiff", 0),
        rawWav("no-data-chunk.wav", 1, 2, 48000, 16, {}, false),
        rawWav("data-size-0.wav", 1, 2, 48000, 16, {}),
        nearlyWhole,
        rawWav("100MHz.wav", 1, 1, 100000000, 16, juce::MemoryBlock(2000, true)),
        rawWav("1Hz.wav", 1, 1, 1, 16, juce::MemoryBlock(2000, true)),
        patchedAiff("frame-of-0-bytes.aiff", 1, 4),       // JUCE's reader divides by the frame size
        patchedAiff("frame-of-20000-bytes.aiff", 10000, 16), // and never advances past a frame this large
        extensibleWav("200-channels.wav", 200, false, false),
    };
    dorven::FilePlayer player;
    const auto good = written("good.wav", 4410);
    ASSERT_TRUE(player.load(good, nullptr));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& file : files)
    {
        juce::String error;
        EXPECT_FALSE(player.load(file, &error)) << file.getFileName();
        EXPECT_TRUE(error.startsWith("\"" + file.getFileName() + "\" is not a supported audio file.")) << error;

        std::vector<float> curve;
        double seconds = 0.0;
        dorven::ReferenceError referenceError;
        EXPECT_FALSE(dorven::readReferenceCurve(file, formats, curve, seconds, referenceError, 600.0)) << file.getFileName();
    }
    EXPECT_EQ(player.getFilePath(), good.getFullPathName());
    float magnitude = 0.0f;
    EXPECT_TRUE(rendersOnlyFinite(player, magnitude));

    // The reference level and the export open the file again themselves (it may have changed on
    // disk since the player took it); an empty file exports as an empty file, the rest is refused.
    for (const auto& file : { files[7], files[8], files[9], files[10], files[11] })
    {
        EXPECT_FALSE(dorven::measureFileLevel(file, formats, {}).has_value()) << file.getFileName();
        dorven::OfflineRenderer::Job job;
        job.sourcePath = file.getFullPathName();
        job.targetPath = file.getSiblingFile("export.wav").getFullPathName();
        juce::String message;
        EXPECT_FALSE(dorven::OfflineRenderer::render(job, formats, nullptr, {}, message)) << file.getFileName();
        EXPECT_TRUE(message.startsWith("Could not read")) << message;
        EXPECT_FALSE(file.getSiblingFile("export.wav").exists());
    }
}

// JUCE's WAV reader gives each channel a format chunk declares a channel type, past the end of
// its channel-type enumeration beyond about 128 channels: such files are refused before it opens them.
TEST(HostileAudioFile, WavFilesDeclaringTooManyChannelsNeverReachJucesReader)
{
    struct Case { const char* name; int channels; bool riff64, listFirst, refused; };
    const Case cases[] {
        { "2.wav", 2, false, false, false },
        { "64.wav", 64, false, false, false },
        { "64-rf64.wav", 64, true, false, false },
        { "65.wav", 65, false, false, true },
        { "200.wav", 200, false, false, true },
        { "200-after-list.wav", 200, false, true, true },
        { "200-rf64.wav", 200, true, false, true },
        { "negative-count.wav", 0x8000, false, false, true }, // read as a signed short
    };
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& c : cases)
    {
        const auto file = extensibleWav(c.name, c.channels, c.riff64, c.listFirst);
        auto stream = file.createInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(dorven::isUnsafeWav(*stream), c.refused) << c.name;
        const auto reader = dorven::createAudioReader(formats, file);
        EXPECT_EQ(reader == nullptr, c.refused) << c.name;
        if (reader != nullptr)
        {
            EXPECT_EQ((int) reader->numChannels, c.channels) << c.name;
        }
    }
    // Files that are not WAV files are not looked into.
    EXPECT_NE(dorven::createAudioReader(formats, written("plain.flac", 4410)), nullptr);
}

TEST(HostileAudioFile, SamplesThatAreNotFiniteCountAsSilence)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float specials[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf };
    const auto file = rawWav("nan.wav", 3, 1, 48000, 32, floats(48000 * 2, [&](int i)
    {
        return i % 3 == 0 ? specials[(i / 3) % 3] : 0.25f * (float) std::sin(i * 0.05);
    }));

    dorven::FilePlayer player;
    ASSERT_TRUE(player.load(file, nullptr));
    float magnitude = 0.0f;
    EXPECT_TRUE(rendersOnlyFinite(player, magnitude));
    EXPECT_GT(magnitude, 0.05f); // the finite samples still play

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::vector<float> curve;
    double seconds = 0.0;
    dorven::ReferenceError error;
    ASSERT_TRUE(dorven::readReferenceCurve(file, formats, curve, seconds, error, 600.0)) << error.english();
    ASSERT_FALSE(curve.empty());
    for (float value : curve)
        ASSERT_TRUE(std::isfinite(value));
}

// A FLAC stream without a stored length: JUCE's reader scans for the length when it opens the
// file and goes back to a length of 0 after a seek; the transport and a looping reader source
// divide by the length.
TEST(HostileAudioFile, AReaderWhoseLengthChangesWhileItReadsKeepsTheLengthItOpenedWith)
{
    const juce::File fixture(DORVEN_SOURCE_DIR "/tests/standalone/fixtures/length-changes-while-read.flac");
    ASSERT_TRUE(fixture.existsAsFile());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(fixture));
    ASSERT_NE(reader, nullptr);
    const auto opened = reader->lengthInSamples;
    ASSERT_GT(opened, 0);
    auto* raw = reader.get();

    dorven::FileReaderSource source(std::move(reader));
    source.setLooping(true);
    juce::AudioBuffer<float> buffer(2, 512);
    bool lengthChanged = false;
    for (int block = 0; block < 8; ++block)
    {
        source.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 512));
        source.setNextReadPosition(opened / 2);
        lengthChanged = lengthChanged || raw->lengthInSamples != opened;
        EXPECT_EQ(source.getTotalLength(), opened);
        EXPECT_GE(source.getNextReadPosition(), 0);
        EXPECT_LT(source.getNextReadPosition(), opened);
    }
    EXPECT_TRUE(lengthChanged) << "the fixture no longer shows the reader's fault";

    dorven::FilePlayer player;
    ASSERT_TRUE(player.load(fixture, nullptr));
    float magnitude = 0.0f;
    EXPECT_TRUE(rendersOnlyFinite(player, magnitude));
}
