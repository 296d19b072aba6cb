#include "e2e/AppSession.h"
#include "editor/EditorLayout.h"
#include "standalone/BarLayout.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace dorven;
using e2e::AppSession;

namespace
{
constexpr double rate = 48000.0;
constexpr int frames = 12 * 48000;

float sample(int channel, int i)
{
    const double t = i / rate;
    return (float) (0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * (channel == 0 ? 220.0 : 330.0) * t)
                    * (0.6 + 0.4 * std::sin(t * 3.0)));
}

juce::File writeSource(const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(new juce::FileOutputStream(file), rate, 2, 24, {}, 0));
    juce::AudioBuffer<float> buffer(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(ch, i, sample(ch, i));
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

std::unique_ptr<juce::AudioFormatReader> readerFor(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(file));
}

// How far the progress fill reaches along the status area: the last column, on a row below the
// text, brighter than the empty area.
int fillEnd(const juce::Image& editorShot, juce::Rectangle<int> status)
{
    const int y = status.getBottom() - 4;
    const float empty = e2e::luma(editorShot.getPixelAt(status.getRight() - 20, y));
    int end = status.getX();
    for (int x = status.getX() + 4; x < status.getRight() - 20; ++x)
        if (e2e::luma(editorShot.getPixelAt(x, y)) > empty + 0.04f)
            end = x;
    return end;
}

bool differs(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return true;
    return false;
}

// A point of JUCE's own file dialog (600 x 500, centred on the window), in editor coordinates,
// from the dialog's centre. Keys go to the window under the pointer, so the dialog is clicked first.
juce::Point<int> dialogPoint(AppSession& session, int dx, int dy)
{
    const auto window = session.windowBounds();
    return juce::Point<int>(window.getWidth() / 2 + dx, window.getHeight() / 2 + dy) - session.editorArea().getPosition();
}

// Picks a file in the open dialog by typing its full path into the file name field (the dialog
// takes it on Return, sometimes only on the second one).
bool pickInDialog(AppSession& session, const juce::File& file)
{
    session.click(dialogPoint(session, 8, 187));
    AppSession::settle(300);
    session.type(file.getFullPathName());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        session.key("Return");
        AppSession::settle(1200);
        if (session.openFiles().contains(file.getFullPathName()))
            return true;
    }
    return false;
}
} // namespace

// The stand-alone bar in the real window: open a file with the bar's folder button, hear it play
// (the position moves), export it through the current settings ("Init") and check the new file.
TEST(E2E, BarOpensPlaysAndExportsAFile)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto music = session.homeFolder().getChildFile("Music");
    const auto source = writeSource(music.getChildFile("take.wav"));

    const auto content = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    auto bar = layoutBar(content.bar.withZeroOrigin());
    for (auto* r : { &bar.openButton, &bar.exportButton, &bar.statusArea, &bar.deviceArea })
        *r += content.bar.getPosition();
    const auto editor = session.editorArea();
    const auto editorShot = [&](const juce::String& name) { return session.capture(name).getClippedImage(editor).createCopy(); };

    const auto before = editorShot("bar-no-file");
    session.click(bar.openButton.getCentre());
    AppSession::settle(1500);
    session.capture("bar-open-dialog");
    ASSERT_TRUE(pickInDialog(session, source)) << "the app did not open " << source.getFullPathName();

    // Playing: the fill grows and the times change.
    const auto playing1 = editorShot("bar-playing-1");
    AppSession::settle(2500);
    const auto playing2 = editorShot("bar-playing-2");
    const auto times = bar.statusArea.withTrimmedLeft(bar.statusArea.getWidth() - 120);
    EXPECT_TRUE(differs(playing1, playing2, times));
    const int end1 = fillEnd(playing1, bar.statusArea);
    const int end2 = fillEnd(playing2, bar.statusArea);
    EXPECT_GT(end2, end1 + bar.statusArea.getWidth() / 12) << end1 << " then " << end2;
    EXPECT_TRUE(differs(before, playing1, bar.statusArea));

    // Export: the dialog suggests "take (DORVEN).wav" beside the source; Return saves it.
    const auto exported = music.getChildFile("take (DORVEN).wav");
    session.click(bar.exportButton.getCentre());
    AppSession::settle(1500);
    session.capture("bar-export-dialog");
    session.click(dialogPoint(session, 245, 226)); // Save
    for (int attempt = 0; attempt < 20 && ! exported.existsAsFile(); ++attempt)
        AppSession::settle(250);
    ASSERT_TRUE(exported.existsAsFile());
    const auto done = editorShot("bar-exported");
    EXPECT_TRUE(differs(playing2, done, bar.deviceArea)); // "Exported take (DORVEN).wav" above the device line

    // Only the source and the export are in the folder: no partial file is left.
    EXPECT_EQ(music.findChildFiles(juce::File::findFiles, false, "*").size(), 2);

    auto in = readerFor(source);
    auto out = readerFor(exported);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->sampleRate, rate);
    EXPECT_EQ(out->numChannels, 2u);
    EXPECT_EQ(out->bitsPerSample, 24u);
    ASSERT_EQ(out->lengthInSamples, (juce::int64) frames);
    juce::AudioBuffer<float> a(2, frames), b(2, frames);
    in->read(&a, 0, frames, 0, true, true);
    out->read(&b, 0, frames, 0, true, true);
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            worst = juce::jmax(worst, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    EXPECT_LE(worst, 1.0f / 8388608.0f);
    EXPECT_TRUE(session.appIsRunning());
}

// Shortcuts work right after a pop-up closes, without a click into the window first: after the
// open dialog is cancelled and after a choice in the source box's list, Ctrl+Z undoes the band just
// added and Space (with no file: opens the file dialog) reaches the editor; so does Ctrl+Z after an
// export's question.
TEST(E2E, ShortcutsWorkRightAfterADialogOrAListCloses)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto content = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    auto bar = layoutBar(content.bar.withZeroOrigin());
    for (auto* r : { &bar.openButton, &bar.sourceBox, &bar.exportButton })
        *r += content.bar.getPosition();
    const auto editor = session.editorArea();
    const auto editorShot = [&](const juce::String& name) {
        return session.capture(name).getClippedImage(editor).createCopy();
    };

    // A band shows in the band card; the card without one matches the first capture.
    const auto noBand = editorShot("keys-no-band");
    const auto hasBand = [&](const juce::String& name) {
        return e2e::changedPixels(noBand, editorShot(name), content.bandRack, 60) > 2000;
    };
    const auto addBand = [&](const juce::String& name) {
        session.doubleClick(content.graph.getCentre());
        AppSession::settle(800);
        return hasBand(name);
    };
    const juce::String openTitle = "Open an audio file to process with DORVEN";
    const auto cancelOpenDialog = [&] {
        session.click(dialogPoint(session, 153, 226)); // Cancel
        return session.waitUntilWindowGone(openTitle);
    };
    // The keys as a user presses them, into whatever window X gives them to (no click first).
    const auto checkKeys = [&](const juce::String& after) {
        session.key("ctrl+z");
        EXPECT_TRUE(session.nudgeUntil([&] { return ! hasBand("keys-undone-after-" + after); }))
            << "Ctrl+Z did nothing after " << after;
        session.key("space");
        const bool opened = session.nudgeUntil([&] { return ! session.findWindow(openTitle, 1).isEmpty(); });
        EXPECT_TRUE(opened) << "Space did nothing after " << after;
        if (opened)
            EXPECT_TRUE(cancelOpenDialog());
        // Each case starts without a band: a click between the panels gives the window the keys.
        if (hasBand("keys-left-after-" + after))
        {
            session.click({ content.sidebar.getRight() + 6, content.graph.getCentreY() });
            session.key("ctrl+z");
            AppSession::settle(800);
        }
    };

    ASSERT_TRUE(addBand("keys-band-1"));
    session.click(bar.openButton.getCentre());
    ASSERT_FALSE(session.findWindow(openTitle).isEmpty());
    ASSERT_TRUE(cancelOpenDialog());
    checkKeys("the cancelled dialog");

    ASSERT_TRUE(addBand("keys-band-2"));
    session.click(bar.sourceBox.getCentre());
    const auto list = session.findWindow("menu", 5);
    ASSERT_FALSE(list.isEmpty());
    AppSession::settle(400); // a menu ignores a release right after it opens
    // "Live input": the pointer rests on the item before the click, since a menu acts on the item
    // its own timer has lit, which on a loaded machine can lag a move followed at once by a click.
    const juce::Point<int> liveInput { list.getCentreX(), list.getY() + list.getHeight() * 3 / 4 };
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && ! chosen; ++attempt)
    {
        session.pointAt(liveInput, 0);
        AppSession::settle(300);
        session.pointAt(liveInput, 1);
        chosen = session.waitUntilWindowGone("menu", 5);
    }
    ASSERT_TRUE(chosen);
    checkKeys("the source box");

    // An export whose question (replace the file there?) is answered with Escape, in the box that
    // has the keyboard: Ctrl+Z right after still reaches the editor.
    const auto music = session.homeFolder().getChildFile("Music");
    const auto source = writeSource(music.getChildFile("take.wav"));
    music.getChildFile("take (DORVEN).wav").replaceWithText("an older export");
    session.click(bar.openButton.getCentre());
    ASSERT_FALSE(session.findWindow(openTitle).isEmpty());
    ASSERT_TRUE(pickInDialog(session, source));
    ASSERT_TRUE(addBand("keys-band-3"));
    session.click(bar.exportButton.getCentre());
    ASSERT_FALSE(session.findWindow("Export processed audio").isEmpty());
    session.click(dialogPoint(session, 245, 226)); // Save
    ASSERT_FALSE(session.findWindow("Replace file?").isEmpty());
    session.key("Escape");
    ASSERT_TRUE(session.waitUntilWindowGone("Replace file?"));
    session.key("ctrl+z");
    EXPECT_TRUE(session.nudgeUntil([&] { return ! hasBand("keys-undone-after-the-export"); }))
        << "Ctrl+Z did nothing after the export's question";
    EXPECT_EQ(music.getChildFile("take (DORVEN).wav").loadFileAsString(), "an older export");
    EXPECT_TRUE(session.appIsRunning());
}

// Message boxes that open as a file dialog closes take the first key: Return closes each, and
// Ctrl+Z right after reaches the editor. The file that is no audio (random bytes) opened as the
// file and as the reference track, and an export onto the file being played.
TEST(E2E, FirstKeyClosesABoxThatOpensAsADialogCloses)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto content = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    auto bar = layoutBar(content.bar.withZeroOrigin());
    for (auto* r : { &bar.openButton, &bar.referenceButton, &bar.exportButton })
        *r += content.bar.getPosition();
    const auto editor = session.editorArea();
    const auto noBand = session.capture("box-keys-no-band").getClippedImage(editor).createCopy();
    const auto hasBand = [&](const juce::String& name) {
        const auto shot = session.capture(name).getClippedImage(editor).createCopy();
        return e2e::changedPixels(noBand, shot, content.bandRack, 60) > 2000;
    };

    const auto music = session.homeFolder().getChildFile("Music");
    const auto source = writeSource(music.getChildFile("take.wav"));
    const auto bad = music.getChildFile("random.mp3");
    juce::MemoryBlock bytes(200000);
    juce::Random random(7);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt(256);
    ASSERT_TRUE(bad.replaceWithData(bytes.getData(), bytes.getSize()));

    struct Case
    {
        const char* name;
        juce::Point<int> opener;
        const char* dialogTitle;
        juce::String typed; // replaces the dialog's file name
        const char* boxTitle;
    };
    const Case cases[] = {
        { "open", bar.openButton.getCentre(), "Open an audio file to process with DORVEN", bad.getFullPathName(),
          "Cannot open file" },
        { "reference", bar.referenceButton.getCentre(), "Reference track", bad.getFullPathName(), "Reference track" },
        { "export", bar.exportButton.getCentre(), "Export processed audio", source.getFileName(), "Export" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (juce::String(c.name) == "export") // the file to export, opened with the bar's button
        {
            session.click(bar.openButton.getCentre());
            ASSERT_FALSE(session.findWindow(cases[0].dialogTitle).isEmpty());
            ASSERT_TRUE(pickInDialog(session, source));
        }
        if (! hasBand(juce::String("box-keys-band-") + c.name))
        {
            // The pointer is nudged while waiting, as the window may take the new band's repaint only
            // with its next X event; a double-click the window missed is tried once more.
            bool added = false;
            for (int attempt = 0; attempt < 2 && ! added; ++attempt)
            {
                session.doubleClick(content.graph.getCentre());
                added = session.nudgeUntil([&] { return hasBand(juce::String("box-keys-added-") + c.name); }, 3000);
            }
            ASSERT_TRUE(added) << "the double-click added no band";
        }
        session.click(c.opener);
        const auto dialog = session.findWindow(c.dialogTitle);
        ASSERT_FALSE(dialog.isEmpty());
        AppSession::settle(300);
        session.click(dialogPoint(session, 8, 187)); // the file name field
        session.key("ctrl+a");
        session.type(c.typed);
        // The dialog takes a name on Return, a typed path on the second one (the first goes to its
        // folder). The reference's box has the dialog's title: it is told apart by its size.
        const auto isDialog = [&](juce::Rectangle<int> window) { return window.getHeight() == dialog.getHeight(); };
        session.key("Return");
        AppSession::settle(800);
        if (isDialog(session.findWindow(c.dialogTitle, 1)))
            session.key("Return");
        juce::Rectangle<int> box;
        for (int check = 0; check < 10 && (box.isEmpty() || isDialog(box)); ++check)
        {
            box = session.findWindow(c.boxTitle, 1);
            AppSession::settle(200);
        }
        ASSERT_FALSE(box.isEmpty() || isDialog(box)) << "no message box";
        ASSERT_TRUE(juce::String(c.dialogTitle) == c.boxTitle || session.waitUntilWindowGone(c.dialogTitle));
        AppSession::settle(1000);

        session.key("Return");
        EXPECT_TRUE(session.nudgeUntil([&] { return session.findWindow(c.boxTitle, 1).isEmpty(); }, 3000))
            << "the first Return did not close the box";
        session.key("ctrl+z");
        EXPECT_TRUE(session.nudgeUntil([&] { return ! hasBand(juce::String("box-keys-undone-") + c.name); }))
            << "Ctrl+Z did nothing after the box";
    }
    EXPECT_FALSE(music.getChildFile("take (DORVEN).wav").exists());
    EXPECT_TRUE(session.appIsRunning());
}
