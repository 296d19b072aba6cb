/*
 * Builds the file dialog JUCE draws itself and checks its colours, texts and layout against the
 * editor's theme and the interface language. JuceFileDialog assembles the widgets and searches
 * their component tree; the tests then compare snapshot pixels with palette colours and collected
 * texts with translations. An open editor is expected to make its theme JUCE's default look, so
 * each dialog is built while an editor exists. Skin, language and default look outlive a single
 * test, which is why the fixture puts the first two back.
 */
#include "TextFitChecks.h"

#include "editor/PluginEditor.h"
#include "editor/theme/LookAndFeel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dorven;

namespace
{
// JUCE's own file dialog as juce::FileChooser builds it where no desktop chooser is installed: a
// browser and a dialog box without a parent, coloured from the browser at construction, 600 x 500.
struct JuceFileDialog
{
    // The background colour is looked up once here and passed on by value, so the skin and the
    // default look have to be in place before construction.
    JuceFileDialog(bool save, const juce::File& start)
        : filter("*.wav", {}, {}),
          browser((save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                      | juce::FileBrowserComponent::canSelectFiles,
                  start, &filter, nullptr),
          box("Open an audio file", {}, browser, false, browser.findColour(juce::AlertWindow::backgroundColourId),
              nullptr)
    {
        box.setSize(600, 500);
    }

    // The first child of that type, or null.
    template <typename Type>
    Type* find(const std::function<bool(Type&)>& match = {})
    {
        // The search starts below the box, so the box itself is never a candidate.
        return find<Type>(box, match);
    }

    // Depth first: a child is tested before its own descendants, and those before its next
    // sibling. An empty match accepts the first component of the type.
    template <typename Type>
    static Type* find(juce::Component& in, const std::function<bool(Type&)>& match)
    {
        for (auto* child : in.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*>(child); typed != nullptr && (! match || match(*typed)))
                return typed;
            if (auto* found = find<Type>(*child, match))
                return found;
        }
        return nullptr;
    }

    // Every text the dialog shows: buttons with their tooltips, labels, the path box's items.
    juce::StringArray texts() { return collect(box); }

    static juce::StringArray collect(juce::Component& in)
    {
        juce::StringArray found;
        for (auto* child : in.getChildren())
        {
            // Some buttons carry their words only in the tooltip, such as the one that goes up to
            // the parent directory, so both strings are taken.
            if (auto* button = dynamic_cast<juce::Button*>(child))
                found.addArray({ button->getButtonText(), button->getTooltip() });
            if (auto* label = dynamic_cast<juce::Label*>(child))
                found.add(label->getText());
            if (auto* combo = dynamic_cast<juce::ComboBox*>(child))
                for (int i = 0; i < combo->getNumItems(); ++i)
                    found.add(combo->getItemText(i));
            found.addArray(collect(*child));
        }
        // Buttons without a text or a tooltip add empty strings; each level of the recursion drops
        // them before returning.
        found.removeEmptyStrings();
        return found;
    }

    // The order of these members matters: browser is given the address of filter and box is given
    // browser, so each must be built before the next and destroyed after it.
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};

// The largest difference of the red, green and blue channels.
int distance(juce::Colour a, juce::Colour b)
{
    // The channels are bytes that widen to int before the subtraction, so negative differences
    // survive until std::abs. For (10, 200, 30) and (14, 190, 30) the result is 10; alpha is
    // ignored.
    return juce::jmax(std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()));
}

class FileDialogThemeTest : public ::testing::Test
{
protected:
    void SetUp() override { test::ensureDisplayForDialogs(); }
    // Runs even when an ASSERT leaves the test body early, so the next test starts with the
    // classic skin and English.
    void TearDown() override
    {
        theme::setSkin("classic", false);
        i18n::setLanguage("en", false);
    }
};
} // namespace

TEST_F(FileDialogThemeTest, StandaloneWindowDrawsJucesFileDialogInItsSkin)
{
    // The folder is empty so that the probe in the middle of the file list hits its background and
    // not a file's row.
    const auto folder = test::temporaryHome().getChildFile("empty-for-dialog");
    ASSERT_TRUE(folder.createDirectory());

    for (const char* skin : { "light", "dark", "neon" })
    {
        SCOPED_TRACE(skin);
        theme::setSkin(skin, false);
        DorvenAudioProcessor processor;
        processor.createFilePlayers();
        auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);

        JuceFileDialog dialog(false, folder);
        auto* pathBox = dialog.find<juce::ComboBox>();
        auto* list = dialog.find<juce::ListBox>();
        auto* cancel = dialog.find<juce::TextButton>([](auto& b) { return b.getButtonText() == "Cancel"; });
        ASSERT_TRUE(pathBox != nullptr && list != nullptr && cancel != nullptr);
        const auto image = test::snapshot(dialog.box);
        // Converts the component's area to the dialog's coordinates and reads the pixel dx to the
        // right of its left edge, at half its height. Small offsets stay clear of the texts.
        const auto at = [&](juce::Component& c, int dx) {
            const auto area = dialog.box.getLocalArea(&c, c.getLocalBounds());
            return image.getPixelAt(area.getX() + dx, area.getCentreY());
        };

        // Everything lies on the pop-up colour: the boxes and buttons draw faint fills over it.
        const auto popup = theme::colourOf(theme::Role::popup);
        const struct
        {
            const char* where;
            juce::Colour drawn;
        } probes[] = {
            { "margin", image.getPixelAt(8, 250) },
            { "file list", at(*list, list->getWidth() / 2) },
            { "path box", at(*pathBox, 6) },
            { "Cancel button", at(*cancel, 4) },
        };
        // The limit of 14 per channel leaves room for the faint fills, but not for a widget still
        // drawn in another scheme's colours.
        for (const auto& probe : probes)
            EXPECT_LE(distance(probe.drawn, popup), 14)
                << probe.where << " drawn 0x" << probe.drawn.toDisplayString(false) << ", pop-up 0x"
                << popup.toDisplayString(false);
        EXPECT_EQ(cancel->findColour(juce::TextButton::textColourOffId), theme::colourOf(theme::Role::textDim));
        // An alpha of 0x80 is about half: a pop-up channel of 20 under an accent channel of 220
        // gives about 120. The pixel at x = 0 lies on the left edge, halfway down the 500 px
        // height.
        const auto frame = popup.overlaidWith(theme::colourOf(theme::Role::accent).withAlpha((juce::uint8) 0x80));
        EXPECT_LE(distance(image.getPixelAt(0, 250), frame), 4) << "the message boxes' frame";

        // The editor is closed while its processor still exists, and before the check, which is
        // about the default look left behind.
        editor.reset();
        EXPECT_EQ(dynamic_cast<theme::LookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
            << "the closed window's theme stays JUCE's default";
    }
}

TEST_F(FileDialogThemeTest, JucesFileDialogSpeaksTheInterfaceLanguage)
{
    // Drawn as in the stand-alone window, where the texts must also fit JUCE's fixed layout.
    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    const auto home = test::temporaryHome();
    for (const char* language : { "es", "ru", "en" })
    {
        SCOPED_TRACE(language);
        i18n::setLanguage(language, false);
        // Built anew for each language, because JUCE translates these texts when the dialog is
        // constructed.
        JuceFileDialog open(false, home), save(true, home.getChildFile("take.wav"));
        const auto openTexts = open.texts(), saveTexts = save.texts();

        for (const char* text : { "Open", "Cancel", "file:", "Go up to parent directory", "Home folder", "Desktop" })
            EXPECT_TRUE(openTexts.contains(i18n::tr(text)))
                << text << " -> " << i18n::tr(text) << " in: " << openTexts.joinIntoString(" | ");
        for (const char* text : { "Save", "New Folder" })
            EXPECT_TRUE(saveTexts.contains(i18n::tr(text)))
                << text << " -> " << i18n::tr(text) << " in: " << saveTexts.joinIntoString(" | ");
        for (auto* dialog : { &open, &save })
        {
            const auto faults = test::textFitFaults(dialog->box);
            EXPECT_TRUE(faults.isEmpty()) << faults.joinIntoString("\n");
        }
        if (juce::String(language) != "en")
        {
            // The checks above would also pass if tr() handed back its English key, so the English
            // word must be absent here. For "en" both are the same, hence the condition.
            EXPECT_FALSE(openTexts.contains("Cancel")) << openTexts.joinIntoString(" | ");
        }
    }
}

TEST_F(FileDialogThemeTest, StandaloneWindowAroundTheEditorKeepsJucesLook)
{
    // JUCE's window keeps the title bar colours it was built with, so its Options button keeps
    // JUCE's look too (the theme's dim text would vanish on that bar in the light skin).
    theme::setSkin("light", false);
    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    juce::DocumentWindow window("DORVEN", juce::Colours::black, 0, false);
    juce::TextButton options("Options");
    // The call names Component because ResizableWindow has its own version, which in debug builds
    // warns against adding children directly.
    window.Component::addAndMakeVisible(options);
    window.setContentOwned(new DorvenAudioProcessorEditor(processor), true);

    // Compared with a fresh LookAndFeel_V4, since the default look is the theme's at this point,
    // as the next check confirms.
    EXPECT_EQ(options.findColour(juce::TextButton::textColourOffId),
              juce::LookAndFeel_V4().findColour(juce::TextButton::textColourOffId));
    EXPECT_NE(dynamic_cast<theme::LookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // Deletes the owned editor now, ahead of the button, the window and the processor.
    window.clearContentComponent();
}
