// The readers of outside input that are not XML, each with the worst input it takes: a
// translation table (one long quoted text, many short lines, many escapes), the largest FFT wisdom
// file the plans take (1 MiB of distinct entries), and audio files made of what costs their
// header readers the most per byte (many small chunks, cue points, text entries, markers, MP3
// frames), opened as the file player opens them. One read per iteration; the argument is the input's size in KiB.
#include <benchmark/benchmark.h>

#include "engine/AudioFileChecks.h"
#include "engine/FftPlans.h"
#include "state/Translations.h"

#include <functional>
#include <string>

namespace
{
std::string repeatedTo(const std::string& head, const std::string& piece, const std::string& tail, size_t bytes)
{
    std::string text = head;
    text.reserve(bytes);
    while (text.size() + piece.size() + tail.size() <= bytes)
        text += piece;
    return text + tail;
}

void translationTable(benchmark::State& state)
{
    const auto bytes = (size_t) state.range(0) << 10;
    std::string text;
    switch (state.range(1))
    {
        case 0:
            text = repeatedTo("\"a\" = \"", "x", "\"\n", bytes);
            state.SetLabel("oneLongText");
            break;
        case 1:
            text = repeatedTo("", "\"a\" = \"b\"\n", "", bytes);
            state.SetLabel("shortLines");
            break;
        default:
            text = repeatedTo("\"a\" = \"", "\\n", "\"\n", bytes);
            state.SetLabel("escapes");
            break;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::i18n::parseTable(text.data(), (int) text.size()));
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) text.size());
}
BENCHMARK(translationTable)->ArgsProduct({ { 256, 16384 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond)->Iterations(1);

// The processor's own header and FFTW's first line, then distinct entries up to 1 MiB.
void fftWisdomImport(benchmark::State& state)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("dorven-bench.wisdom");
    dorven::fftplans::saveWisdom(file);
    const auto saved = file.loadFileAsString().toStdString();
    const auto firstEntry = saved.find("\n  (", saved.find('\n') + 1);
    std::string text = saved.substr(0, firstEntry + 1);
    for (unsigned i = 0; text.size() < (1u << 20) - 128; ++i)
        text += "  (fftwf_codelet_r2cf_32 0 #x10bdd #x10bdd #x0 #x" + juce::String::toHexString((int) i).toStdString()
                + " #x1 #x2 #x3)\n";
    text += ")\n";
    file.replaceWithData(text.data(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::fftplans::importWisdom(file));
    file.deleteFile();
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) text.size());
}
BENCHMARK(fftWisdomImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void put32(juce::MemoryOutputStream& out, const char* tag)
{
    out.write(tag, 4);
}

// A 16-bit stereo WAV file of one second whose sample data comes after the chunks made by middle.
juce::MemoryBlock wavFile(const std::function<void(juce::MemoryOutputStream&)>& middle)
{
    juce::MemoryOutputStream body;
    put32(body, "WAVE");
    put32(body, "fmt ");
    body.writeInt(16);
    body.writeShort(1);
    body.writeShort(2);
    body.writeInt(48000);
    body.writeInt(48000 * 4);
    body.writeShort(4);
    body.writeShort(16);
    middle(body);
    put32(body, "data");
    body.writeInt(48000 * 4);
    body.writeRepeatedByte(0, 48000 * 4);
    juce::MemoryOutputStream file;
    put32(file, "RIFF");
    file.writeInt((int) body.getDataSize());
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

juce::MemoryBlock audioInput(int shape, size_t bytes, const char*& label)
{
    switch (shape)
    {
        case 0:
            label = "wavSmallChunks";
            return wavFile([&](juce::MemoryOutputStream& out) {
                while (out.getDataSize() + 10 < bytes)
                {
                    put32(out, "junk");
                    out.writeInt(2);
                    out.writeShort(0);
                }
            });
        case 1:
            label = "wavCuePoints";
            return wavFile([&](juce::MemoryOutputStream& out) {
                const int cues = (int) (bytes / 24);
                put32(out, "cue ");
                out.writeInt(4 + cues * 24);
                out.writeInt(cues);
                for (int i = 0; i < cues; ++i)
                    for (int field : { i, i, 0x61746164, 0, 0, i })
                        out.writeInt(field);
            });
        case 2:
            label = "wavListInfo";
            return wavFile([&](juce::MemoryOutputStream& out) {
                const int entries = (int) (bytes / 10);
                put32(out, "LIST");
                out.writeInt(4 + entries * 10);
                put32(out, "INFO");
                for (int i = 0; i < entries; ++i)
                {
                    put32(out, "INAM");
                    out.writeInt(2);
                    out.write("x", 2);
                }
            });
        case 3:
        {
            // A 16-bit mono AIFF file of a second: markers of 10 bytes in MARK chunks of at most
            // 65535 markers (the count is 16 bits), then the samples.
            label = "aiffMarkers";
            juce::MemoryOutputStream body;
            put32(body, "AIFF");
            for (size_t left = bytes / 10; left > 0;)
            {
                const auto markers = (int) juce::jmin<size_t>(left, 65535);
                left -= (size_t) markers;
                put32(body, "MARK");
                body.writeIntBigEndian(2 + markers * 10);
                body.writeShortBigEndian((short) markers);
                for (int i = 0; i < markers; ++i)
                {
                    body.writeShortBigEndian((short) (i + 1));
                    body.writeIntBigEndian(i);
                    body.writeByte(3);
                    body.write("cue", 3);
                }
            }
            put32(body, "COMM");
            body.writeIntBigEndian(18);
            body.writeShortBigEndian(1);
            body.writeIntBigEndian(44100);
            body.writeShortBigEndian(16);
            for (int byte : { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 })
                body.writeByte((char) byte);
            put32(body, "SSND");
            body.writeIntBigEndian(8 + 44100 * 2);
            body.writeIntBigEndian(0);
            body.writeIntBigEndian(0);
            body.writeRepeatedByte(0, 44100 * 2);
            juce::MemoryOutputStream out;
            put32(out, "FORM");
            out.writeIntBigEndian((int) body.getDataSize());
            out << body.getMemoryBlock();
            return out.getMemoryBlock();
        }
        default:
        {
            // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames of silence.
            label = "mp3Frames";
            juce::MemoryOutputStream out;
            while (out.getDataSize() + 417 < bytes)
            {
                out.writeByte((char) 0xff);
                out.writeByte((char) 0xfb);
                out.writeByte((char) 0x90);
                out.writeByte(0);
                out.writeRepeatedByte(0, 413);
            }
            return out.getMemoryBlock();
        }
    }
}

// What the file player asks before it plays a file: a reader past the checks, and its layout.
void audioFileOpen(benchmark::State& state)
{
    const char* label = "";
    const auto bytes = audioInput((int) state.range(1), (size_t) state.range(0) << 10, label);
    state.SetLabel(label);
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("dorven-bench-audio")
                          .withFileExtension(state.range(1) == 4   ? ".mp3"
                                             : state.range(1) == 3 ? ".aiff"
                                                                   : ".wav");
    file.replaceWithData(bytes.getData(), bytes.getSize());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    bool readable = false;
    for (auto _ : state)
    {
        const auto reader = dorven::createAudioReader(formats, file);
        readable = reader != nullptr && dorven::isReadableAudio(*reader);
    }
    file.deleteFile();
    state.counters["readable"] = readable ? 1 : 0;
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes.getSize());
}
BENCHMARK(audioFileOpen)
    ->ArgsProduct({ { 1024, 16384 }, { 0, 1, 2, 3, 4 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
