#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "engine/LoudnessMeter.h"
#include "engine/PluginProcessor.h"
#include "standalone/StandaloneBar.h"

using namespace dorven;
using test::homeFile;

namespace
{
// A recorded piece of music that scripts/setup.sh installs (Debian package asc-music).
const juce::File packagedMusic("/usr/share/games/asc/music/machine_wars.mp3");

// Runs a program without a shell; its stdout and stderr, or an empty text when it did not run.
juce::String runProgram(const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    if (! process.start(arguments))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    return process.getExitCode() == 0 ? output : juce::String();
}

// ffmpeg's integrated loudness of a file in LUFS, NaN when it cannot tell.
double ffmpegIntegratedLoudness(const juce::File& file)
{
    const auto output = runProgram({ "ffmpeg", "-nostdin", "-nostats", "-hide_banner", "-i", file.getFullPathName(),
                                     "-af", "ebur128", "-f", "null", "-" });
    const int summary = output.lastIndexOf("Summary:");
    if (summary < 0)
        return std::nan("");
    const auto afterI = output.substring(summary).fromFirstOccurrenceOf("I:", false, false).trimStart();
    return afterI.upToFirstOccurrenceOf("LUFS", false, false).trim().getDoubleValue();
}

double meterIntegratedLoudness(const test::AudioData& audio)
{
    LoudnessMeter meter;
    meter.prepare(audio.rate);
    for (int pos = 0; pos < audio.samples.getNumSamples(); pos += 1024)
    {
        const float* channels[2] = { audio.samples.getReadPointer(0, pos), audio.samples.getReadPointer(1, pos) };
        meter.process(channels, audio.channels, juce::jmin(1024, audio.samples.getNumSamples() - pos));
    }
    return meter.integrated.load();
}
} // namespace

// A real recording through a factory preset in Linear Phase: the export equals what the processor
// plays in real time, once its latency is taken off, and the loudness meter agrees with ffmpeg.
TEST(RealMusicExport, EqualsTheRealTimeEngineAndMeasuresLikeFfmpeg)
{
    ASSERT_TRUE(packagedMusic.existsAsFile()) << "run scripts/setup.sh (package asc-music)";
    auto folder = homeFile("real-music");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto excerpt = folder.getChildFile("machine wars excerpt.wav");
    runProgram({ "ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-ss", "60", "-t", "30", "-i",
                 packagedMusic.getFullPathName(), "-ar", "48000", "-ac", "2", "-c:a", "pcm_s24le",
                 excerpt.getFullPathName() });
    ASSERT_TRUE(excerpt.existsAsFile()) << "ffmpeg is needed: run scripts/setup.sh";

    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    const int preset = processor.presetLibrary.indexOfId("factory:mixbus.smile");
    ASSERT_GE(preset, 0);
    auto xml = processor.presetLibrary.getPresetXml(preset, nullptr);
    ASSERT_NE(xml, nullptr);
    ASSERT_TRUE(processor.presetLibrary.applyPresetXml(*xml, nullptr));
    processor.apvts.getParameter("mode")->setValueNotifyingHost(1.0f); // Linear Phase
    // The recording peaks near full scale: 6 dB of headroom keeps the 24-bit file from clipping.
    auto* outputGain = processor.apvts.getParameter("outputGain");
    outputGain->setValueNotifyingHost(outputGain->convertTo0to1(-6.0f));

    const auto exported = folder.getChildFile("machine wars (DORVEN).wav");
    {
        StandaloneBar bar(processor);
        bar.dialogHooks.message = [](const juce::String& title, const juce::String& text) {
            ADD_FAILURE() << title << ": " << text;
        };
        ASSERT_TRUE(bar.openFile(excerpt));
        processor.filePlayer->stop();
        bar.startExport(exported, excerpt.getFullPathName());
        ASSERT_TRUE(test::pumpUntil([&] { return ! bar.isExporting() && bar.getExportMessage() != "Exporting..."; }, 60000));
        EXPECT_EQ(bar.getExportMessage(), "Exported machine wars (DORVEN).wav");
    }

    const auto source = test::readAudio(excerpt);
    const auto out = test::readAudio(exported);
    ASSERT_EQ(out.channels, 2);
    ASSERT_EQ(out.rate, 48000.0);
    const int length = source.samples.getNumSamples();
    ASSERT_EQ(out.samples.getNumSamples(), length);
    ASSERT_GT(length, 48000 * 29);

    // The real-time road: the live input through processBlock in device-sized blocks.
    processor.liveInput.store(1);
    processor.prepareToPlay(48000.0, 512);
    const int latency = processor.computeLatencySamples();
    ASSERT_GT(latency, 0);
    juce::AudioBuffer<float> live(2, length + latency);
    live.clear();
    for (int ch = 0; ch < 2; ++ch)
        live.copyFrom(ch, 0, source.samples, ch, 0, length);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < live.getNumSamples(); pos += 512)
    {
        juce::AudioBuffer<float> block(live.getArrayOfWritePointers(), 2, pos, juce::jmin(512, live.getNumSamples() - pos));
        processor.processBlock(block, midi);
    }
    processor.releaseResources();

    float worst = 0.0f;
    double difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const float d = std::abs(out.samples.getSample(ch, i) - live.getSample(ch, i + latency));
            worst = juce::jmax(worst, d);
            difference += std::abs(source.samples.getSample(ch, i) - out.samples.getSample(ch, i));
        }
    EXPECT_LE(worst, test::step24);
    EXPECT_GT(difference / length, 1e-3); // the preset did change the music

    const double ours = meterIntegratedLoudness(out);
    const double theirs = ffmpegIntegratedLoudness(exported);
    ASSERT_TRUE(std::isfinite(theirs));
    EXPECT_NEAR(ours, theirs, 0.1) << "DORVEN " << ours << " LUFS, ffmpeg " << theirs << " LUFS";
}
