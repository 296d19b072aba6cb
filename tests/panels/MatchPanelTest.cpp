/*
 * Drives a MatchPanel on a real processor, with no window, no audio device and a clock moved by
 * hand. A match needs two curves, the learned mix and the reference; they come from noise pushed
 * into a tap, a genre, a file analysed on a thread, or a vector set directly. The results are read
 * back as status texts, used bands, undo steps and the response heard through the bands. Ticks are
 * called by hand, but a file's result arrives through the message loop, so those tests must pump
 * it before they look.
 */
#include "panels/MatchPanel.h"

#include "engine/AnalysisGrid.h"
#include "engine/EqMatchCurves.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"
#include "support/ComponentTestSupport.h"
#include "support/DrawnText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using dorven::BandActions;
using dorven::MatchPanel;

namespace
{
// The member order matters: the panel uses the actions and the processor, so it is declared after
// them and destroyed before them. It sits in a pointer so that a test can end it early and still
// look at the processor. The clock lambda holds this, so a Rig has to stay where it was built.
struct Rig
{
    DorvenAudioProcessor processor;
    BandActions actions { processor };
    std::unique_ptr<MatchPanel> panel = std::make_unique<MatchPanel>(processor, actions);
    dorven::test::NoiseSource noise;
    // Milliseconds, standing still unless play() or a test moves them, so the timeouts do not
    // depend on how fast the machine runs.
    juce::uint32 now = 5000;

    Rig() { panel->clock = [this] { return now; }; }

    // Noise into a tap as the audio thread feeds it, in 0.1 s blocks with a panel tick after each.
    void play(dorven::AudioTap& tap, double seconds)
    {
        // 4800 samples are 0.1 s at 48 kHz. The loop runs in whole blocks and rounds up: 0.5 s is
        // 24000 samples, so 5 blocks, and 1.2 s gives 12 blocks even if the product lands just
        // below 57600.
        std::vector<float> block(4800);
        for (int done = 0; done < (int) (seconds * 48000.0); done += (int) block.size())
        {
            for (auto& v : block)
                v = 0.2f * noise.next();
            const float* channels[] = { block.data() };
            tap.pushMono(channels, 1, (int) block.size());
            // The clock moves on before the tick, so the panel sees audio and time advance
            // together and does not take the playing for silence.
            now += 100;
            panel->timerCallback();
        }
    }

    int usedBands() const { return actions.countUsedBands(); }
};

// One level at all grid points. As a learned mix it adds no shape of its own, so the bells follow
// the shape of the chosen genre alone.
std::vector<float> flatCurve(float level = -30.0f) { return std::vector<float>((size_t) dorven::gridSize, level); }

void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
} // namespace

// Goes through neither curve, the reference alone, both, and the reference taken away again.
TEST(MatchPanel, MatchIsEnabledOnlyWithBothCurves)
{
    Rig rig;
    auto& panel = *rig.panel;
    EXPECT_FALSE(panel.matchButton.isEnabled());
    // With the button disabled, match() can still be called directly; it then reports zero bells.
    EXPECT_EQ(panel.match(), 0);
    panel.selectGenre(0);
    EXPECT_EQ(panel.getReferenceStatus(), "Target: Pop");
    EXPECT_FALSE(panel.matchButton.isEnabled());
    EXPECT_TRUE(panel.differenceCurve().empty());
    panel.setLearnedCurve(flatCurve(), "learned");
    EXPECT_TRUE(panel.matchButton.isEnabled());
    EXPECT_EQ(panel.differenceCurve().size(), (size_t) dorven::gridSize);
    // An empty vector is how a curve is unset, so the button has to go back to disabled although
    // the learned curve is still there.
    panel.setReferenceCurve({}, "not set");
    EXPECT_FALSE(panel.matchButton.isEnabled());
}

TEST(MatchPanel, LearningUnderOneSecondKeepsTheCurve)
{
    Rig rig;
    auto& panel = *rig.panel;
    panel.startLearning(MatchPanel::mixFromInput);
    EXPECT_TRUE(rig.processor.matchInputTap.enabled.load());
    EXPECT_EQ(panel.learnButton.getButtonText(), "Stop");
    EXPECT_TRUE(panel.learnButton.getToggleState());
    // Five blocks, which the status counts as 0.5 s of audio, half of what a learning needs to be
    // kept.
    rig.play(rig.processor.matchInputTap, 0.5);
    EXPECT_EQ(panel.getLearnedStatus(), "learning... 0.5 s");
    // Stopping this early discards what was gathered: the curve stays as it was, here empty, and
    // only the status tells why.
    panel.stopLearning();
    EXPECT_FALSE(rig.processor.matchInputTap.enabled.load());
    EXPECT_EQ(panel.getLearnedStatus(), "too short: play at least 1 s");
    EXPECT_TRUE(panel.getLearnedCurve().empty());
    EXPECT_EQ(panel.learnButton.getButtonText(), "Learn");

    panel.startLearning(MatchPanel::mixFromInput);
    rig.play(rig.processor.matchInputTap, 1.5);
    // No audio for more than 1.5 s: the row says so, with what was learned; learning goes on.
    rig.now += 1600;
    // 1600 ms have passed since the last block, over the 1.5 s limit, so this tick changes the
    // status.
    panel.timerCallback();
    EXPECT_EQ(panel.getLearnedStatus(), "no audio: press Play (1.5 s)");
    // Only audio counts towards the learned time: the clock has moved 3.1 s since the start, yet
    // the result is the 1.5 s that were played.
    panel.stopLearning();
    EXPECT_EQ(panel.getLearnedStatus(), "1.5 s learned from the input");
    EXPECT_EQ(panel.getLearnedCurve().size(), (size_t) dorven::gridSize);
}

TEST(MatchPanel, SwitchingSourcesFinishesTheRunningLearning)
{
    Rig rig;
    auto& panel = *rig.panel;
    // Each source has its own tap, and only the tap being learned from is enabled.
    panel.startLearning(MatchPanel::referenceFromSidechain);
    EXPECT_TRUE(rig.processor.matchSidechainTap.enabled.load());
    EXPECT_FALSE(rig.processor.matchInputTap.enabled.load());
    rig.play(rig.processor.matchSidechainTap, 1.2);
    // The handler is called directly, because a simulated click would arrive later through the
    // message loop. The sidechain learning has 1.2 s by now, enough to be kept, so it is finished
    // as a curve before the input learning starts.
    panel.inputButton.onClick();
    EXPECT_EQ(panel.getLearningSource(), MatchPanel::referenceFromInput);
    EXPECT_EQ(panel.getReferenceStatus(), "1.2 s learned from the sidechain");
    EXPECT_FALSE(rig.processor.matchSidechainTap.enabled.load());
    EXPECT_TRUE(rig.processor.matchInputTap.enabled.load());

    // A genre stops a reference learning; it leaves a mix learning running.
    panel.selectGenre(99);
    // The stopped learning had received no audio, but the genre's name has the last word in the
    // status, not a "too short" text.
    EXPECT_EQ(panel.getLearningSource(), MatchPanel::none);
    EXPECT_EQ(panel.getReferenceStatus(), "Target: Ambient");
    panel.startLearning(MatchPanel::mixFromInput);
    // A genre supplies the reference and the running learning supplies the mix, so the two do not
    // compete.
    panel.selectGenre(1);
    EXPECT_EQ(panel.getLearningSource(), MatchPanel::mixFromInput);

    // Destroying the panel switches the taps off.
    rig.panel.reset();
    // The processor outlives the panel here, so its tap can still be asked.
    EXPECT_FALSE(rig.processor.matchInputTap.enabled.load());
}

// Runs with and without Replace, since both modes must recognise the bells of the previous match
// as the panel's own.
TEST(MatchPanel, MatchingTwiceAddsNoBandsAndKeepsWhatTheUserMoved)
{
    for (const bool replace : { true, false })
    {
        Rig rig;
        auto& panel = *rig.panel;
        // No notification is sent, so match() has to read the toggle at the time it runs. The same
        // holds for the band count below.
        panel.replaceButton.setToggleState(replace, juce::dontSendNotification);
        panel.selectGenre(5);
        panel.setLearnedCurve(flatCurve(), "learned");
        panel.bandCountBox.setSelectedId(6, juce::dontSendNotification);

        // Taken before the first match, so that the two calls that follow must add exactly two
        // undo steps, also when the second one ends with the same number of bands.
        const int steps = rig.processor.stateManager.getNumUndoSteps();
        const int first = panel.match();
        ASSERT_GT(first, 0);
        EXPECT_LE(first, 6);
        EXPECT_EQ(rig.usedBands(), first);
        EXPECT_EQ(rig.actions.selection.count(), first);
        EXPECT_EQ(rig.actions.selection.primary(), panel.getMatchBands().front().slot);
        // The second match takes the place of the first instead of stacking on it: with 5 bells
        // the count stays at 5 and does not become 10. The streamed value tells in a failure which
        // mode was running.
        EXPECT_EQ(panel.match(), first) << replace;
        EXPECT_EQ(rig.usedBands(), first) << replace;
        EXPECT_EQ(rig.processor.stateManager.getNumUndoSteps(), steps + 2);

        // A match band the user moved stays where it is (unless Replace removes every band).
        const int moved = panel.getMatchBands().front().slot;
        // Moving a band by hand makes it the user's. Without Replace the next match leaves it
        // alone and fits a full new set beside it, so 5 bells become 6 bands. With Replace it goes
        // with all the others and the count is 5 again.
        rig.actions.setParameter(moved, "freq", 77.0f);
        panel.match();
        // Exact equality is enough to find the moved band, as it was set to this very value.
        int at77 = 0;
        for (int slot = 0; slot < dorven::numBands; ++slot)
            at77 += rig.actions.readBand(slot).used && rig.actions.readBand(slot).freq == 77.0f ? 1 : 0;
        EXPECT_EQ(at77, replace ? 0 : 1) << replace;
        EXPECT_EQ(rig.usedBands(), replace ? first : first + 1) << replace;
    }
}

// Compares what is heard, not the stored band gains: the fit has to allow for gainScale and gainQ,
// so the bands may differ from case to case while the response may not.
TEST(MatchPanel, TheHeardMatchIsTheSameAtAnyScaleAndWithGainQ)
{
    std::vector<float> expected;
    struct Case
    {
        float scale;
        bool gainQ;
    };
    for (const auto& c : { Case { 100, false }, Case { 50, false }, Case { 50, true }, Case { 100, true },
                           Case { 140, false } })
    {
        // A fresh rig for each case, with the parameters set before the match, so the fit works
        // under them and nothing is left from the case before.
        Rig rig;
        dorven::setParameterValue(rig.processor.apvts, "gainScale", c.scale);
        dorven::setParameterValue(rig.processor.apvts, "gainQ", c.gainQ ? 1.0f : 0.0f);
        rig.panel->selectGenre(0);
        rig.panel->setLearnedCurve(flatCurve(), "learned");
        ASSERT_GT(rig.panel->match(), 0);
        const auto heard = dorven::heardResponse(rig.actions);
        // The first case, scale 100 without gainQ, becomes the yardstick for the other four and
        // has nothing to be compared with itself.
        if (expected.empty())
        {
            expected = heard;
            continue;
        }
        // The largest deviation at a single grid point, not an average, so a narrow error cannot
        // hide among points that agree.
        float worst = 0.0f;
        for (size_t i = 0; i < heard.size(); ++i)
            worst = juce::jmax(worst, std::abs(heard[i] - expected[i]));
        EXPECT_LT(worst, 0.02f) << "scale " << c.scale << " gainQ " << c.gainQ;
    }
}

TEST(MatchPanel, WithoutReplaceTheMatchAddsOnlyWhatIsMissing)
{
    Rig rig;
    auto& panel = *rig.panel;
    panel.replaceButton.setToggleState(false, juce::dontSendNotification);
    dorven::setParameterValue(rig.processor.apvts, "gainScale", 50.0f);
    panel.selectGenre(2);
    panel.setLearnedCurve(flatCurve(), "learned");
    ASSERT_GT(panel.match(), 0);
    // The response of the match with no other band present, which is the target for the second
    // rig.
    const auto alone = dorven::heardResponse(rig.actions);

    // The same match on top of an existing band: the total the user hears is again the match.
    Rig other;
    other.panel->replaceButton.setToggleState(false, juce::dontSendNotification);
    dorven::setParameterValue(other.processor.apvts, "gainScale", 50.0f);
    // This band takes slot 0 before the match. With Replace off the match has to keep it and fit
    // only what it leaves open.
    other.actions.addBandAt(3000.0, 8.0);
    other.panel->selectGenre(2);
    other.panel->setLearnedCurve(flatCurve(), "learned");
    ASSERT_GT(other.panel->match(), 0);
    EXPECT_TRUE(other.actions.readBand(0).used);
    const auto total = dorven::heardResponse(other.actions);
    // RMS deviation from 50 Hz to 16 kHz. Both end points are in the loop, hence the + 1 in the
    // divisor. The limit is looser than for the scales above, since these bells are fitted to a
    // different remainder and cannot land on the same curve exactly.
    double sum = 0.0;
    for (int k = dorven::gridIndex(50.0); k <= dorven::gridIndex(16000.0); ++k)
        sum += std::pow(total[(size_t) k] - alone[(size_t) k], 2.0);
    EXPECT_LT(std::sqrt(sum / (dorven::gridIndex(16000.0) - dorven::gridIndex(50.0) + 1)), 0.6);
}

TEST(MatchPanel, BandCountAndFreeSlotsLimitTheBells)
{
    Rig rig;
    auto& panel = *rig.panel;
    panel.selectGenre(7);
    panel.setLearnedCurve(flatCurve(), "learned");
    // Id 0 means that no item is selected, while the other ids used in these tests are the band
    // count itself.
    panel.bandCountBox.setSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(panel.match(), 1) << "no selection counts as one bell";

    panel.replaceButton.setToggleState(false, juce::dontSendNotification);
    panel.bandCountBox.setSelectedId(12, juce::dontSendNotification);
    for (int i = 0; i < 22; ++i)
        rig.actions.addBandAt(40.0 + 10 * i, 0.0);
    EXPECT_EQ(rig.usedBands(), 23);
    // Of 24 slots 23 are in use, one of them by the panel's own bell. The match gives that one
    // back, which leaves 22 bands of the user and two slots, so only two of the twelve requested
    // bells fit.
    EXPECT_EQ(panel.match(), 2) << "its own bell and the last free slot";
    EXPECT_EQ(rig.usedBands(), 24);
}

TEST(MatchPanel, ReferenceFilesAreAnalysedInTheBackground)
{
    // createTempFile only returns an unused name; the directory has to be created under it.
    const auto folder = juce::File::createTempFile("match-reference");
    folder.createDirectory();
    const auto good = folder.getChildFile("tone.wav");
    {
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV header when it is destroyed. The scope
        // makes that happen before the panel opens the file.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(good), 48000.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        // 96000 samples at 48 kHz are the 2 s that the status shows later.
        juce::AudioBuffer<float> buffer(1, 96000);
        dorven::test::NoiseSource noise;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(0, i, 0.3f * noise.next());
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }
    const auto bad = folder.getChildFile("broken.wav");
    bad.replaceWithText("not audio");

    Rig rig;
    auto& panel = *rig.panel;
    panel.loadReferenceFile(good);
    // Loading only starts the work. The flag stays set until the result has come through the
    // message loop, which the wait below keeps running.
    EXPECT_TRUE(panel.isAnalysingReference());
    EXPECT_EQ(panel.getReferenceStatus(), "analysing tone.wav...");
    ASSERT_TRUE(dorven::test::runMessagesUntil([&] { return ! panel.isAnalysingReference(); }));
    EXPECT_EQ(panel.getReferenceStatus(), "tone.wav (2 s)");
    EXPECT_EQ(panel.getReferenceCurve().size(), (size_t) dorven::gridSize);

    // A copy to compare with: a file that cannot be read changes the status but must not cost the
    // user the reference already there.
    const auto before = panel.getReferenceCurve();
    panel.loadReferenceFile(bad);
    ASSERT_TRUE(dorven::test::runMessagesUntil([&] { return ! panel.isAnalysingReference(); }));
    EXPECT_EQ(panel.getReferenceStatus(), "Could not read broken.wav");
    EXPECT_EQ(panel.getReferenceCurve(), before);

    // The stand-alone reference track is adopted once per path, and not while a learning runs.
    rig.processor.createFilePlayers();
    ASSERT_TRUE(rig.processor.referencePlayer->load(good, nullptr));
    // While the learning runs, a tick passes over the newly loaded track; the first tick after the
    // stop picks it up.
    panel.startLearning(MatchPanel::mixFromInput);
    panel.timerCallback();
    EXPECT_FALSE(panel.isAnalysingReference());
    panel.stopLearning();
    panel.timerCallback();
    EXPECT_TRUE(panel.isAnalysingReference());
    for (int i = 0; i < 200 && panel.isAnalysingReference(); ++i)
        pump(10);
    EXPECT_EQ(panel.getReferenceStatus(), "REF track: tone.wav (2 s)");
    panel.selectGenre(3);
    // The player still holds the same file. If the tick adopted it again, it would overwrite the
    // genre just chosen.
    panel.timerCallback();
    EXPECT_FALSE(panel.isAnalysingReference()) << "the same path is not analysed again";
    EXPECT_EQ(panel.getReferenceStatus(), "Target: Trap");

    // A result that arrives after the panel is gone is dropped.
    panel.loadReferenceFile(good);
    // The analysis has only just been started. Pumping afterwards gives a late result the chance
    // to reach a panel that no longer exists.
    rig.panel.reset();
    pump(300);

    // Of two requests only the later one counts.
    int delivered = 0;
    juce::String last;
    {
        // Declared after the counter and the text that its callbacks write to, so it is destroyed
        // before them.
        dorven::ReferenceAnalysis analysis;
        analysis.start(bad, 600.0, [&](dorven::ReferenceAnalysis::Result r) { ++delivered; last = r.error; });
        analysis.start(good, 600.0, [&](dorven::ReferenceAnalysis::Result r) { ++delivered; last = r.file.getFileName(); });
        EXPECT_TRUE(dorven::test::runMessagesUntil([&] { return delivered > 0; }));
        pump(100); // a second delivery would arrive meanwhile
    }
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(last, "tone.wav");
    folder.deleteRecursively();
}

namespace
{
// Writes mono noise at 48 kHz. An old file is deleted first because a FileOutputStream appends to
// what it finds. The writer is destroyed on return, so the caller gets a finished file.
juce::File noiseWav(const juce::File& file, double seconds)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer(1, (int) (seconds * 48000.0));
    dorven::test::NoiseSource noise;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(0, i, 0.3f * noise.next());
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    return file;
}

// Linux lists each thread of the process as a folder whose comm file holds its name. The names are
// only printed when the wait for the analysis to end fails.
juce::String threadNames()
{
    juce::StringArray names;
    for (const auto& d : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        names.add(d.getChildFile("comm").loadFileAsString().trim());
    return names.joinIntoString(",");
}

int threadsOfThisProcess()
{
    return juce::File("/proc/self/task").getNumberOfChildFiles(juce::File::findDirectories);
}
} // namespace

// A file analysis whose reference the user replaced meanwhile (a genre, a finished learning,
// another file) is dropped: it is never shown nor matched. The analysis is the panel's own and
// ends with it.
TEST(MatchPanel, AnAnalysisOfAReplacedReferenceIsDroppedAndEndsWithThePanel)
{
    const auto folder = dorven::test::temporaryHome().getChildFile("match-replaced");
    // Twenty seconds of audio give the analysis enough work to be still running when the reference
    // is replaced right after.
    const auto slow = noiseWav(folder.getChildFile("long.wav"), 20.0);
    const auto other = noiseWav(folder.getChildFile("short.wav"), 2.0);

    struct Case
    {
        const char* replacedBy;
        std::function<void(Rig&)> replace;
        juce::String status;
    };
    const Case cases[] {
        { "genre", [](Rig& rig) { rig.panel->selectGenre(2); }, "Target: Rap" },
        { "learning",
          [](Rig& rig) {
              rig.panel->startLearning(MatchPanel::referenceFromInput);
              rig.play(rig.processor.matchInputTap, 1.5);
              rig.panel->stopLearning();
          },
          "1.5 s learned from the input" },
        { "file", [&](Rig& rig) { rig.panel->loadReferenceFile(other); }, "short.wav (2 s)" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        pump(20); // JUCE's timer thread starts with the message loop
        // The baseline is counted once the timer thread exists. Counted earlier it would be one
        // too low, and the wait below could not get back down to it.
        const int idle = threadsOfThisProcess();
        rig.panel->loadReferenceFile(slow);
        c.replace(rig);
        // For the genre and the learning this is already the final curve. For the file it is still
        // the old one, as short.wav has yet to be analysed, so that case is judged by its status
        // alone.
        const auto replaced = rig.panel->getReferenceCurve();
        // Once the analysis has no thread left, whatever it sent has arrived.
        ASSERT_TRUE(dorven::test::runMessagesUntil([&] { return threadsOfThisProcess() <= idle; }, 3000))
            << threadNames();
        // The thread is gone, but a message it posted may still be queued, so the queue is run
        // once more before the checks.
        pump(50);
        EXPECT_EQ(rig.panel->getReferenceStatus(), c.status) << c.replacedBy;
        EXPECT_FALSE(rig.panel->isAnalysingReference()) << c.replacedBy;
        if (juce::String(c.replacedBy) != "file")
        {
            EXPECT_EQ(rig.panel->getReferenceCurve(), replaced) << c.replacedBy;
        }
    }

    Rig rig;
    pump(20);
    const int idle = threadsOfThisProcess();
    rig.panel->loadReferenceFile(slow);
    rig.panel.reset();
    // Checked without pumping first: destroying the panel has to wait for its thread to end, not
    // merely ask it to.
    EXPECT_EQ(threadsOfThisProcess(), idle) << "the analysis outlives the panel";
    ASSERT_TRUE(dorven::test::runMessagesUntil([&] { return threadsOfThisProcess() <= idle; }));
}

TEST(MatchPanel, LayoutPlacesTheCurveBesideOrBelowTheControls)
{
    // Margins are 18 at the sides and 12 at top and bottom: the curve ends at 390 + 352 = 742 =
    // 760 - 18 and at 40 + 78 = 118 = 130 - 12. The rows are 30 apart, and the band count's row
    // starts at 102, so its 24 are cut to the 16 left above the margin.
    const auto wide = MatchPanel::layoutFor({ 0, 0, 760, 130 });
    EXPECT_EQ(wide.title, juce::Rectangle<int>(18, 12, 100, 22));
    EXPECT_EQ(wide.match, juce::Rectangle<int>(654, 12, 74, 22));
    EXPECT_EQ(wide.replace, juce::Rectangle<int>(580, 12, 68, 22));
    EXPECT_EQ(wide.curve, juce::Rectangle<int>(390, 40, 352, 78));
    EXPECT_EQ(wide.file, juce::Rectangle<int>(52, 40, 60, 24));
    EXPECT_EQ(wide.genre, juce::Rectangle<int>(214, 40, 62, 24));
    EXPECT_EQ(wide.refStatus, juce::Rectangle<int>(284, 40, 94, 24));
    EXPECT_EQ(wide.learn, juce::Rectangle<int>(52, 70, 60, 24));
    EXPECT_EQ(wide.bandCount, juce::Rectangle<int>(18, 102, 100, 24).withHeight(16));
    EXPECT_EQ(wide.amount.getRight(), 378);

    // At the card's size in the default window the reference status gets a line under the buttons.
    const auto card = MatchPanel::layoutFor({ 0, 0, 322, 159 });
    EXPECT_EQ(card.refStatus, juce::Rectangle<int>(52, 64, 252, 18));
    EXPECT_EQ(card.learn, juce::Rectangle<int>(52, 88, 60, 24));
    EXPECT_LE(card.bandCount.getBottom(), 147);

    // Too narrow for two columns, but with height to spare, so the curve goes below at full width:
    // 400 - 2 * 18 = 364. At the same width and a height of 130 nothing is left for it and it
    // stays empty.
    const auto tall = MatchPanel::layoutFor({ 0, 0, 400, 300 });
    EXPECT_EQ(tall.curve, juce::Rectangle<int>(18, 142, 364, 146));
    EXPECT_TRUE(MatchPanel::layoutFor({ 0, 0, 400, 130 }).curve.isEmpty());
}

TEST(MatchPanel, ReferenceStatusShowsTheFileNameElidedInTheMiddleWithItsDuration)
{
    Rig rig;
    auto& panel = *rig.panel;
    panel.setBounds(0, 0, 322, 159); // the card's size at the default window size
    // An elided line keeps its beginning, so it is found by the first letter of the full status;
    // the row's own REF label is passed over. Without a hit an empty run comes back and the checks
    // on its text fail.
    const auto referenceLine = [&] {
        const auto status = panel.getReferenceStatus();
        for (const auto& run : dorven::test::drawnText(panel))
            if (run.text.startsWith(status.substring(0, 1)) && ! run.text.startsWith("REF"))
                return run;
        return dorven::test::DrawnRun {};
    };
    // The tooltip depends on where the mouse was last, so the move has to come before the
    // question.
    const auto hoverText = [&](const dorven::test::DrawnRun& run) {
        dorven::test::mouseMove(panel, run.ink.getCentre().roundToInt());
        return panel.getTooltip();
    };

    auto shown = referenceLine();
    EXPECT_EQ(shown.text, "not set");

    const juce::String status = "a very long reference file name for the mix.wav (212 s)";
    panel.setReferenceCurve(flatCurve(), status);
    shown = referenceLine();
    EXPECT_TRUE(shown.text.startsWith("a very")) << shown.text;
    EXPECT_TRUE(shown.text.endsWith(".wav (212 s)")) << shown.text;
    EXPECT_TRUE(shown.text.contains(juce::CharPointer_UTF8("\xe2\x80\xa6"))) << shown.text;
    // The text may be squeezed to 80 percent of its width before characters are given up, and must
    // not be cut off at the edge.
    EXPECT_GE(shown.horizontalScale, 0.8f);
    EXPECT_FALSE(shown.clipped);
    EXPECT_EQ(hoverText(shown), status);

    // Elsewhere the panel has no tooltip of its own (its buttons have theirs).
    dorven::test::mouseMove(panel, { 2, 2 });
    EXPECT_TRUE(panel.getTooltip().isEmpty());
}
