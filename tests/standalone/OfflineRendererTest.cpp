/*
 * Renders audio files through OfflineRenderer and compares the exported WAV files with the source,
 * with the same job run through EqEngine in memory, and with the designed filter response. Most
 * tests build a job from a source and a target path, run it synchronously through renderJob, then
 * read the target back and list the folder to catch leftovers. The later tests cover file
 * replacement and the threaded start, whose completion arrives on the message thread and therefore
 * needs that thread's loop to be pumped. Each test works in a folder of its own, emptied at the
 * start.
 */
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "engine/AutoGain.h"
#include "engine/EqEngine.h"
#include "engine/PluginProcessor.h"
#include "standalone/OfflineRenderer.h"

#include <complex>
#include <thread>

using namespace dorven;
using test::homeFile;
using test::step24;

namespace
{
// The return value and message of one render, kept together so that a failed assertion can print
// the message.
struct Rendered
{
    bool ok = false;
    juce::String message;
};

// Runs the render directly on the calling thread with a fresh format manager. An empty cancel
// function and a null progress pointer are valid, and most tests pass neither.
Rendered renderJob(const OfflineRenderer::Job& job, std::function<bool()> cancel = {},
                   std::atomic<float>* progress = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Rendered r;
    r.ok = OfflineRenderer::render(job, formats, progress, cancel, r.message);
    return r;
}

// Bands and globals keep their defaults, which leave the audio unchanged; tests that need
// processing fill them in afterwards.
OfflineRenderer::Job jobFor(const juce::File& source, const juce::File& target)
{
    OfflineRenderer::Job job;
    job.sourcePath = source.getFullPathName();
    job.targetPath = target.getFullPathName();
    return job;
}

// Every file in a folder, hidden ones too.
juce::StringArray filesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        names.add(f.getFileName());
    // Folder listings come in no fixed order, so the names are sorted, case-sensitively, to be
    // compared with literal lists.
    names.sort(false);
    return names;
}

// Deletes what an earlier run left behind, since the tests compare the complete folder listing.
juce::File freshFolder(const juce::String& name)
{
    auto folder = homeFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// The value depends only on channel and frame, not on the order of calls. The seed frame * 7 +
// channel + 1 differs for every sample as long as there are at most 7 channels: frame 0, channel 2
// gives 3 and frame 1, channel 0 gives 8. The spike at frame 300 has another size and sign on the
// first channel, so swapped channels or a shift in time show up.
float impulseAndNoise(int channel, int frame)
{
    if (frame == 300)
        return channel == 0 ? 0.9f : -0.5f;
    test::NoiseSource noise((std::uint32_t) (frame * 7 + channel + 1));
    return 0.05f * noise.next();
}

// Magnitude in dB of a real signal's DFT at f Hz.
double magnitudeDb(const float* x, int n, double f, double rate)
{
    // The sum is not divided by n, so a single sample of 0.5 measures 20 * log10(0.5) = -6.02 dB
    // at every frequency. Callers subtract that level to be left with the gain of the filter.
    std::complex<double> sum;
    const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * std::polar(1.0, -w * i);
    return 20.0 * std::log10(std::abs(sum));
}

double cascadeDb(const std::array<BandSettings, numBands>& bands, double f, double rate)
{
    // The bands run in series, so their complex responses multiply. Bands that are unused or
    // disabled count as a gain of 1.
    std::complex<double> h = 1.0;
    for (const auto& band : bands)
        if (band.used && band.enabled)
            h *= designBandFilter(filterSpecOf(band), rate).response(2.0 * juce::MathConstants<double>::pi * f / rate);
    return 20.0 * std::log10(std::abs(h));
}

// What the engine makes of the source in memory, with the latency taken off (silence fed after it).
juce::AudioBuffer<float> engineOutput(const OfflineRenderer::Job& job, const test::AudioData& source, int latency)
{
    EqEngine engine;
    for (int i = 0; i < numBands; ++i)
        engine.setBand(i, job.bands[(size_t) i]);
    engine.setGlobals(job.globals);
    const int channels = juce::jmin(2, source.channels);
    engine.prepare(source.rate, channels);
    const int length = source.samples.getNumSamples();
    // The extra frames stay silent and push the delayed end of the signal out of the engine.
    // Without them the last `latency` frames of the source would be missing from the result.
    juce::AudioBuffer<float> work(2, length + latency);
    work.clear();
    for (int ch = 0; ch < channels; ++ch)
        work.copyFrom(ch, 0, source.samples, ch, 0, length);
    for (int pos = 0; pos < work.getNumSamples(); pos += 512)
    {
        // Both pointers are always valid because the work buffer has two channels even for a mono
        // source; the engine is told the real count. The last block is shortened to the frames
        // that remain.
        float* ptrs[2] = { work.getWritePointer(0, pos), work.getWritePointer(1, pos) };
        engine.process(ptrs, channels, juce::jmin(512, work.getNumSamples() - pos), nullptr, 0);
    }
    juce::AudioBuffer<float> aligned(channels, length);
    // Output frame `latency` belongs to source frame 0, so copying from there lines both up and
    // gives back exactly the source's length.
    for (int ch = 0; ch < channels; ++ch)
        aligned.copyFrom(ch, 0, work, ch, latency, length);
    return aligned;
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shape start at a difference of 1.0, so they fail the callers' tolerance
    // even when the part they share is identical.
    float worst = a.getNumSamples() == b.getNumSamples() && a.getNumChannels() == b.getNumChannels() ? 0.0f : 1.0f;
    for (int ch = 0; ch < juce::jmin(a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin(a.getNumSamples(), b.getNumSamples()); ++i)
            worst = juce::jmax(worst, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    return worst;
}

OfflineRenderer::Job jobFromPreset(const juce::String& presetId, const juce::File& source, const juce::File& target)
{
    // The processor serves only to turn a preset into band settings. Only the bands are copied
    // into the job, so its globals stay at their defaults. The checks are EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    DorvenAudioProcessor processor;
    const int index = processor.presetLibrary.indexOfId(presetId);
    EXPECT_GE(index, 0) << presetId;
    auto xml = processor.presetLibrary.getPresetXml(index, nullptr);
    EXPECT_NE(xml, nullptr);
    if (xml != nullptr)
        processor.presetLibrary.applyPresetXml(*xml, nullptr);
    auto job = jobFor(source, target);
    for (int i = 0; i < numBands; ++i)
        job.bands[(size_t) i] = processor.getEffectiveBand(i);
    return job;
}
} // namespace

// A job with default settings must give back the source within one 24-bit step. Sources with more
// than two channels are cut to the first two, and an empty source exports as an empty file. The
// 12289 frames are 3 * 4096 + 1, which leaves a last block of a single frame.
TEST(OfflineRenderer, InitPassesTheSourceUnchangedInItsShape)
{
    const struct
    {
        int channels;
        double rate;
        int frames;
        int outChannels;
    } cases[] = { { 1, 44100.0, 10000, 1 }, { 2, 48000.0, 12289, 2 }, { 3, 96000.0, 5000, 2 }, { 2, 48000.0, 0, 2 } };

    auto folder = freshFolder("init");
    for (const auto& c : cases)
    {
        const auto source = test::writeWav(folder.getChildFile("in.wav"), c.channels, c.rate, c.frames, impulseAndNoise);
        const auto target = folder.getChildFile("out.wav");
        const auto result = renderJob(jobFor(source, target));
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.message, "Exported out.wav");

        const auto in = test::readAudio(source);
        const auto out = test::readAudio(target);
        EXPECT_EQ(out.channels, c.outChannels);
        EXPECT_EQ(out.rate, c.rate);
        EXPECT_EQ(out.bits, 24);
        ASSERT_EQ(out.samples.getNumSamples(), c.frames);
        float worst = 0.0f;
        for (int ch = 0; ch < out.channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                worst = juce::jmax(worst, std::abs(out.samples.getSample(ch, i) - in.samples.getSample(ch, i)));
        EXPECT_LE(worst, step24) << c.channels << " channels at " << c.rate;
        // Both files are written again for each case, so from the second case on the export
        // replaces an existing target. Nothing else may remain in the folder.
        EXPECT_EQ(filesIn(folder), juce::StringArray({ "in.wav", "out.wav" }));
    }
}

TEST(OfflineRenderer, BellPresetMatchesTheEngineAndItsDesignedResponse)
{
    auto folder = freshFolder("bell");
    const double rate = 48000.0;
    const int frames = 16384;
    // With a single 0.5 at frame 0 the exported file is the filter's impulse response scaled by
    // 0.5, so its spectrum can be compared directly with the design.
    const auto source = test::writeWav(folder.getChildFile("impulse.wav"), 2, rate, frames,
                                       [](int, int i) { return i == 0 ? 0.5f : 0.0f; });
    const auto target = folder.getChildFile("bell.wav");
    const auto job = jobFromPreset("factory:mixbus.mud-cut", source, target);
    // Guards the premise of the test: if the preset's first band stopped being a bell, the checks
    // below would test something else.
    ASSERT_TRUE(job.bands[0].used && job.bands[0].type == bell);

    const auto result = renderJob(job);
    ASSERT_TRUE(result.ok) << result.message;
    const auto out = test::readAudio(target);
    ASSERT_EQ(out.samples.getNumSamples(), frames);

    // No latency is taken off here, as the job keeps the default globals; the export must match
    // the engine sample by sample.
    EXPECT_LE(largestDifference(out.samples, engineOutput(job, test::readAudio(source), 0)), step24);

    // Taking off the impulse's own -6.02 dB leaves the filter's gain: a measured -9.02 dB would
    // mean a cut of 3 dB.
    for (double f : { 60.0, 250.0, 500.0, 1000.0, 4000.0 })
        EXPECT_NEAR(magnitudeDb(out.samples.getReadPointer(0), frames, f, rate) - 20.0 * std::log10(0.5),
                    cascadeDb(job.bands, f, rate), 0.05)
            << f;
}

// The automatic gain is worked out from the bands when the render starts, as the other gains are
// taken as they stand: the file is at its steady level from the first sample instead of gliding
// there from 0 dB over 30 ms.
TEST(OfflineRenderer, WithAutoGainTheExportIsAtItsSteadyLevelFromTheFirstSample)
{
    auto folder = freshFolder("auto-gain");
    const double rate = 48000.0;
    // At 48 kHz the 480 frames measured below are 10 ms and hold exactly 50 cycles of the 5 kHz
    // tone, so their RMS level does not depend on where the window starts.
    const auto source = test::writeWav(folder.getChildFile("tone.wav"), 2, rate, 24000, [](int, int i) {
        return 0.25f * (float) std::sin(2.0 * 3.14159265 * 5000.0 * i / 48000.0);
    });
    GlobalSettings allGains;
    allGains.inputGainDb = -3.0f;
    allGains.outputGainDb = 4.0f;
    allGains.invert = true;
    allGains.character = 2;
    const std::tuple<const char*, BandSettings, GlobalSettings> cases[] {
        { "wide boost", test::usedBand(bell, 1000.0f, 12.0f, 0.5f), {} },
        { "shelf cut", test::usedBand(lowShelf, 2000.0f, -12.0f, 0.7f), {} },
        { "shelf cut, gains, polarity and character", test::usedBand(lowShelf, 2000.0f, -12.0f, 0.7f), allGains },
    };
    for (const auto& [name, band, globals] : cases)
    {
        auto job = jobFor(source, folder.getChildFile("out.wav"));
        job.bands[0] = band;
        job.globals = globals;
        job.globals.autoGain = true;
        // An automatic gain close to 0 dB would make a glide from 0 dB invisible, and the test
        // would pass without proving anything.
        ASSERT_GT(std::abs(AutoGain::estimate(job.bands.data(), rate)), 2.0) << name;
        const auto result = renderJob(job);
        ASSERT_TRUE(result.ok) << result.message;
        const auto out = test::readAudio(folder.getChildFile("out.wav"));
        const auto levelDb = [&out](int start) { return 20.0 * std::log10(out.samples.getRMSLevel(0, start, 480)); };
        // Frame 12000 is 250 ms into the file, long after a 30 ms glide would have ended.
        EXPECT_NEAR(levelDb(0), levelDb(12000), 0.1) << name << ": the first 10 ms against the steady level";
    }
}

// The linear-phase mode delays the signal, and the export must take that delay off without losing
// the end of the file. The comparison with engineOutput covers every sample, the position of the
// click shows the timing, and its spectrum shows the gain.
TEST(OfflineRenderer, LinearPhaseKeepsLengthAndTiming)
{
    auto folder = freshFolder("linear");
    const double rate = 48000.0;
    const int frames = 40000;
    const int at = 1000;
    // A click, then music-like noise right up to the last sample, so the tail shows what the
    // engine gets after the end of the file.
    const auto source = test::writeWav(folder.getChildFile("click.wav"), 1, rate, frames, [](int ch, int i) {
        return i == at ? 0.5f : (i > 20000 ? impulseAndNoise(ch, i) : 0.0f);
    });
    const auto target = folder.getChildFile("lp.wav");
    auto job = jobFor(source, target);
    job.bands[0].used = true;
    job.bands[0].type = bell;
    job.bands[0].freq = 2000.0f;
    job.bands[0].gain = 6.0f;
    job.globals.mode = 2;
    job.globals.lpResolution = 1;
    // Without latency there would be no delay to compensate, and the timing checks would hold
    // trivially.
    ASSERT_GT(latencyForMode(2, 1, false, rate), 0);

    const auto result = renderJob(job);
    ASSERT_TRUE(result.ok) << result.message;
    const auto out = test::readAudio(target);
    ASSERT_EQ(out.samples.getNumSamples(), frames);
    EXPECT_LE(largestDifference(out.samples, engineOutput(job, test::readAudio(source), latencyForMode(2, 1, false, rate))),
              step24);
    int peak = 0;
    // The noise starts after frame 20000, so the largest sample before it comes from the click. A
    // linear-phase response is symmetrical around its centre, so the peak must still be at frame
    // 1000.
    for (int i = 0; i < 20000; ++i)
        if (std::abs(out.samples.getSample(0, i)) > std::abs(out.samples.getSample(0, peak)))
            peak = i;
    EXPECT_EQ(peak, at);
    // The click's -6.02 dB is taken off again, which leaves the 6 dB the bell has at its centre
    // frequency.
    EXPECT_NEAR(magnitudeDb(out.samples.getReadPointer(0), 20000, 2000.0, rate) - 20.0 * std::log10(0.5), 6.0, 0.3);
}

TEST(OfflineRenderer, ProgressRisesToTheEndAndCancelLeavesNoFile)
{
    auto folder = freshFolder("cancel");
    const auto source = test::writeWav(folder.getChildFile("long.wav"), 2, 48000.0, 48000, impulseAndNoise);
    const auto target = folder.getChildFile("out.wav");

    // Starting at -1, outside the range of progress, shows that the final 1.0 was written by the
    // render.
    std::atomic<float> progress { -1.0f };
    std::vector<float> seen;
    // The cancel function is asked once per block, so it also samples the progress; returning
    // false lets the render go on.
    auto result = renderJob(jobFor(source, target), [&] { seen.push_back(progress.load()); return false; }, &progress);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(seen.size(), (size_t) 12); // ceil(48000 / 4096) blocks, asked before each
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(progress.load(), 1.0f);

    // An existing target is untouched by a cancelled export, and nothing else is left behind.
    target.replaceWithText("the old export");
    int blocks = 0;
    // The fourth question is the first answered with true, so three blocks, 12288 frames, have
    // been rendered when the export stops.
    result = renderJob(jobFor(source, target), [&] { return ++blocks > 3; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Export cancelled");
    EXPECT_EQ(target.loadFileAsString(), "the old export");
    EXPECT_EQ(filesIn(folder), juce::StringArray({ "long.wav", "out.wav" }));
}

// An export may only touch its own target. A temporary name derived from the target can already
// belong to the source or to an unrelated file, and both must survive.
TEST(OfflineRenderer, NeverRemovesOrReplacesAFileItDidNotMake)
{
    auto folder = freshFolder("safety");
    // A source whose name is the target's stem + ".part.wav", and an unrelated file of that name.
    const auto source = test::writeWav(folder.getChildFile("mix.part.wav"), 2, 48000.0, 6000, impulseAndNoise);
    const auto sourceBytes = source.getSize();
    auto result = renderJob(jobFor(source, folder.getChildFile("mix.wav")));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(source.existsAsFile());
    EXPECT_EQ(source.getSize(), sourceBytes);

    const auto other = test::writeWav(folder.getChildFile("other.wav"), 1, 48000.0, 100, impulseAndNoise);
    const auto bystander = folder.getChildFile("take.part.wav");
    bystander.replaceWithText("keep me");
    result = renderJob(jobFor(other, folder.getChildFile("take.wav")));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(bystander.loadFileAsString(), "keep me");

    // The source is never its own target, also through a link.
    const auto link = folder.getChildFile("link.wav");
    ASSERT_TRUE(source.createSymbolicLink(link, true));
    // The link has another path but leads to the same file, so comparing path names alone would
    // not catch it.
    for (const auto& target : { source, link })
    {
        result = renderJob(jobFor(source, target));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "The export cannot replace the file it reads. Choose another name.");
        EXPECT_EQ(source.getSize(), sourceBytes);
    }
}

// Each failure has its own message, and the folder listing at the end shows that no failed job
// left an x.wav or a temporary file.
TEST(OfflineRenderer, FailuresAreMessagesAndLeaveNoPartialFile)
{
    auto folder = freshFolder("failures");
    const auto source = test::writeWav(folder.getChildFile("song.wav"), 2, 44100.0, 5000, impulseAndNoise);

    auto result = renderJob(jobFor(folder.getChildFile("missing.wav"), folder.getChildFile("x.wav")));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Could not read missing.wav");

    const auto text = folder.getChildFile("notes.wav");
    // The file exists and has a .wav name but no audio in it, and gives the same kind of message
    // as a missing file.
    text.replaceWithText("not audio");
    result = renderJob(jobFor(text, folder.getChildFile("x.wav")));
    EXPECT_EQ(result.message, "Could not read notes.wav");

    const auto noFolder = folder.getChildFile("gone");
    // The message names the folder and not the file. The missing folder is not created either, as
    // the final listing shows.
    result = renderJob(jobFor(source, noFolder.getChildFile("x.wav")));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Could not write to " + noFolder.getFullPathName());

    // File names are the file's own, also with a backslash in them.
    result = renderJob(jobFor(source, folder.getChildFile("a\\b.wav")));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Exported a\\b.wav");

    EXPECT_EQ(filesIn(folder), juce::StringArray({ "a\\b.wav", "notes.wav", "song.wav" }));
}

// A folder in the target's place cannot be replaced: the finished render stays beside it under
// the target's name + ".part.wav" (numbered when that name is taken), and the message says so.
TEST(OfflineRenderer, AFinishedRenderThatCannotReplaceTheTargetStaysBesideIt)
{
    auto folder = freshFolder("kept");
    const auto source = test::writeWav(folder.getChildFile("song.wav"), 2, 44100.0, 5000, impulseAndNoise);
    const auto blocked = folder.getChildFile("blocked.wav");
    blocked.createDirectory();
    // The file inside lets the end of the test check that the folder kept its contents.
    blocked.getChildFile("inside").replaceWithText("x");

    // The order matters: the first run takes the plain name and leaves its file there, so the
    // second run has to move on to the numbered one.
    for (const auto* keptName : { "blocked.part.wav", "blocked.part (2).wav" })
    {
        const auto result = renderJob(jobFor(source, blocked));
        EXPECT_FALSE(result.ok);
        const auto kept = folder.getChildFile(keptName);
        EXPECT_EQ(result.message, "Could not replace " + blocked.getFullPathName()
                                      + ". The finished export was kept as " + kept.getFullPathName() + ".");
        const auto out = test::readAudio(kept);
        EXPECT_EQ(out.channels, 2) << keptName;
        EXPECT_EQ(out.samples.getNumSamples(), 5000) << keptName;
    }
    // In the case-sensitive order a space sorts before a dot, so the numbered name comes first.
    EXPECT_EQ(filesIn(folder),
              juce::StringArray({ "blocked.part (2).wav", "blocked.part.wav", "blocked.wav", "song.wav" }));
    EXPECT_EQ(blocked.getChildFile("inside").loadFileAsString(), "x");
}

// A second thread keeps checking that the target exists while it is replaced 2000 times. Deleting
// the old file before moving the new one in would leave a gap that the watcher can hit.
TEST(OfflineRenderer, ReplacingNeverLetsTheTargetDisappear)
{
    auto folder = freshFolder("replace");
    const auto target = folder.getChildFile("target.wav");
    // The target has to exist before the watcher starts, or the watcher would count it as missing.
    target.replaceWithText("0");
    std::atomic<bool> done { false };
    std::atomic<int> missing { 0 };
    std::thread watcher([&] {
        while (! done.load())
            if (! target.existsAsFile())
                ++missing;
    });
    for (int i = 1; i <= 2000; ++i)
    {
        const auto next = folder.getChildFile("next");
        next.replaceWithText(juce::String(i));
        ASSERT_TRUE(OfflineRenderer::replaceFile(next, target));
    }
    done = true;
    watcher.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(target.loadFileAsString(), "2000");
}

namespace
{
// Acts as if the system could not start a thread, which is hard to bring about for real.
class NoThreadRenderer : public OfflineRenderer
{
protected:
    bool launchThread() override { return false; }
};
} // namespace

// The 480000 frames are 10 seconds of audio, or 118 blocks of 4096, which keeps the first export
// busy while the second start is tried. The callbacks write to locals of this test, so it waits
// for each completion before it goes on.
TEST(OfflineRenderer, ThreadReportsOnTheMessageThreadAndRefusesASecondStart)
{
    auto folder = freshFolder("thread");
    const auto source = test::writeWav(folder.getChildFile("in.wav"), 2, 48000.0, 480000, impulseAndNoise);

    OfflineRenderer renderer;
    bool finished = false, ok = false, onMessageThread = false;
    juce::String message;
    ASSERT_TRUE(renderer.start(jobFor(source, folder.getChildFile("out.wav")), [&](bool success, const juce::String& m) {
        finished = true;
        ok = success;
        message = m;
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }));
    bool secondCalled = false;
    // A refused start must have no effect at all: its callback is not called and its target is not
    // created.
    EXPECT_FALSE(renderer.start(jobFor(source, folder.getChildFile("other.wav")), [&](bool, const juce::String&) {
        secondCalled = true;
    }));
    // The completion is delivered through the message loop, so it only arrives while this thread
    // pumps messages.
    ASSERT_TRUE(test::pumpUntil([&] { return finished; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, "Exported out.wav");
    EXPECT_TRUE(onMessageThread);
    EXPECT_FALSE(secondCalled);
    EXPECT_FALSE(folder.getChildFile("other.wav").exists());

    // Right after the completion the next export starts, even if the thread is still on its way out.
    finished = false;
    ASSERT_TRUE(renderer.start(jobFor(source, folder.getChildFile("again.wav")), [&](bool, const juce::String&) {
        finished = true;
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return finished; }));
    EXPECT_TRUE(folder.getChildFile("again.wav").existsAsFile());

    NoThreadRenderer broken;
    // When the thread cannot be launched, start says so through its return value.
    EXPECT_FALSE(broken.start(jobFor(source, folder.getChildFile("never.wav")), [](bool, const juce::String&) {}));
}
