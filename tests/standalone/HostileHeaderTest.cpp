// Headers that lie: WAV chunks whose length runs past the end of the file (JUCE's WAV reader
// allocates and loops by the claimed length) and MP3 files that are not a stream of frames (JUCE's
// MP3 reader finds frame headers in random bytes and plays them as noise). The file player, the
// EQ-match reader, the reference level and the export all open files through the same check.
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "engine/AudioFileChecks.h"
#include "engine/EqMatchLearner.h"
#include "standalone/FilePlayer.h"
#include "standalone/OfflineRenderer.h"
#include "standalone/ReferenceLevel.h"

#include <cstring>

namespace
{
juce::File freshFile(const juce::String& name)
{
    auto file = dorven::test::temporaryHome().getChildFile("hostile-headers").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    return file;
}

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

// A 16-bit stereo WAV file of a tone with one extra chunk whose length field claims `claimed`
// bytes of which `held` follow; the extra chunk comes first or last, and the data chunk may claim
// more bytes than it holds (a cut recording).
struct WavShape
{
    bool rf64 = false;
    const char* extra = nullptr;
    juce::uint32 claimed = 0;
    int held = 0;
    bool extraFirst = false;
    int frames = 4500;
    juce::uint32 dataClaimed = 0; // 0: the bytes it holds
};

juce::File wavFile(const juce::String& name, const WavShape& shape)
{
    juce::MemoryOutputStream extra;
    if (shape.extra != nullptr)
    {
        extra.write(shape.extra, 4);
        extra.writeInt((int) shape.claimed);
        juce::MemoryBlock body((size_t) shape.held, true);
        if (shape.held >= 4) // the largest count of entries, as cue and smpl chunks start with
            body[0] = body[1] = body[2] = (char) 0xff, body[3] = 0x7f;
        extra << body;
    }

    juce::MemoryOutputStream samples;
    for (int i = 0; i < shape.frames * 2; ++i)
        samples.writeShort((short) (8000.0 * std::sin(0.05 * (i / 2))));

    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    if (shape.rf64)
    {
        body.write("ds64", 4);
        body.writeInt(28);
        for (int i = 0; i < 7; ++i)
            body.writeInt(0);
    }
    if (shape.extraFirst)
        body << extra.getMemoryBlock();
    body.write("fmt ", 4);
    body.writeInt(16);
    body.writeShort(1);
    body.writeShort(2);
    body.writeInt(44100);
    body.writeInt(44100 * 4);
    body.writeShort(4);
    body.writeShort(16);
    body.write("data", 4);
    const auto dataBytes = (juce::uint32) samples.getDataSize();
    body.writeInt(shape.rf64 ? -1 : (int) (shape.dataClaimed != 0 ? shape.dataClaimed : dataBytes));
    body << samples.getMemoryBlock();
    if (! shape.extraFirst)
        body << extra.getMemoryBlock();

    auto chunks = body.getMemoryBlock();
    if (shape.rf64) // the RIFF and data sizes in the ds64 chunk
    {
        const auto riffSize = juce::ByteOrder::swapIfBigEndian((juce::uint64) chunks.getSize());
        const auto dataSize = juce::ByteOrder::swapIfBigEndian((juce::uint64) dataBytes);
        chunks.copyFrom(&riffSize, 12, 8);
        chunks.copyFrom(&dataSize, 20, 8);
    }
    juce::MemoryOutputStream out;
    out.write(shape.rf64 ? "RF64" : "RIFF", 4);
    out.writeInt(shape.rf64 ? -1 : (int) chunks.getSize());
    out << chunks;
    auto file = freshFile(name);
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

// Every reader of the program refuses the file: the file player with its message, the EQ-match
// reader, the reference level and the export.
void expectRefusedEverywhere(const juce::File& file)
{
    dorven::FilePlayer player;
    juce::String error;
    EXPECT_FALSE(player.load(file, &error)) << file.getFileName();
    EXPECT_TRUE(error.startsWith("\"" + file.getFileName() + "\" is not a supported audio file.")) << error;

    std::vector<float> curve;
    double seconds = 0.0;
    dorven::ReferenceError referenceError;
    EXPECT_FALSE(dorven::readReferenceCurve(file, formats(), curve, seconds, referenceError, 600.0));
    EXPECT_FALSE(dorven::measureFileLevel(file, formats()).has_value());

    dorven::OfflineRenderer::Job job;
    job.sourcePath = file.getFullPathName();
    job.targetPath = file.getSiblingFile("export.wav").getFullPathName();
    juce::String message;
    EXPECT_FALSE(dorven::OfflineRenderer::render(job, formats(), nullptr, {}, message));
    EXPECT_EQ(message, "Could not read " + file.getFileName());
    EXPECT_FALSE(file.getSiblingFile("export.wav").exists());
}

juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

juce::File withBytes(const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = freshFile(name);
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

juce::MemoryBlock randomBytes(int size, juce::uint32 seed)
{
    juce::MemoryBlock bytes((size_t) size);
    dorven::test::NoiseSource noise(seed);
    for (int i = 0; i < size; ++i)
    {
        noise.next();
        bytes[(size_t) i] = (char) (noise.state >> 24);
    }
    return bytes;
}

const juce::File mp3Fixture(DORVEN_SOURCE_DIR "/tests/standalone/fixtures/sine-0.3s.mp3");

// Offsets of the fixture's first frames: after its ID3 tag, each frame where the last one ends.
std::vector<size_t> fixtureFrameOffsets(const juce::MemoryBlock& bytes, int count)
{
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());
    std::vector<size_t> offsets;
    size_t at = 10 + (size_t) ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]);
    while ((int) offsets.size() < count && at + 4 <= bytes.getSize())
    {
        offsets.push_back(at);
        // MPEG-1 layer III: 144 * bit rate / rate + padding.
        static const int kbps[] { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
        const int bitrate = kbps[b[at + 2] >> 4] * 1000;
        const int padding = (b[at + 2] >> 1) & 1;
        at += (size_t) (144 * bitrate / 44100 + padding);
    }
    return offsets;
}
} // namespace

TEST(HostileHeader, WavChunksRunningPastTheEndOfTheFileAreRefused)
{
    struct Case
    {
        const char* name;
        WavShape shape;
        bool refused;
    };
    const Case cases[] {
        { "cue-past-end.wav", { false, "cue ", 1u << 20, 1024 }, true },
        { "smpl-past-end.wav", { false, "smpl", 1u << 20, 64 }, true },
        { "bext-past-end.wav", { false, "bext", 1u << 20, 64 }, true },
        { "inst-past-end.wav", { false, "inst", 100000, 7 }, true },
        { "LIST-past-end.wav", { false, "LIST", 1u << 20, 4 }, true },
        { "iXML-past-end.wav", { false, "iXML", 1u << 20, 16 }, true },
        { "unknown-past-end.wav", { false, "junk", 5000, 16 }, true },
        { "cue-first-past-end.wav", { false, "cue ", 1u << 20, 1024, true }, true },
        { "rf64-cue-past-end.wav", { true, "cue ", 1u << 20, 1024 }, true },
        { "rf64-LIST-past-end.wav", { true, "LIST", 1u << 20, 4 }, true },
        { "one-byte-past-end.wav", { false, "cue ", 1025, 1024 }, true },
        // Files that end where their chunks say are read as before.
        { "cue-to-the-end.wav", { false, "cue ", 1024, 1024 }, false },
        { "rf64-cue-to-the-end.wav", { true, "cue ", 1024, 1024 }, false },
        { "odd-chunk-without-its-pad-byte.wav", { false, "LIST", 13, 13 }, false },
        { "no-extra-chunk.wav", {}, false },
        // A cut recording's data chunk claims more than the file holds: it still plays what it holds.
        { "cut-recording.wav", { false, nullptr, 0, 0, false, 4500, 1u << 24 }, false },
    };
    for (const auto& c : cases)
    {
        const auto file = wavFile(c.name, c.shape);
        const auto reader = dorven::createAudioReader(formats(), file);
        EXPECT_EQ(reader == nullptr, c.refused) << c.name;
        if (c.refused)
        {
            expectRefusedEverywhere(file);
        }
        else if (reader != nullptr)
        {
            EXPECT_EQ(reader->numChannels, 2u) << c.name;
        }
    }
}

// The file fault injection found: 19 KB whose cue chunk claims 128 MB. JUCE's reader took 4 GB
// of memory and never finished opening it.
TEST(HostileHeader, TheSmallFileWhoseCueChunkClaims128MegabytesOpensNowhere)
{
    const auto file = wavFile("cue-128MB.wav", { false, "cue ", 128u << 20, 1024 });
    EXPECT_LT(file.getSize(), 20000);
    expectRefusedEverywhere(file);
}

TEST(HostileHeader, AnMp3FileOpensOnlyAsAConsistentStreamOfFrames)
{
    ASSERT_TRUE(mp3Fixture.existsAsFile());
    const auto original = fileBytes(mp3Fixture);
    const auto frames = fixtureFrameOffsets(original, 3);
    ASSERT_EQ(frames.size(), 3u);

    // Real files open: the fixture and the packaged music (scripts/setup.sh installs it).
    {
        dorven::FilePlayer player;
        juce::String error;
        ASSERT_TRUE(player.load(withBytes("sine.mp3", original), &error)) << error;
        EXPECT_EQ(player.getFileChannels(), 1);
        const auto music =
            juce::File("/usr/share/games/asc/music").findChildFiles(juce::File::findFiles, false, "*.mp3");
        EXPECT_FALSE(music.isEmpty()) << "run scripts/setup.sh (package asc-music)";
        for (const auto& file : music)
            EXPECT_TRUE(player.load(file, &error)) << error;
    }

    // The third frame at another rate; a frame whose next header is not where its length says.
    auto otherRate = original;
    otherRate[frames[2] + 2] = (char) (otherRate[frames[2] + 2] ^ 0x04);
    juce::MemoryBlock shifted;
    shifted.append(original.getData(), frames[1] + 40);
    shifted.append(static_cast<const char*>(original.getData()) + frames[1] + 47, original.getSize() - frames[1] - 47);
    // Random bytes, with and without an ID3 tag in front of them.
    juce::MemoryBlock tagged;
    tagged.append(original.getData(), frames[0]);
    tagged.append(randomBytes(20000, 99).getData(), 20000);

    expectRefusedEverywhere(withBytes("third-frame-at-another-rate.mp3", otherRate));
    expectRefusedEverywhere(withBytes("header-not-where-the-length-says.mp3", shifted));
    expectRefusedEverywhere(withBytes("random-after-a-tag.mp3", tagged));
    for (juce::uint32 seed = 1; seed <= 8; ++seed)
        expectRefusedEverywhere(withBytes("random-" + juce::String(seed) + ".mp3", randomBytes(20000, seed)));
}
