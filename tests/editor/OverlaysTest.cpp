/*
 * Checks the help and About overlays: where their parts lie, what closes them, and how their texts
 * take a language change. Expected bounds come from the overlay geometry functions, so a changed
 * size needs no new numbers there, while the fixed press points must still fall inside or outside
 * the panel. Closing hides an overlay, so it is shown again before the next way of closing is
 * tried.
 */
#include "editor/AboutOverlay.h"
#include "editor/HelpOverlay.h"
#include "editor/OverlayLayout.h"
#include "editor/Retranslate.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace dorven;

namespace
{
class Overlays : public ::testing::Test
{
protected:
    // The language is shared by the whole test program, so the tests that switch it would
    // otherwise leave later ones in Russian.
    void TearDown() override { i18n::setLanguage("en", false); }
};

juce::KeyPress escape(int modifiers = 0) { return juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys(modifiers), 0); }
} // namespace

TEST_F(Overlays, HelpClosesOnEscapeAndOutsidePressesOnly)
{
    HelpOverlay help;
    help.setBounds(0, 0, 1440, 962);
    help.showText("Title", "line one\nline two");
    ASSERT_TRUE(help.isVisible());
    EXPECT_EQ(help.getTitleText(), "Title");
    EXPECT_EQ(help.getBody().getText(), "line one\nline two");
    EXPECT_EQ(help.getBody().getBounds(), overlay::helpGeometry(1440, 962).body);
    EXPECT_EQ(help.getCloseButton().getBounds(), overlay::helpGeometry(1440, 962).closeButton);

    // A press on the title row stays open; one on the dimmed area closes.
    test::mouseDown(help, { 400, 140 });
    EXPECT_TRUE(help.isVisible());
    test::mouseDown(help, { 10, 10 });
    EXPECT_FALSE(help.isVisible());

    // Escape with a modifier is not the overlay's; plain Escape is, also from the text.
    help.showText("Title", "text");
    for (const int mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                            juce::ModifierKeys::altModifier })
        EXPECT_FALSE(help.keyPressed(escape(mods)));
    EXPECT_FALSE(help.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.keyPressed(escape()));
    EXPECT_FALSE(help.isVisible());
    help.showText("Title", "text");
    // A text editor with the keyboard focus reports Escape through its own callback, so this path
    // is checked apart from keyPressed.
    help.getBody().onEscapeKey();
    EXPECT_FALSE(help.isVisible());
    help.showText("Title", "text");
    help.getCloseButton().onClick();
    EXPECT_FALSE(help.isVisible());

    // Showing again replaces the text and starts at the top.
    help.showText("Other", juce::String::repeatedString("many lines\n", 200));
    // Moves the caret far from 0 first; otherwise the check below would pass even if showText left
    // it alone.
    help.getBody().moveCaretToEnd();
    help.showText("Other", "short");
    EXPECT_EQ(help.getBody().getText(), "short");
    EXPECT_EQ(help.getBody().getCaretPosition(), 0);
    EXPECT_TRUE(help.getBody().getProperties().contains("noTranslate"));
}

TEST_F(Overlays, HelpTextIsOneTableEntryPerLanguage)
{
    const auto& text = helpText();
    // The start, the end and two joints between sections are pinned, because the whole text is one
    // lookup key: a changed character here must also be changed in the translation tables.
    EXPECT_TRUE(text.startsWith("GRAPH\nDouble-click empty area"));
    EXPECT_TRUE(text.endsWith("(route it in your DAW)."));
    EXPECT_TRUE(text.contains("single frequencies stick out (one undo step)\nEQ Match, Genre"));
    EXPECT_TRUE(text.contains("undo history.\nLevel Match"));
    // At most one blank line may stand between two sections.
    EXPECT_EQ(text.indexOf("\n\n\n"), -1);

    for (const char* code : { "es", "ru" })
    {
        i18n::setLanguage(code, false);
        EXPECT_NE(i18n::tr(text), text) << code;
        EXPECT_NE(i18n::tr("DORVEN - mouse and keyboard"), "DORVEN - mouse and keyboard") << code;
    }
}

TEST_F(Overlays, AboutPanel)
{
    AboutOverlay about;
    about.setBounds(0, 0, 1440, 962);
    about.show();
    ASSERT_TRUE(about.isVisible());
    const auto g = overlay::aboutGeometry(1440, 962);
    EXPECT_EQ(about.getWebsiteLink().getBounds(), g.websiteLink);
    EXPECT_EQ(about.getSupportLink().getBounds(), g.supportLink);
    EXPECT_EQ(about.getCloseButton().getBounds(), g.closeButton);
    EXPECT_EQ(about.getWebsiteLink().getURL().toString(false), AboutOverlay::websiteAddress);
    EXPECT_EQ(about.getSupportLink().getURL().toString(false), juce::String("mailto:") + AboutOverlay::supportAddress);
    EXPECT_TRUE(about.getWebsiteLink().getProperties().contains("noTranslate"));

    // The links keep their addresses in every language, while the walk translates the rest.
    i18n::setLanguage("ru", false);
    i18n::retranslateComponent(about, 0);
    EXPECT_EQ(about.getWebsiteLink().getButtonText(), AboutOverlay::websiteAddress);
    EXPECT_EQ(about.getCloseButton().getTooltip(), i18n::tr("Close"));

    // Panel and text are drawn; presses inside stay, outside close; Escape closes.
    const auto image = test::snapshot(about);
    // The name is looked for in the top 34 px of the content, while the 400 x 200 corner lies
    // outside the panel and must not hold a single bright pixel.
    const auto bright = [](juce::Colour c) { return c.getBrightness() > 0.7f; };
    EXPECT_GT(test::countPixels(image, g.content.withHeight(34), bright), 100); // the name
    EXPECT_EQ(test::countPixels(image, { 0, 0, 400, 200 }, bright), 0);           // only the dimmed editor
    test::mouseDown(about, g.content.getCentre());
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.keyPressed(escape(juce::ModifierKeys::ctrlModifier)));
    EXPECT_TRUE(about.keyPressed(escape()));
    EXPECT_FALSE(about.isVisible());
    about.show();
    test::mouseDown(about, { 5, 5 });
    EXPECT_FALSE(about.isVisible());
}
