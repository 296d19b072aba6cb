/*
 * Checks that texts already held by a component tree follow a change of language. One test fills
 * many kinds of widget with Russian texts, switches to Spanish and walks the tree with
 * retranslateComponent, which is told the language the texts are in. The other calls retranslate,
 * which is not told, on a tree mixing English and Spanish. The current language is shared by the
 * whole process, so the fixture resets it around each test.
 */
#include "editor/Retranslate.h"
#include "editor/theme/SegmentedControl.h"
#include "state/SettingsFile.h"
#include "state/Translations.h"

#include <gtest/gtest.h>

using namespace dorven;
using namespace dorven::i18n;

namespace
{
// Spelled as UTF-8 bytes and wrapped in CharPointer_UTF8, because a juce::String built from a
// plain char pointer expects ASCII.
const juce::String russianLanguage { juce::CharPointer_UTF8("\xd0\xaf\xd0\xb7\xd1\x8b\xd0\xba") }; // "Язык"

// Every test leaves the process in English with no settings file.
struct RetranslateTest : ::testing::Test
{
    void SetUp() override { getSettingsFile().deleteFile(); setLanguage("en", false); }
    void TearDown() override { setLanguage("en", false); getSettingsFile().deleteFile(); }
};

// Notes what its child says at the moment it is told of the change, which reveals whether the walk
// reached the child first.
struct Rebuilder : juce::Component, Translatable
{
    juce::Label child;
    juce::String seenChildText;
    int calls = 0;
    Rebuilder() { addAndMakeVisible(child); }
    void languageChanged() override
    {
        ++calls;
        seenChildText = child.getText();
    }
};
} // namespace

TEST_F(RetranslateTest, WalkRetranslatesTheTree)
{
    setLanguage("ru", false);

    juce::Component root;
    juce::Label label, edited, hidden;
    juce::TextButton button;
    juce::Component frozen;
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    juce::ComboBox combo;
    juce::TextEditor editor;
    dorven::theme::SegmentedControl segments({});
    Rebuilder rebuilder;

    root.setSize(400, 400);
    for (auto* c : std::initializer_list<juce::Component*> { &label, &edited, &button, &frozen, &slider, &combo,
                                                             &editor, &segments, &rebuilder })
        root.addAndMakeVisible(c);
    frozen.addAndMakeVisible(hidden);
    frozen.getProperties().set("noTranslate", false); // any value marks the subtree
    edited.setEditable(true);
    edited.setSize(100, 20);

    // The number is filled in before the widgets get the text, so they hold the finished "Band 4"
    // wording and not the pattern with {n}.
    const auto filledBand = trFormat("Band {n}", { { "n", "4" } });
    label.setText(tr("Language"), juce::dontSendNotification);
    label.setTooltip(tr("Language"));
    edited.setText(tr("Language"), juce::dontSendNotification);
    // An open editor holds what the user is typing, so the walk must leave this label alone.
    edited.showEditor();
    ASSERT_TRUE(edited.isBeingEdited());
    hidden.setText(tr("Language"), juce::dontSendNotification);
    button.setButtonText(filledBand);
    button.setTooltip(tr("Language"));
    // The id 7 differs from the item's index 0, so renumbering the items during translation would
    // be noticed.
    combo.addItem(tr("Language"), 7);
    combo.setTextWhenNothingSelected(tr("Language"));
    editor.setTextToShowWhenEmpty(tr("Language"), juce::Colours::white);
    segments.setItems(juce::StringArray(tr("Language"), filledBand, juce::String("Q")));
    // Not the first segment, so a selection reset by replacing the captions would show.
    segments.setSelectedIndex(2, juce::dontSendNotification);
    rebuilder.child.setText(tr("Language"), juce::dontSendNotification);
    juce::Label* sliderBox = nullptr;
    // The slider's value box is reached through its children. Its text belongs to the slider, so
    // it must survive the walk unchanged.
    for (auto* c : slider.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(c))
            sliderBox = l;
    ASSERT_NE(sliderBox, nullptr);
    sliderBox->setText(tr("Language"), juce::dontSendNotification);

    ASSERT_EQ(label.getText(), russianLanguage);
    // Only the index moves, to Spanish, while the widgets still hold Russian. The 1 passed below
    // names that old language: the Russian word leads back to "Language", and from there to
    // "Idioma".
    currentLanguageIndex.store(2);
    retranslateComponent(root, 1);

    EXPECT_EQ(label.getText(), "Idioma");
    EXPECT_EQ(label.getTooltip(), "Idioma");
    EXPECT_EQ(edited.getText(), russianLanguage);
    EXPECT_EQ(hidden.getText(), russianLanguage);
    EXPECT_EQ(button.getButtonText(), filledBand); // a filled-in text waits for its owner
    EXPECT_EQ(button.getTooltip(), "Idioma");
    EXPECT_EQ(combo.getItemText(0), "Idioma");
    EXPECT_EQ(combo.getItemId(0), 7);
    EXPECT_EQ(combo.getTextWhenNothingSelected(), "Idioma");
    EXPECT_EQ(editor.getTextToShowWhenEmpty(), "Idioma");
    juce::StringArray captions;
    captions.add("Idioma");
    captions.add(filledBand);
    captions.add("Q");
    EXPECT_EQ(segments.getItems(), captions);
    EXPECT_EQ(segments.getSelectedIndex(), 2);
    EXPECT_EQ(sliderBox->getText(), russianLanguage);
    EXPECT_EQ(rebuilder.calls, 1);
    EXPECT_EQ(rebuilder.seenChildText, "Idioma"); // told after its children
}


// Texts set in English while the editor is built are translated; texts already translated stay.
TEST_F(RetranslateTest, RetranslateTakesEnglishAndCurrentTextsAlike)
{
    setLanguage("es", false);
    juce::Component root;
    juce::Label english, spanish;
    root.addAndMakeVisible(english);
    root.addAndMakeVisible(spanish);
    // Set without tr, so this label holds the English key while its neighbour already holds
    // "Idioma"; both must end up the same.
    english.setText("Language", juce::dontSendNotification);
    spanish.setText(tr("Language"), juce::dontSendNotification);
    retranslate(root);
    EXPECT_EQ(english.getText(), "Idioma");
    EXPECT_EQ(spanish.getText(), "Idioma");
}
