// EQ matching on real music: a tracker module from Debian's fb-music-high package (GPL-2 or later),
// rendered at test time with xmp. One excerpt is the reference file, a later excerpt put through a
// colouring EQ is the track; the bells the match fits must bring the track's long-term spectrum
// towards the reference's.
#include "panels/MatchPanel.h"

#include "engine/AnalysisGrid.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using dorven::BandActions;
using dorven::MatchPanel;

namespace
{
const char* const modulePath = "/usr/share/games/frozen-bubble/snd/frozen-mainzik-2p.xm";
constexpr double rate = 48000.0;

// Renders seconds of the module to a stereo WAV file; false when the tool or the module is missing.
bool renderModule(const juce::File& wav, int seconds)
{
    juce::ChildProcess xmp;
    if (! juce::File(modulePath).existsAsFile()
        || ! xmp.start(juce::StringArray { "xmp", "--quiet", "-f", "48000", "-t", juce::String(seconds), "-o",
                                           wav.getFullPathName(), modulePath }))
        return false;
    xmp.readAllProcessOutput();
    return xmp.waitForProcessToFinish(60000) && wav.getSize() > 1000000;
}

juce::AudioBuffer<float> readWav(const juce::File& file, double fromSeconds, double seconds)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    juce::AudioBuffer<float> buffer(2, (int) (seconds * rate));
    if (reader != nullptr)
        reader->read(&buffer, 0, buffer.getNumSamples(), (juce::int64) (fromSeconds * rate), true, true);
    return buffer;
}

void writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

// The buffer through a processor in 512-sample blocks; every 40 blocks tick runs (to drain taps).
juce::AudioBuffer<float> process(DorvenAudioProcessor& p, const juce::AudioBuffer<float>& in,
                                 const std::function<void()>& tick = {})
{
    juce::AudioBuffer<float> out(in);
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < out.getNumSamples(); start += 512, ++block)
    {
        const int n = juce::jmin(512, out.getNumSamples() - start);
        juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, start, n);
        p.processBlock(view, midi);
        if (tick && block % 40 == 39)
            tick();
    }
    return out;
}

std::vector<float> longTermSpectrum(const juce::AudioBuffer<float>& buffer)
{
    dorven::SpectrumLearner learner;
    learner.reset(rate);
    std::vector<float> mono((size_t) buffer.getNumSamples());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        mono[(size_t) i] = 0.5f * (buffer.getSample(0, i) + buffer.getSample(1, i));
    learner.push(mono.data(), (int) mono.size());
    return learner.result();
}

// RMS in dB of the level-neutral difference over 50 Hz to 16 kHz.
double rmsDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    const int lo = dorven::gridIndex(50.0), hi = dorven::gridIndex(16000.0);
    double mean = 0.0;
    for (int k = lo; k <= hi; ++k)
        mean += a[(size_t) k] - b[(size_t) k];
    mean /= hi - lo + 1;
    double sum = 0.0;
    for (int k = lo; k <= hi; ++k)
        sum += std::pow(a[(size_t) k] - b[(size_t) k] - mean, 2.0);
    return std::sqrt(sum / (hi - lo + 1));
}
} // namespace

TEST(MatchRealAudio, FittedBellsBringAMusicTrackTowardsItsReference)
{
    const auto folder = dorven::test::temporaryHome().getChildFile("match-real-audio");
    folder.createDirectory();
    const auto rendered = folder.getChildFile("module.wav");
    ASSERT_TRUE(renderModule(rendered, 60)) << "needs the Debian packages xmp and fb-music-high (scripts/setup.sh)";

    const auto referenceFile = folder.getChildFile("reference.wav");
    writeWav(referenceFile, readWav(rendered, 0.0, 25.0));

    // The track: a later part of the piece, made boomy and dull by three bands.
    DorvenAudioProcessor colouring;
    colouring.prepareToPlay(rate, 512);
    BandActions colour(colouring);
    colour.addBand(dorven::test::usedBand(dorven::lowShelf, 150.0f, 6.0f, 0.7f));
    colour.addBand(dorven::test::usedBand(dorven::bell, 2500.0f, -5.0f, 1.2f));
    colour.addBand(dorven::test::usedBand(dorven::highShelf, 7000.0f, -7.0f, 0.7f));
    const auto track = process(colouring, readWav(rendered, 28.0, 25.0));

    DorvenAudioProcessor processor;
    processor.prepareToPlay(rate, 512);
    BandActions actions(processor);
    MatchPanel panel(processor, actions);

    panel.loadReferenceFile(referenceFile);
    ASSERT_TRUE(dorven::test::runMessagesUntil([&] { return ! panel.isAnalysingReference(); }));
    ASSERT_EQ(panel.getReferenceStatus(), "reference.wav (25 s)");

    panel.startLearning(MatchPanel::mixFromInput);
    process(processor, track, [&panel] { panel.timerCallback(); });
    panel.stopLearning();
    ASSERT_EQ(panel.getLearnedStatus(), "25.0 s learned from the input");
    ASSERT_GT(panel.match(), 0);

    const auto reference = longTermSpectrum(readWav(referenceFile, 0.0, 25.0));
    const double before = rmsDifference(longTermSpectrum(track), reference);
    const double after = rmsDifference(longTermSpectrum(process(processor, track)), reference);
    std::cout << "[ figure   ] track vs reference, dB RMS over 50 Hz - 16 kHz: " << before << " before, " << after
              << " after matching with " << actions.countUsedBands() << " bells\n";
    RecordProperty("before_db", juce::String(before, 2).toStdString());
    RecordProperty("after_db", juce::String(after, 2).toStdString());
    EXPECT_LT(after, 0.6 * before);
    folder.deleteRecursively();
}
