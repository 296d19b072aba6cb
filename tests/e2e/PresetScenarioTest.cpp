#include "e2e/AppSession.h"
#include "editor/EditorLayout.h"
#include "editor/HeaderLayout.h"
#include "panels/PresetSidebar.h"

#include <gtest/gtest.h>

using namespace dorven;
using e2e::AppSession;

namespace
{
// The same picture, allowing the few levels of anti-aliasing by which a text drawn again into a
// partly repainted area can differ from its first drawing (another name changes whole glyphs).
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && e2e::changedPixels(a, b, a.getBounds(), 12) == 0;
}

// Answers the dialog of this title with the keyboard while the mouse stays on the main window: the
// dialog takes the keyboard focus (its name field, whose text the typing replaces), and Return
// presses its first button (Escape cancels). Without a compositor nothing else repaints under a closed dialog when
// the mouse does not move, so the window must paint its own pixels there again by itself.
bool answerDialog(AppSession& session, const juce::String& title, const juce::String& text = {},
                  const juce::String& closingKey = "Return")
{
    const auto dialog = session.findWindow(title);
    if (dialog.isEmpty())
        return false;
    AppSession::settle(300);
    if (text.isNotEmpty())
    {
        session.key("ctrl+a");
        session.type(text);
    }
    // The title strip: no caret blinks there, so a stale dialog would compare equal.
    const auto inWindow = (dialog - session.windowBounds().getPosition()).withHeight(40);
    const auto open = session.capture("dialog-open").getClippedImage(inWindow).createCopy();
    session.key(closingKey);
    // Under load the dialog can take a while to go; the next click must not meet it.
    EXPECT_TRUE(session.waitUntilWindowGone(title)) << "the \"" << title << "\" dialog did not close";
    AppSession::settle(1000);
    EXPECT_FALSE(sameImage(session.capture("dialog-closed").getClippedImage(inWindow).createCopy(), open))
        << "the closed \"" << title << "\" dialog is still drawn on the window";
    return true;
}

// Picks the n-th item of a preset's context menu (1 "Load" ... 5 "Delete...") with the keyboard.
void choosePresetMenuItem(AppSession& session, int n)
{
    AppSession::settle(800);
    for (int i = 0; i < n; ++i)
        session.key("Down");
    session.key("Return");
    AppSession::settle(800);
}

juce::String presetName(const juce::File& file)
{
    const auto xml = juce::parseXML(file.loadFileAsString());
    return xml != nullptr ? xml->getStringAttribute("name") : juce::String("(unreadable)");
}

} // namespace

// Presets through the interface: saved from the sidebar, renamed and deleted from a row's menu,
// with the files on disk checked after each step, and a user preset found by the search and loaded.
TEST(E2E, PresetSavedRenamedFoundAndDeleted)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto editor = session.editorArea();
    const auto l = layout::layoutContent({ 0, 0, editor.getWidth(), editor.getHeight() }, editor.getWidth(), true, true);
    const auto parts = PresetSidebar::layoutFor(l.sidebar.getWidth(), l.sidebar.getHeight());
    const auto at = [&](juce::Rectangle<int> part) { return part + l.sidebar.getPosition(); };
    const auto strip = header::computeHeaderSlices(l.header.getWidth(), l.header.getHeight()).presetBrowser
                       + l.header.getPosition();
    const auto stripImage = [&](const juce::String& name) { return session.capture(name).getClippedImage(strip + editor.getPosition()).createCopy(); };
    // The first preset row below a section header at the top of the list, clear of the heart.
    const auto firstRow = juce::Point<int>(at(parts.viewport).getX() + 60, at(parts.viewport).getY() + 36 + 23);

    const auto folder = session.appHome().getChildFile("Documents/DORVEN/Presets");
    const auto initStrip = stripImage("presets-0-init");

    // A band from a double-click on the graph, so the preset has a curve to show.
    session.doubleClick({ l.graph.getX() + l.graph.getWidth() * 3 / 10, l.graph.getY() + l.graph.getHeight() * 6 / 10 });
    AppSession::settle(800);

    // Escape cancels the "Save preset" dialog: nothing is written.
    session.click(at(parts.saveAs).getCentre());
    ASSERT_TRUE(answerDialog(session, "Save preset", {}, "Escape")) << "no Save preset dialog";
    EXPECT_FALSE(folder.exists() && folder.getNumberOfChildFiles(juce::File::findFiles) > 0);

    // Save: "Save as..." proposes "My Preset"; the typed name replaces it.
    session.click(at(parts.saveAs).getCentre());
    ASSERT_TRUE(answerDialog(session, "Save preset", "E2E Lead")) << "no Save preset dialog";
    const auto saved = folder.getChildFile("E2E Lead.dvnpreset");
    ASSERT_TRUE(saved.existsAsFile()) << folder.getFullPathName();
    EXPECT_EQ(presetName(saved), "E2E Lead");
    const auto savedXml = juce::parseXML(saved.loadFileAsString());
    EXPECT_TRUE(savedXml != nullptr && savedXml->getChildByName("Band") != nullptr) << "the graph's band was not saved";
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    // Saved again under that name: the question opens as the dialog closes, and its first Return
    // replaces the preset.
    const auto firstSave = saved.getLastModificationTime();
    session.click(at(parts.saveAs).getCentre());
    ASSERT_TRUE(answerDialog(session, "Save preset", "E2E Lead")) << "no Save preset dialog";
    ASSERT_TRUE(answerDialog(session, "Replace preset?")) << "no Replace preset? question";
    EXPECT_GT(saved.getLastModificationTime(), firstSave);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    // Rename from the row's menu in the "User" tab.
    session.click(at(parts.tabs).getRelativePoint(5.0f / 6.0f, 0.5f));
    AppSession::settle(600);
    session.click(firstRow, 3);
    choosePresetMenuItem(session, 4);
    ASSERT_TRUE(answerDialog(session, "Rename preset", "E2E Renamed")) << "no Rename preset dialog";
    const auto renamed = folder.getChildFile("E2E Renamed.dvnpreset");
    EXPECT_FALSE(saved.exists());
    ASSERT_TRUE(renamed.existsAsFile());
    EXPECT_EQ(presetName(renamed), "E2E Renamed");
    const auto renamedStrip = stripImage("presets-1-renamed");
    EXPECT_FALSE(sameImage(renamedStrip, initStrip));

    // Back to "Init" from the "All" tab, then the search finds the user preset and a click loads it:
    // the header's strip shows it again.
    session.click(at(parts.tabs).getRelativePoint(1.0f / 6.0f, 0.5f));
    AppSession::settle(600);
    session.click(firstRow);  // "Init", first in the open "Init" section
    AppSession::settle(800);
    EXPECT_TRUE(sameImage(stripImage("presets-2-init-again"), initStrip));
    session.click(at(parts.search).getCentre());
    session.type("renamed");
    AppSession::settle(800);
    session.click(firstRow);
    AppSession::settle(800);
    EXPECT_TRUE(sameImage(stripImage("presets-3-found-and-loaded"), renamedStrip));

    const auto sidebarShot = session.capture("presets-sidebar");
    {
        const auto target = AppSession::outputFolder().getChildFile("presets-sidebar-only.png");
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(sidebarShot.getClippedImage(l.sidebar + editor.getPosition()), out);
    }

    // Delete from the found row's menu, confirmed with Return: the file goes to the trash.
    session.click(firstRow, 3);
    choosePresetMenuItem(session, 5);
    ASSERT_TRUE(answerDialog(session, "Delete preset?")) << "no Delete preset? dialog";
    EXPECT_FALSE(renamed.exists());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_TRUE(session.appHome().getChildFile(".local/share/Trash/files/E2E Renamed.dvnpreset").existsAsFile());
    session.capture("presets-4-deleted");
    EXPECT_TRUE(session.appIsRunning());
}
