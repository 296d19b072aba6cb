/*
 * Checks the preset sidebar at two levels: its pure layout function, and a live sidebar built over
 * a real processor and its preset commands. The live tests change the interface state, the library
 * or a parameter, then call the sidebar's handlers and timer by hand and read back its list,
 * scroll position, card and dialogs. No test waits for a real timer tick; posted messages are
 * delivered with runMessages where a result depends on them. The processor's state is shared by
 * the sidebar, the library and undo, so the order of load, tick and check matters in these tests.
 */
#include "panels/PresetSidebar.h"

#include "engine/UiProperties.h"
#include "panels/PresetSidebarList.h"

#include "PresetTestSupport.h"

namespace dorven::test
{
namespace
{
using R = juce::Rectangle<int>;

// At height 554 the list area is 554 - 194 = 360 px, which is not more than 360, so the card stays
// empty. One pixel more gives 361: the card takes 96 px and a gap of 8, leaving 257 for the list.
// At 150 the sum is negative and the viewport height stops at 0.
TEST(PresetSidebarLayout, PartsAndTheCardRule)
{
    // The list area is the height less 194 px; the card needs more than 360 px of it.
    struct Case
    {
        int h;
        R card, viewport;
    };
    const Case cases[] = {
        { 554, {}, { 14, 134, 252, 360 } },
        { 555, { 14, 399, 252, 96 }, { 14, 134, 252, 257 } },
        { 900, { 14, 744, 252, 96 }, { 14, 134, 252, 602 } },
        { 150, {}, { 14, 134, 252, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = PresetSidebar::layoutFor(280, c.h);
        EXPECT_EQ(layout.card, c.card) << c.h;
        EXPECT_EQ(layout.viewport, c.viewport) << c.h;
        EXPECT_EQ(layout.header, R(14, 12, 224, 28));
        // The close button starts at x 238, where the header ends, and ends at 266, which keeps
        // the 14 px right margin of a 280 px wide sidebar.
        EXPECT_EQ(layout.close, R(238, 13, 28, 26));
        EXPECT_EQ(layout.search, R(14, 48, 252, 36));
        EXPECT_EQ(layout.tabs, R(14, 94, 252, 32));
        // The two bottom buttons hang 50 px above the lower edge. Their place is not pinned for
        // the 150 px case, where that edge lies among the upper parts.
        if (c.h >= 554)
        {
            EXPECT_EQ(layout.saveAs, R(14, c.h - 50, 200, 38)) << c.h;
            EXPECT_EQ(layout.more, R(222, c.h - 50, 44, 38)) << c.h;
        }
    }
}

class PresetSidebarTest : public PresetFixture
{
protected:
    // Open menus are closed and their messages delivered while the sidebar still exists. The
    // sidebar is built from the processor and the actions, so it must go before the base class
    // resets them.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessages();
        sidebar.reset();
        PresetFixture::TearDown();
    }

    // A second call replaces the sidebar, and references taken from the earlier one are then
    // invalid. Tests that call it in a loop therefore fetch the parts anew.
    PresetSidebar& make(int w = 280, int h = 900)
    {
        sidebar = std::make_unique<PresetSidebar>(*processor, *actions);
        sidebar->setBounds(0, 0, w, h);
        return *sidebar;
    }

    PresetSidebar::List& list() { return sidebar->getList(); }

    std::unique_ptr<PresetSidebar> sidebar;
};

TEST_F(PresetSidebarTest, TabComesFromTheStateAndIsStoredThere)
{
    // A missing value selects tab 0, and numbers outside the range go to the nearest end: 7
    // becomes 2 and -3 becomes 0. The text "2" counts as a number because a ValueTree read back
    // from XML holds its properties as strings.
    const std::pair<juce::var, int> cases[] = { { juce::var(), 0 }, { 7, 2 }, { -3, 0 }, { 1, 1 }, { "2", 2 } };
    for (const auto& [stored, tab] : cases)
    {
        // Removing the property first keeps the value of the previous case out of this one, and
        // makes the void case a truly absent property.
        processor->uiState.removeProperty("presetTab", nullptr);
        if (! stored.isVoid())
            processor->uiState.setProperty("presetTab", stored, nullptr);
        make();
        EXPECT_EQ(sidebar->getTabs().getSelectedIndex(), tab) << stored.toString();
        EXPECT_EQ(list().filter, tab);
    }

    // Several open sections make the list taller than the view. With a short list the viewport
    // would refuse position 300 and the later check for 0 would prove nothing.
    list().openSections = { "Init", "Vocals", "Drums", "Bass" };
    list().rebuild();
    sidebar->getViewport().setViewPosition(0, 300);
    sidebar->getTabs().onChange(2);
    EXPECT_EQ(ui::getInt(processor->uiState, ui::presetTab), 2);
    EXPECT_EQ(list().filter, 2);
    EXPECT_EQ(sidebar->getViewport().getViewPositionY(), 0);
    // The tab belongs to the interface state, so changing it must not add a step to the user's
    // undo history.
    EXPECT_EQ(undo().getNumUndoSteps(), 0);
}

TEST_F(PresetSidebarTest, SearchIsTrimmedAndEscapeClearsIt)
{
    make();
    const auto unsearched = list().getRows().size();
    sidebar->getSearchField().setText("  vocal  ", true);
    // The editor may announce the new text through a posted message, so the query is read after
    // the queue has run.
    runMessages();
    EXPECT_EQ(list().query, "vocal");
    ASSERT_EQ(list().getRows()[0].text, "Vocals");  // Init holds no vocal preset
    // The Vocals section was never opened here, yet its preset row follows the heading: a search
    // shows matches inside closed sections too.
    EXPECT_EQ(list().getRows()[1].kind, PresetSidebar::List::presetRow);

    // Escape reaches the editor's keys as well.
    EXPECT_FALSE(sidebar->getSearchField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    runMessages();
    EXPECT_EQ(sidebar->getSearchField().getText(), "");
    EXPECT_EQ(list().query, "");
    EXPECT_EQ(list().getRows().size(), unsearched);
    // Returning false leaves the key unconsumed, so JUCE can offer it to the parent components.
    EXPECT_FALSE(sidebar->getSearchField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
}

// Counts the component itself and then goes through the whole tree, because a text editor keeps
// its caret in an inner component and not as a direct child.
int caretsIn(const juce::Component& component)
{
    int n = dynamic_cast<const juce::CaretComponent*>(&component) != nullptr ? 1 : 0;
    for (auto* child : component.getChildren())
        n += caretsIn(*child);
    return n;
}

// The search field's caret, whose blink timer wakes the app, lives only while the field has the
// keyboard focus; typing and layout without the focus make none.
TEST_F(PresetSidebarTest, SearchFieldHasACaretOnlyWhileFocused)
{
    auto& field = make().getSearchField();
    field.setText("bass", true);
    sidebar->setBounds(0, 0, 300, 900);
    EXPECT_EQ(caretsIn(field), 0);
    // The sidebar is not in a desktop window and cannot take the real keyboard focus, so the focus
    // events are called directly.
    field.focusGained(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(caretsIn(field), 1);
    field.focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(caretsIn(field), 0);
}

TEST_F(PresetSidebarTest, ACurrentPresetLoadedElsewhereIsOpenedAndScrolledIntoView)
{
    make(280, 600);
    auto& view = sidebar->getViewport();
    EXPECT_EQ(list().openSections, std::set<juce::String> { "Init" });  // the current preset's section
    ASSERT_EQ(view.getViewPositionY(), 0);

    // A preset further down: its section opens and its row lands a third of the way down the view.
    int mastering = 0;
    // The loop has no end check: it relies on the library holding at least one Mastering preset.
    while (library().getEntry(mastering).category != "Mastering")
        ++mastering;
    // Going two entries further leaves mastering - 1 as a close neighbour, which is loaded later
    // to test a row that is already in view.
    mastering += 2;
    library().load(mastering, nullptr);
    // The preset was loaded through the library and not through the sidebar, so the sidebar learns
    // of it on its timer tick.
    sidebar->timerCallback();
    EXPECT_EQ(list().openSections.count(library().getEntry(mastering).category), 1u);
    const auto row = list().rowBoundsOf(library().currentId);
    ASSERT_FALSE(row.isEmpty());
    // At height 600 the view is 302 px high, so the row lands 100 px below its top: a row at y 900
    // would give position 800. The lower limit of 0 covers rows near the start of the list.
    EXPECT_EQ(view.getViewPositionY(), std::max(0, row.getY() - view.getHeight() / 3));
    EXPECT_TRUE(view.getViewArea().contains(row));

    // A row already in view is left where it is.
    const int scrolled = view.getViewPositionY();
    // The step is pushed while the preset at mastering is current, so undoing it brings back that
    // preset's id and not just the parameter values.
    undo().pushUndo();
    library().load(mastering - 1, nullptr);
    sidebar->timerCallback();
    EXPECT_EQ(view.getViewPositionY(), scrolled);

    // Undo makes the previous preset current again; the sidebar follows.
    undo().undo();
    sidebar->timerCallback();
    EXPECT_EQ(library().currentId, library().getEntry(mastering).id);
    EXPECT_TRUE(view.getViewArea().contains(list().rowBoundsOf(library().currentId)));
}

TEST_F(PresetSidebarTest, CardDescribesTheCurrentPreset)
{
    make();
    ASSERT_FALSE(sidebar->getCardBounds().isEmpty());
    const int vocal = library().indexOfId("factory:vocals.clarity");
    actions->load(vocal);
    const auto features = PresetSidebar::featureText(library().getEntry(vocal));
    // The expected lines below are built with featureText itself, so this first proves that the
    // text really begins with the first word of the preset's own features.
    ASSERT_TRUE(features.startsWith(juce::String(library().getEntry(vocal).features[0].upToFirstOccurrenceOf(" ", false, false))));
    EXPECT_EQ(sidebar->cardSourceLine(), "Factory  |  " + features);

    // The tick comes before the snapshot so that the card is drawn from the present state. Amber
    // inside the card is the sign of a modified preset.
    const auto amber = [&] {
        sidebar->timerCallback();
        return pixelsNear(snapshot(*sidebar), sidebar->getCardBounds(), theme::colourOf(theme::Role::amber), 30);
    };
    EXPECT_EQ(amber(), 0);
    set("outputGain", 3.0f);
    // No tick comes between the change and this check, so the source line does not depend on the
    // timer.
    EXPECT_EQ(sidebar->cardSourceLine(), "Modified  |  Factory  |  " + features);
    EXPECT_GT(amber(), 20);
    set("outputGain", 0.0f);
    // Setting the parameter back to its former value removes the mark, so the state follows the
    // values and is not a flag that stays set after the first change.
    EXPECT_EQ(amber(), 0);

    writeUserPreset("mine.dvnpreset", "mine");
    actions->load(userIndex("mine.dvnpreset"));
    EXPECT_EQ(sidebar->cardSourceLine(), "User  |  1 bands");

    // Even settings copied from the current preset count as foreign once pasted, and the card no
    // longer names a source.
    library().pasteSettings(library().copySettings(), nullptr);
    EXPECT_EQ(sidebar->cardSourceLine(), "Not from the library");

    // No room: no card, the list takes the space.
    sidebar->setSize(280, 554);
    EXPECT_TRUE(sidebar->getCardBounds().isEmpty());
}

TEST_F(PresetSidebarTest, FeatureTextsAreTranslatedAndJoined)
{
    PresetEntry entry;
    entry.features = { "3 bands", "Dynamic EQ", "Mid/Side" };
    EXPECT_EQ(PresetSidebar::featureText(entry), "3 bands  |  Dynamic EQ  |  Mid/Side");
    entry.features = { "1 band" };
    // The number is taken out of the feature and put into the single text "{n} bands", so "1 band"
    // also comes out in the plural form.
    EXPECT_EQ(PresetSidebar::featureText(entry), "1 bands");
    entry.features.clear();
    EXPECT_EQ(PresetSidebar::featureText(entry), "");

    i18n::setLanguage("es", false);
    entry.features = { "3 bands", "Sidechain" };
    const auto spanish = PresetSidebar::featureText(entry);
    // The language is global, so it is set back before the checks and the Spanish text is kept in
    // a variable. Comparing with the table lets a translation be reworded without touching this
    // test.
    i18n::setLanguage("en", false);
    EXPECT_EQ(spanish, i18n::lookup(i18n::getTables()[2], "{n} bands").replace("{n}", "3") + "  |  "
                           + i18n::lookup(i18n::getTables()[2], "Sidechain"));
}

TEST_F(PresetSidebarTest, ButtonsAndTheThumbnailCache)
{
    make();
    int closes = 0;
    sidebar->onClose = [&] { ++closes; };
    sidebar->getCloseButton().onClick();
    EXPECT_EQ(closes, 1);
    sidebar->getSaveAsButton().onClick();
    ASSERT_NE(actions->getDialog(), nullptr);
    EXPECT_EQ(actions->getDialog()->getName(), "Save preset");
    actions->finishDialog(0);
    sidebar->getMoreButton().onClick();
    // The call returns true when a menu was open, which proves that the More button had shown one.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    runMessages();

    // Thumbnails are drawn once per preset and forgotten when the presets change.
    writeUserPreset("mine.dvnpreset", "mine");
    sidebar->refresh();
    list().openSections = { "User Presets", "Init" };
    list().rebuild();
    snapshot(list());
    const auto drawn = list().curveCacheSize();
    // Painting fills the cache, and the two open sections put at least one user preset and one
    // factory preset into the snapshot.
    EXPECT_GE(drawn, 2u);
    snapshot(list());
    EXPECT_EQ(list().curveCacheSize(), drawn);
    sidebar->refresh();
    EXPECT_EQ(list().curveCacheSize(), 0u);
}
} // namespace
} // namespace dorven::test
