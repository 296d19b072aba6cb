/*
 * Drives a StandaloneBar on a real processor through clicks, drags and dialog answers, and checks
 * playback, seeking, live input and export. BarFixture swaps the dialogs for recorders: what would
 * be shown lands in messages, questions or choosers, and a test answers later by calling
 * chooserDone or pendingAnswer. Exports finish in the background, so tests pump messages until the
 * bar reports a result. Tests that write files start from an emptied folder, which makes file
 * counts and replace questions predictable.
 */
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "FakeHolder.h"
#include "engine/PluginProcessor.h"
#include "standalone/StandaloneBar.h"
#include "support/ProcessingThread.h"

using namespace dorven;
using test::homeFile;

namespace
{
// The channel is ignored, so both sides of a stereo file are equal. At 48 kHz, 0.05 rad per sample
// is about 382 Hz.
float tone(int, int i)
{
    return 0.25f * (float) std::sin(0.05 * i);
}

// A bar on a processor prepared at 48 kHz, with its dialogs recorded instead of shown.
struct BarFixture
{
    // Without an argument the bar receives a null renderer; a test passes its own to change how an
    // export starts. The hooks capture this, so the bar must not outlive the fixture.
    explicit BarFixture(std::unique_ptr<OfflineRenderer> renderer = nullptr)
    {
        processor.createFilePlayers();
        processor.prepareToPlay(48000.0, 512);
        bar = std::make_unique<StandaloneBar>(processor, std::move(renderer));
        bar->setBounds(0, 0, 1400, 52);
        bar->dialogHooks.message = [this](const juce::String& title, const juce::String& text) {
            messages.add(title + ": " + text);
        };
        // The answer is kept, not given: the export waits until the test calls pendingAnswer with
        // true or false.
        bar->dialogHooks.confirmReplace = [this](const juce::File& target, std::function<void(bool)> answer) {
            questions.add(target.getFileName());
            pendingAnswer = std::move(answer);
        };
        // chooserDone stays callable after its first use, so a test can answer one dialog several
        // times with different files.
        bar->dialogHooks.chooseFile = [this](const juce::String& title, const juce::File& start, const juce::String&,
                                             bool, std::function<void(const juce::File&)> done) {
            choosers.add(title);
            chooserStart = start;
            chooserDone = std::move(done);
        };
    }
    // The bar may already be gone when a test has destroyed it; resetting an empty pointer does
    // nothing.
    ~BarFixture()
    {
        bar.reset();
        processor.releaseResources();
    }

    // Calls the handler directly with a left press at a point in the bar's own coordinates. No
    // release follows.
    void click(juce::Point<float> at)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto time = juce::Time::getCurrentTime();
        juce::MouseEvent down(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, bar.get(),
                              bar.get(), time, at, time, 1, false);
        bar->mouseDown(down);
    }

    // Sends a single drag event without a press before it. The start point travels as the event's
    // mouse-down position, so that is what the bar has to judge where the drag began.
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto time = juce::Time::getCurrentTime();
        juce::MouseEvent e(source, to, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, bar.get(),
                           bar.get(), time, from, time, 1, false);
        bar->mouseDrag(e);
    }

    FilePlayer& player() { return *processor.filePlayer; }
    FilePlayer& reference() { return *processor.referencePlayer; }

    // Declared before the bar, so it is destroyed after it.
    DorvenAudioProcessor processor;
    std::unique_ptr<StandaloneBar> bar;
    juce::StringArray messages, questions, choosers;
    juce::File chooserStart;
    std::function<void(bool)> pendingAnswer;
    std::function<void(const juce::File&)> chooserDone;
};

// Removes what an earlier run left behind: a leftover output would raise a replace question or
// spoil the count of files.
juce::File folderNamed(const juce::String& name)
{
    auto folder = homeFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace

TEST(StandaloneBar, OpenPlayPauseAndTheSource)
{
    BarFixture f;
    // Without a file, play and a click into the status area open the dialog.
    f.bar->togglePlayback();
    f.click(f.bar->getStatusArea().getCentre().toFloat());
    // One entry from the play button, one from the click.
    EXPECT_EQ(f.choosers, juce::StringArray({ "Open an audio file to process with DORVEN",
                                              "Open an audio file to process with DORVEN" }));

    auto folder = folderNamed("bar-open");
    EXPECT_FALSE(f.bar->openFile(folder.getChildFile("missing.wav")));
    // A failed open returns false and also tells the user, with the full path.
    EXPECT_EQ(f.messages[0], "Cannot open file: File not found: " + folder.getChildFile("missing.wav").getFullPathName());

    const auto file = test::writeWav(folder.getChildFile("Song.WAV"), 2, 48000.0, 48000, tone);
    // The upper-case extension is accepted.
    EXPECT_TRUE(f.bar->canOpen(file));
    EXPECT_FALSE(f.bar->canOpen(folder.getChildFile("song.wa")));
    // Set on the processor directly, to show that opening a file switches the source back from
    // live input.
    f.processor.liveInput.store(1);
    f.chooserDone(file); // the dialog's answer
    EXPECT_EQ(f.processor.liveInput.load(), 0);
    EXPECT_TRUE(f.player().isPlaying());

    f.bar->togglePlayback();
    EXPECT_FALSE(f.player().isPlaying());
    f.bar->setLiveInput(1);
    EXPECT_EQ(f.processor.liveInput.load(), 1);
    // Going live left the file loaded, so play returns to it without a dialog.
    f.bar->togglePlayback(); // back to the file, playing
    EXPECT_EQ(f.processor.liveInput.load(), 0);
    EXPECT_TRUE(f.player().isPlaying());
    f.bar->setLiveInput(1);
    EXPECT_FALSE(f.player().isPlaying());
}

// The file stops while the audio thread still pulls it, then the source switches: the window does
// not wait for a block that no longer comes (JUCE's transport gives up only after a second).
TEST(StandaloneBar, SwitchingToLiveInputWhileAFilePlaysDoesNotFreezeTheWindow)
{
    BarFixture f;
    const auto file = test::writeWav(folderNamed("bar-live").getChildFile("song.wav"), 2, 48000.0, 480000, tone);
    test::ProcessingThread audio(f.processor);
    ASSERT_TRUE(f.bar->openFile(file));
    // Waits until blocks are really being processed and the file has moved on. Without that, the
    // stop below would have no audio thread to contend with and would prove nothing.
    ASSERT_TRUE(test::pumpUntil([&] { return audio.blocks() > 20 && f.player().getPosition() > 0.05; }));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    f.bar->setLiveInput(1);
    // 250 ms leaves room for a slow machine and is still well under the transport's one-second
    // wait.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 250.0);
    EXPECT_EQ(f.processor.liveInput.load(), 1);
    EXPECT_FALSE(f.player().isPlaying());
    // Ends the processing before the fixture's destructor releases the processor's resources.
    audio.finish();
}

TEST(StandaloneBar, SeekingFollowsTheStatusArea)
{
    BarFixture f;
    // 480000 samples at 48 kHz are 10 s, so a fraction of the area's width times ten is the
    // expected position.
    const auto file = test::writeWav(folderNamed("bar-seek").getChildFile("ten.wav"), 1, 48000.0, 480000, tone);
    ASSERT_TRUE(f.bar->openFile(file));
    // Stopped, so that the position changes through seeking alone.
    f.player().stop();
    const auto area = f.bar->getStatusArea().toFloat();
    const float y = area.getCentreY();

    // A quarter of the width is 0.25 * 10 = 2.5 s.
    f.click({ area.getX() + area.getWidth() * 0.25f, y });
    EXPECT_NEAR(f.player().getPosition(), 2.5, 0.01);
    f.click({ area.getX(), y });
    EXPECT_NEAR(f.player().getPosition(), 0.0, 0.01);
    f.player().setLooping(false); // a looping file's end is its start
    // The target lies 300 pixels beyond the area; the position is held at the file's end instead
    // of running past it.
    f.drag({ area.getCentreX(), y }, { area.getRight() + 300.0f, y }); // past the right edge
    EXPECT_NEAR(f.player().getPosition(), 10.0, 0.01);

    // A drag that began outside never seeks; a press outside does nothing.
    f.player().setPosition(3.0);
    // x = 5 lies outside the status area. The drag ends in its centre, which would be 5 s if the
    // start point were not checked.
    f.drag({ 5.0f, y }, { area.getCentreX(), y });
    f.click({ 5.0f, y });
    EXPECT_NEAR(f.player().getPosition(), 3.0, 0.01);
}

TEST(StandaloneBar, LiveInputUnmutesOnClickAndNeverSeeks)
{
    test::FakeHolder holder;
    // The holder and its device must exist before the bar, which unmutes the input and reads the
    // device when it is built.
    holder.device = std::make_unique<test::FakeDevice>("system", 48000.0, 512);
    BarFixture f;
    EXPECT_FALSE(standalone::isInputMuted()); // the bar unmutes when it is built
    EXPECT_EQ(f.bar->getDeviceStatus(), "system  -  48.0 kHz  -  512 samples");

    const auto file = test::writeWav(folderNamed("bar-live").getChildFile("a.wav"), 1, 48000.0, 48000, tone);
    ASSERT_TRUE(f.bar->openFile(file));
    f.bar->setLiveInput(1);
    // A marker: it must still be 0.5 after the drag and the click.
    f.player().setPosition(0.5);
    holder.mute = true;
    const auto area = f.bar->getStatusArea().toFloat();
    // Dragging neither unmutes nor seeks while the input is live; it takes a press to unmute.
    f.drag(area.getCentre(), { area.getRight(), area.getCentreY() });
    EXPECT_TRUE(standalone::isInputMuted());
    f.click(area.getCentre());
    EXPECT_FALSE(standalone::isInputMuted());
    EXPECT_NEAR(f.player().getPosition(), 0.5, 0.01);

    holder.device.reset();
    // The status text follows a lost device at the next timer tick, here called by hand.
    f.bar->timerCallback();
    EXPECT_EQ(f.bar->getDeviceStatus(), "No audio device - open Audio Settings");
}

TEST(StandaloneBar, ExportAsksForTheNameItWritesAndReportsTheResult)
{
    BarFixture f;
    auto folder = folderNamed("bar-export");
    // Without an open file there is nothing to render, so a message appears instead of a file
    // chooser.
    f.bar->exportFile();
    EXPECT_EQ(f.messages[0], "Export: Open an audio file first. The export renders that file through the current EQ settings.");

    const auto source = test::writeWav(folder.getChildFile("song.flac.wav"), 2, 48000.0, 24000, tone);
    ASSERT_TRUE(f.bar->openFile(source));
    f.bar->exportFile();
    EXPECT_EQ(f.choosers.strings.getLast(), "Export processed audio");
    // The suggestion sits beside the source and drops just the last extension: "song.flac.wav"
    // becomes "song.flac (DORVEN).wav".
    EXPECT_EQ(f.chooserStart, folder.getChildFile("song.flac (DORVEN).wav"));

    // "song.mp3" is written as "song.mp3.wav": an existing "song.wav" is not involved.
    const auto existing = folder.getChildFile("song.wav");
    // Plain text as a marker: an export that wrote to this file would replace it.
    existing.replaceWithText("keep");
    f.chooserDone(folder.getChildFile("song.mp3"));
    // Waits for the result text as well as for the end of the run, because the next check reads
    // that text.
    ASSERT_TRUE(test::pumpUntil([&] { return ! f.bar->isExporting() && f.bar->getExportMessage() != "Exporting..."; }));
    EXPECT_EQ(f.bar->getExportMessage(), "Exported song.mp3.wav");
    EXPECT_EQ(existing.loadFileAsString(), "keep");
    EXPECT_TRUE(f.questions.isEmpty());

    // "song" is written as "song.wav", which exists: asked about that name, kept when declined.
    f.chooserDone(folder.getChildFile("song"));
    EXPECT_EQ(f.questions, juce::StringArray({ "song.wav" }));
    // Nothing starts while the question is open.
    EXPECT_FALSE(f.bar->isExporting());
    f.pendingAnswer(false);
    EXPECT_FALSE(f.bar->isExporting());
    EXPECT_EQ(existing.loadFileAsString(), "keep");

    // Goes past the chooser, yet still asks before replacing: the check belongs to startExport.
    // After the yes, the text file has become audio with the source's 24000 samples.
    f.bar->startExport(folder.getChildFile("song"), source.getFullPathName());
    f.pendingAnswer(true);
    ASSERT_TRUE(test::pumpUntil([&] { return ! f.bar->isExporting() && f.bar->getExportMessage() != "Exporting..."; }));
    EXPECT_EQ(f.bar->getExportMessage(), "Exported song.wav");
    EXPECT_EQ(test::readAudio(existing).samples.getNumSamples(), 24000);

    // Bypassed: said, and exported with the EQ all the same.
    f.processor.apvts.getParameter("bypass")->setValueNotifyingHost(1.0f);
    f.bar->startExport(folder.getChildFile("bypassed.wav"), source.getFullPathName());
    EXPECT_EQ(f.messages.strings.getLast(), "Export: DORVEN is bypassed; the file is exported with the EQ applied anyway.");
    // Waits for the file itself, so the export is known to have run in spite of the bypass.
    ASSERT_TRUE(test::pumpUntil([&] { return folder.getChildFile("bypassed.wav").existsAsFile() && ! f.bar->isExporting(); }));
}

// The file being played is never the export's target: refused at once, before any question about
// replacing it, also when it is chosen without its extension or through a link.
TEST(StandaloneBar, ExportOntoThePlayedFileIsRefusedBeforeTheReplaceQuestion)
{
    BarFixture f;
    auto folder = folderNamed("bar-export-onto-source");
    const auto source = test::writeWav(folder.getChildFile("mix.wav"), 2, 48000.0, 24000, tone);
    const auto link = folder.getChildFile("link.wav");
    ASSERT_TRUE(source.createSymbolicLink(link, true));
    const auto bytes = source.getSize();
    ASSERT_TRUE(f.bar->openFile(source));

    // Three ways to name the same file: its own path, "mix", which gets ".wav" added, and a
    // symbolic link to it. Comparing the chosen text with the source path would catch just the
    // first.
    for (const auto& chosen : { source, folder.getChildFile("mix"), link })
    {
        f.bar->exportFile();
        f.chooserDone(chosen);
        EXPECT_TRUE(f.questions.isEmpty()) << chosen.getFileName();
        EXPECT_FALSE(f.bar->isExporting());
        const juce::String refusal("The export cannot replace the file it reads. Choose another name.");
        EXPECT_EQ(f.messages.strings.getLast(), "Export: " + refusal);
        EXPECT_EQ(f.bar->getExportMessage(), refusal);
    }
    // The source was not truncated or rewritten by any of the three attempts.
    EXPECT_EQ(source.getSize(), bytes);
}

TEST(StandaloneBar, ExportCancelAndAThreadThatDoesNotStart)
{
    auto folder = folderNamed("bar-cancel");
    // Two minutes of audio keep the export busy long enough for the second press to find it
    // running.
    const auto source = test::writeWav(folder.getChildFile("long.wav"), 2, 48000.0, 48000 * 120, tone);
    {
        BarFixture f;
        ASSERT_TRUE(f.bar->openFile(source));
        f.processor.apvts.getParameter("mode")->setValueNotifyingHost(1.0f); // Linear Phase: slower
        f.bar->startExport(folder.getChildFile("out.wav"), source.getFullPathName());
        EXPECT_TRUE(f.bar->isExporting());
        f.bar->exportFile(); // second press cancels
        ASSERT_TRUE(test::pumpUntil([&] { return f.bar->getExportMessage() == "Export cancelled"; }));
        EXPECT_EQ(f.messages.strings.getLast(), "Export: Export cancelled");
        // The one file left is long.wav: a cancelled export leaves neither a partial output nor a
        // temporary file.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1);
    }

    // Stands for a system that cannot start a thread. The failure must be reported by startExport
    // itself, since no background run will ever complete; the checks therefore follow without
    // pumping.
    class NoThread : public OfflineRenderer
    {
        bool launchThread() override { return false; }
    };
    BarFixture f(std::make_unique<NoThread>());
    ASSERT_TRUE(f.bar->openFile(source));
    f.bar->startExport(folder.getChildFile("never.wav"), source.getFullPathName());
    EXPECT_EQ(f.bar->getExportMessage(), "The export could not be started.");
    EXPECT_EQ(f.messages.strings.getLast(), "Export: The export could not be started.");
}

TEST(StandaloneBar, DestroyingTheBarStopsARunningExport)
{
    auto folder = folderNamed("bar-destroy");
    const auto source = test::writeWav(folder.getChildFile("long.wav"), 2, 48000.0, 48000 * 120, tone);
    BarFixture f;
    ASSERT_TRUE(f.bar->openFile(source));
    // The slower mode again, so that the export is still running when the bar is destroyed.
    f.processor.apvts.getParameter("mode")->setValueNotifyingHost(1.0f);
    f.bar->startExport(folder.getChildFile("out.wav"), source.getFullPathName());
    ASSERT_TRUE(f.bar->isExporting());
    f.bar.reset();
    // The condition never holds, so this simply runs the message loop for 50 ms and its result is
    // not used.
    test::pumpUntil([] { return false; }, 50); // a late completion finds no bar
    // Just the source remains, so the interrupted export has cleaned up its output.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1);
}
