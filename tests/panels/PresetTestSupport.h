/*
 * Gives the preset tests a real processor and its preset commands, with the outside world replaced
 * by recorders. Set-up clears the user folders, sets the global language and skin, builds the
 * processor and then the commands, and last hooks up the recorders; tear-down takes this apart in
 * reverse. Helpers write preset files and refresh the library at once, so the index they return
 * fits the list as it stands. That index can shift when further files are added, so ids are the
 * steadier handle.
 */
#pragma once

#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "engine/PluginProcessor.h"
#include "engine/ParameterLayout.h"
#include "panels/PresetActions.h"
#include "state/FactoryPresets.h"
#include "state/PresetLibrary.h"
#include "state/SettingsFile.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorven::test
{
// A processor in a clean temporary home with its preset commands; message boxes, started
// programs and the clipboard are recorded instead of reaching the desktop.
class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureDisplayForDialogs();
        // The folders are emptied before the processor is built, so presets and settings left by
        // an earlier test cannot be read at start-up. Language and skin are set here because they
        // are global and outlive a test.
        clearUserFolders();
        i18n::setLanguage("en", false);
        theme::setSkin("classic", false);
        processor = std::make_unique<DorvenAudioProcessor>();
        actions = std::make_unique<PresetActions>(*processor, nullptr);
        instrument(*actions);
    }

    void TearDown() override
    {
        // The commands were built from the processor and go first. Pending messages then run, and
        // the folders are cleared last so that files written on the way out do not remain.
        actions.reset();
        processor.reset();
        runMessages(10);
        clearUserFolders();
    }

    void instrument(PresetActions& a)
    {
        a.services.showMessageBox = [this](const juce::String& text) { messages.add(text); };
        a.services.startProcess = [this](const juce::StringArray& arguments) {
            started.add(arguments.joinIntoString("|"));
            return true;
        };
        a.services.readClipboard = [this] { return clipboard; };
        a.services.writeClipboard = [this](const juce::String& text) { clipboard = text; };
        // Counts the notice, then rereads the preset folder, so that indexes looked up after a
        // command match the files on disk.
        a.onListChanged = [this] {
            ++listChanges;
            library().refresh();
        };
        a.onPresetLoaded = [this] { ++presetLoads; };
    }

    // The paths start at the home folder, so the tests must run with a temporary home: in a normal
    // account this would delete the user's own trash.
    static void clearUserFolders()
    {
        getUserDataFolder().deleteRecursively();
        juce::File("~/.local/share/Trash").deleteRecursively();
        juce::File("~/.Trash").deleteRecursively();
    }

    // The trash cannot take files: a plain file stands where its folder belongs.
    static void breakTheTrash()
    {
        juce::File("~/.local/share/Trash").deleteRecursively();
        auto files = juce::File("~/.local/share/Trash/files");
        // The parent folder must exist before the plain file can be written, and an older "files"
        // folder was removed above because a file cannot take the place of a folder.
        // clearUserFolders removes the blockade again.
        files.getParentDirectory().createDirectory();
        files.replaceWithText("a file where the trash folder belongs");
    }

    PresetLibrary& library() { return processor->presetLibrary; }
    StateManager& undo() { return processor->stateManager; }
    void set(const juce::String& id, float plain) { setParameterValue(processor->apvts, id, plain); }
    // Returns the value in the parameter's own units, as set takes it, and not the normalised 0 to
    // 1. The id must exist, since the pointer is used unchecked.
    float value(const juce::String& id) const
    {
        auto* parameter = processor->apvts.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }

    static int factoryCount() { return (int) getFactoryPresets().size(); }

    // The list index of a user preset file now.
    int userIndex(const juce::String& relativePath) { return library().indexOfId("user:" + relativePath); }

    // Writes a user preset file with one bell band and refreshes the list; returns its index.
    int writeUserPreset(const juce::String& relativePath, const juce::String& name, const juce::String& category = "User",
                        const juce::String& description = {}, const juce::String& bands = "<Band type=\"Bell\" freq=\"1000\" gain=\"6\" q=\"1\"/>")
    {
        auto file = getPresetFolder().getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        // The texts go into the XML without escaping, so names, categories and descriptions must
        // not contain characters such as & or a double quote.
        file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DORVENPreset formatVersion=\"2\" name=\"" + name
                             + "\" category=\"" + category + "\" description=\"" + description + "\">" + bands
                             + "</DORVENPreset>");
        library().refresh();
        return library().indexOfId("user:" + relativePath);
    }

    int writeDamagedPreset(const juce::String& relativePath)
    {
        auto file = getPresetFolder().getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        // The open bracket makes the text invalid as XML, so the file has a preset's name but no
        // readable content.
        file.replaceWithText("this is <not a preset");
        library().refresh();
        return library().indexOfId("user:" + relativePath);
    }

    std::unique_ptr<DorvenAudioProcessor> processor;
    std::unique_ptr<PresetActions> actions;
    juce::StringArray messages;
    juce::StringArray started;
    // Reading and writing share this one string, so a test can copy and then paste, or place its
    // own text here first.
    juce::String clipboard;
    int listChanges = 0;
    int presetLoads = 0;
};

// Pixels of an area whose colour is close to a target colour (each channel within tolerance).
inline int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour target, int tolerance = 40)
{
    // With tolerance 30 a target channel of 200 accepts 170 to 230. The alpha limit leaves out
    // nearly transparent pixels, whose colour values say little about what is seen.
    return countPixels(image, area, [&](juce::Colour c) {
        return std::abs(c.getRed() - target.getRed()) <= tolerance && std::abs(c.getGreen() - target.getGreen()) <= tolerance
            && std::abs(c.getBlue() - target.getBlue()) <= tolerance && c.getAlpha() > 100;
    });
}
} // namespace dorven::test
