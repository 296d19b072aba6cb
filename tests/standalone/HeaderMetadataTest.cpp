// JUCE's WAV and AIFF readers read every cue point, loop, marker, comment and text of a file into
// a dictionary when they open it, field by field from the file: a file of many costs them far more
// per byte than its samples (16 MB of cue points took 40 s). DORVEN never uses that metadata, so
// its readers open files with those chunks hidden: counted here as the entries the reader holds,
// next to what JUCE's own reader of the file holds (bench/OtherReadersBench times the worst files).
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "engine/AudioFileChecks.h"

#include <functional>

namespace
{
juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

void tag(juce::MemoryOutputStream& out, const char* name)
{
    out.write(name, 4);
}

// One chunk: its type, its length in the file's byte order and its body, padded to even.
void chunk(juce::MemoryOutputStream& out, const char* type, bool bigEndian,
           const std::function<void(juce::MemoryOutputStream&)>& body)
{
    juce::MemoryOutputStream content;
    body(content);
    tag(out, type);
    bigEndian ? out.writeIntBigEndian((int) content.getDataSize()) : out.writeInt((int) content.getDataSize());
    out << content.getMemoryBlock();
    if ((content.getDataSize() & 1) != 0)
        out.writeByte(0);
}

constexpr int frames = 3000;
short sampleAt(int i)
{
    return (short) (7000.0 * std::sin(0.03 * i));
}

// A 16-bit mono WAV file of a tone whose metadata chunks (before and after the samples, and an
// empty one) hold `entries` cue points, loops, labels and texts each.
juce::File wavWithMetadata(const juce::String& name, int entries)
{
    juce::MemoryOutputStream body;
    tag(body, "WAVE");
    chunk(body, "fmt ", false, [](auto& out) {
        out.writeShort(1), out.writeShort(1), out.writeInt(44100), out.writeInt(88200), out.writeShort(2),
            out.writeShort(16);
    });
    chunk(body, "cue ", false, [&](auto& out) {
        out.writeInt(entries);
        for (int i = 0; i < entries; ++i)
            for (int field : { i + 1, i, 0x61746164, 0, 0, i })
                out.writeInt(field);
    });
    chunk(body, "LIST", false, [](auto&) {}); // empty: JUCE's reader reads on past it
    chunk(body, "smpl", false, [&](auto& out) {
        for (int i = 0; i < 7; ++i)
            out.writeInt(0);
        out.writeInt(entries), out.writeInt(0);
        for (int i = 0; i < entries; ++i)
            for (int field : { i, 0, i, i + 10, 0, 0 })
                out.writeInt(field);
    });
    chunk(body, "data", false, [](auto& out) {
        for (int i = 0; i < frames; ++i)
            out.writeShort(sampleAt(i));
    });
    chunk(body, "LIST", false, [&](auto& out) {
        tag(out, "adtl");
        for (int i = 0; i < entries; ++i)
            chunk(out, "labl", false, [i](auto& label) { label.writeInt(i + 1), label.write("cue", 3); });
    });
    chunk(body, "LIST", false, [&](auto& out) {
        tag(out, "INFO");
        for (int i = 0; i < entries; ++i)
            chunk(out, i % 2 == 0 ? "INAM" : "ICMT", false, [](auto& text) { text.write("text", 5); });
    });
    juce::MemoryOutputStream file;
    chunk(file, "RIFF", false, [&](auto& out) { out << body.getMemoryBlock(); });
    auto result = dorven::test::temporaryHome().getChildFile("header-metadata").getChildFile(name);
    result.getParentDirectory().createDirectory();
    result.replaceWithData(file.getData(), file.getDataSize());
    return result;
}

// The same as AIFF, with markers and comments.
juce::File aiffWithMetadata(const juce::String& name, int entries)
{
    juce::MemoryOutputStream body;
    tag(body, "AIFF");
    chunk(body, "MARK", true, [&](auto& out) {
        out.writeShortBigEndian((short) entries);
        for (int i = 0; i < entries; ++i)
            out.writeShortBigEndian((short) (i + 1)), out.writeIntBigEndian(i), out.writeByte(3), out.write("cue", 3);
    });
    chunk(body, "COMM", true, [](auto& out) {
        out.writeShortBigEndian(1), out.writeIntBigEndian(frames), out.writeShortBigEndian(16);
        // 44100 as an 80-bit extended number
        for (int byte : { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 })
            out.writeByte((char) byte);
    });
    chunk(body, "SSND", true, [](auto& out) {
        out.writeIntBigEndian(0), out.writeIntBigEndian(0);
        for (int i = 0; i < frames; ++i)
            out.writeShortBigEndian(sampleAt(i));
    });
    chunk(body, "COMT", true, [&](auto& out) {
        out.writeShortBigEndian((short) entries);
        for (int i = 0; i < entries; ++i)
            out.writeIntBigEndian(i), out.writeShortBigEndian((short) (i + 1)), out.writeShortBigEndian(4),
                out.write("note", 4);
    });
    juce::MemoryOutputStream file;
    chunk(file, "FORM", true, [&](auto& out) { out << body.getMemoryBlock(); });
    auto result = dorven::test::temporaryHome().getChildFile("header-metadata").getChildFile(name);
    result.getParentDirectory().createDirectory();
    result.replaceWithData(file.getData(), file.getDataSize());
    return result;
}

juce::AudioBuffer<float> samplesOf(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> buffer((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read(&buffer, 0, (int) reader.lengthInSamples, 0, true, true);
    return buffer;
}
} // namespace

TEST(HeaderMetadata, CuePointsLoopsMarkersAndTextsAreNotReadWhenAFileOpens)
{
    for (const auto& file : { wavWithMetadata("metadata.wav", 2000), aiffWithMetadata("metadata.aiff", 2000) })
    {
        const std::unique_ptr<juce::AudioFormatReader> juces(formats().createReaderFor(file));
        ASSERT_NE(juces, nullptr) << file.getFileName();
        EXPECT_GT(juces->metadataValues.size(), 6000) << file.getFileName();

        const auto reader = dorven::createAudioReader(formats(), file);
        ASSERT_NE(reader, nullptr) << file.getFileName();
        EXPECT_EQ(reader->metadataValues.size(), 0) << file.getFileName();
        EXPECT_TRUE(dorven::isReadableAudio(*reader)) << file.getFileName();
        EXPECT_EQ(reader->lengthInSamples, frames) << file.getFileName();
        EXPECT_EQ(reader->sampleRate, 44100.0) << file.getFileName();

        const auto ours = samplesOf(*reader), theirs = samplesOf(*juces);
        ASSERT_EQ(ours.getNumSamples(), frames);
        int differing = 0;
        for (int i = 0; i < frames; ++i)
            differing += ours.getSample(0, i) != theirs.getSample(0, i) ? 1 : 0;
        EXPECT_EQ(differing, 0) << file.getFileName();
        EXPECT_NEAR(ours.getSample(0, 100), sampleAt(100) / 32768.0f, 1e-6f);
    }
}
