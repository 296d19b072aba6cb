/*
 * Checks the graph's three context menus without opening one: a test builds the menu object, reads
 * its items by id or text, then passes a chosen id straight to the matching result handler. The
 * helpers at the top turn a menu into plain values that can be compared. Band tests place bands
 * through the fixture and call tick() before they build a menu from the graph. Results are judged
 * by the band records, the selection, the solo state and the number of undo steps, so a wrong id
 * shows up as a changed band or an extra step.
 */
#include "GraphFixture.h"

#include "state/Translations.h"

using namespace dorven;
using namespace dorven::test;

namespace
{
// A copy of one menu entry, detached from the menu. The defaults describe a missing entry, so an
// EXPECT_FALSE on enabled also passes when the id does not exist; check found where that matters.
struct ItemView
{
    bool found = false;
    juce::String text;
    bool enabled = false, ticked = false;
};

// The iterator's true makes it descend into submenus, so shape, slope and placement ids are found
// as well as top-level ones. The first match wins.
ItemView item(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& i = it.getItem();
        if (i.itemID == id && ! i.isSectionHeader && ! i.isSeparator)
            return { true, i.text, i.isEnabled, i.isTicked };
    }
    return {};
}

// Looks at the top level alone and needs the exact title. Ticks are not read: ticked is false even
// for a match.
ItemView subMenu(const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return { true, it.getItem().text, it.getItem().isEnabled, false };
    return {};
}

// Gives the first section header, or an empty string when the menu has none.
juce::String header(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().isSectionHeader)
            return it.getItem().text;
    return {};
}

// Collects top-level texts in menu order. Submenu titles count as entries, but their contents do
// not.
juce::StringArray enabledTexts(const juce::PopupMenu& menu, bool enabled)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& i = it.getItem();
        if (! i.isSectionHeader && ! i.isSeparator && i.isEnabled == enabled)
            out.add(i.text);
    }
    return out;
}

class GraphMenusTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        // The tests compare literal English texts, so the language is set before the base class
        // builds its objects.
        i18n::setLanguage("en", false);
        GraphFixture::SetUp();
    }
};
} // namespace

TEST_F(GraphMenusTest, BandMenuForAThreeBandSelection)
{
    place(1, bell, 200.0f);
    place(4, bell, 1000.0f);
    place(6, notch, 3000.0f);
    tick();
    actions.selection.set({ 1, 4, 6 }, 4);
    const auto menu = graph->buildBandMenu(4);
    // Band indices start at 0 and the labels at 1, so index 4 reads "Band 5". Texts with a count
    // act on the whole selection, those with a band name on the pressed band.
    EXPECT_EQ(header(menu), "3 bands selected  -  changes apply to all");
    EXPECT_EQ(item(menu, 3).text, "Solo Band 5");
    EXPECT_EQ(item(menu, 4).text, "Duplicate Band 5");
    EXPECT_EQ(item(menu, 5).text, "Copy settings of Band 5");
    EXPECT_EQ(item(menu, 6).text, "Paste settings to Band 5");
    EXPECT_EQ(item(menu, 7).text, "Reset 3 bands");
    EXPECT_EQ(item(menu, 8).text, "Delete 3 bands");
    EXPECT_EQ(item(menu, 10).text, "Select only Band 5");
    EXPECT_EQ(item(menu, 20).text, "Split Band 5 into Left + Right");
    EXPECT_TRUE(item(menu, 104).found);

    // "Shape" changes all three, "Duplicate" only the pressed one.
    const auto captured = graph->getCurves().bands[4];
    // Shape ids are 100 plus the type. Band 6 was a notch and the other two bells, so all three
    // must change.
    graph->handleBandMenuResult(4, captured, 100 + highShelf);
    EXPECT_EQ(band(1).type, highShelf);
    EXPECT_EQ(band(4).type, highShelf);
    EXPECT_EQ(band(6).type, highShelf);
    graph->handleBandMenuResult(4, captured, 4);
    EXPECT_EQ(actions.countUsedBands(), 4);
    // The copy takes slot 0, the lowest free one, and replaces the three-band selection. Its
    // frequency lies about a third of an octave above the source: 1000 Hz becomes roughly 1260 Hz.
    EXPECT_EQ(actions.selection.getSelected(), (std::vector<int> { 0 })); // the copy alone
    EXPECT_NEAR(band(0).freq, 1260.0f, 0.5f);

    // A single band: its title and the short texts.
    const auto single = graph->buildBandMenu(6);
    // Band 6 is no longer selected, as the duplicate took over the selection, so the menu speaks
    // of this band alone. It is a high shelf since the shape change above.
    EXPECT_EQ(header(single), "Band 7  -  High Shelf");
    EXPECT_EQ(item(single, 7).text, "Reset band");
    EXPECT_EQ(item(single, 3).text, "Solo");
    EXPECT_FALSE(item(single, 10).found);
}

TEST_F(GraphMenusTest, BandMenuEnabledItemsPerShapeAndPlacement)
{
    // One shape and placement with the enabled states expected for it; splitEnabled covers both
    // split items.
    struct Case
    {
        int type, placement;
        bool slopeMenu, brickwallEnabled, dynamicEnabled, splitEnabled;
    };
    const Case cases[] {
        { bell, placeStereo, false, false, true, true },   { lowShelf, placeStereo, true, false, true, true },
        { lowCut, placeStereo, true, true, false, true },  { highCut, placeLeft, true, true, false, false },
        { notch, placeStereo, false, false, false, true }, { bandPass, placeMid, false, false, false, false },
        { allPass, placeStereo, false, false, false, true }, { flatTilt, placeStereo, false, false, true, true },
        { tiltShelf, placeStereo, true, false, true, true },
    };
    for (const auto& c : cases)
    {
        BandSettings b;
        b.used = true;
        b.type = c.type;
        b.placement = c.placement;
        place(0, b);
        tick();
        const auto menu = graph->buildBandMenu(0);
        const auto where = bandTypeNames()[c.type];
        // A low shelf shows why these are separate checks: its slope submenu is open, yet the
        // steepest and the 3 dB/oct entries stay greyed. Both are enabled for the two cuts alone.
        EXPECT_EQ(subMenu(menu, "Slope").enabled, c.slopeMenu) << where;
        EXPECT_EQ(item(menu, 212).enabled, c.brickwallEnabled) << where;      // "Brickwall"
        EXPECT_EQ(item(menu, 200).enabled, c.brickwallEnabled) << where;      // 3 dB/oct
        EXPECT_TRUE(item(menu, 201).enabled) << where;                        // 6 dB/oct always
        EXPECT_EQ(item(menu, 2).enabled, c.dynamicEnabled) << where;
        // Placement decides this one: the left and mid bands in the table cannot be split, while
        // every stereo band can.
        EXPECT_EQ(item(menu, 20).enabled, c.splitEnabled) << where;
        EXPECT_EQ(item(menu, 21).enabled, c.splitEnabled) << where;
        EXPECT_TRUE(item(menu, 100 + c.type).ticked) << where;
        EXPECT_TRUE(item(menu, 300 + c.placement).ticked) << where;
    }

    // Every slot used: the split items are greyed.
    fillAllSlots();
    tick();
    // A split puts its second half into another slot, so it needs a free one.
    EXPECT_FALSE(item(graph->buildBandMenu(0), 20).enabled);
}

TEST_F(GraphMenusTest, BandMenuResults)
{
    place(2, bell, 1000.0f, 4.0f);
    tick();
    actions.selection.selectOnly(2);
    // Held as a separate copy and never refreshed below, so the later calls act on the state from
    // before the split.
    auto captured = graph->getCurves().bands[2];

    // The pressed band keeps slot 2 as the Mid half and stays primary, although the Side half
    // lands in the lower slot 0.
    graph->handleBandMenuResult(2, captured, 21); // split into Mid + Side selects both halves
    EXPECT_EQ(band(2).placement, placeMid);
    EXPECT_EQ(band(0).placement, placeSide);
    EXPECT_EQ(actions.selection.getSelected(), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(actions.selection.primary(), 2);

    graph->handleBandMenuResult(2, captured, 200 + 6); // slope index 6 on a bell's own record
    EXPECT_EQ(band(2).slope, 24);
    // The new value comes from the captured record, not the live band. Captured was enabled, so
    // both calls write false; a toggle of the live flag would switch the band on again the second
    // time.
    graph->handleBandMenuResult(2, captured, 1); // "Enabled" inverts the captured flag
    EXPECT_FALSE(band(2).enabled);
    graph->handleBandMenuResult(2, captured, 1);
    EXPECT_FALSE(band(2).enabled);
    graph->handleBandMenuResult(2, captured, 3);
    EXPECT_EQ(processor->engine.soloBand.load(), 2);

    // Ids outside every table change nothing and take no step.
    const int steps = undoSteps();
    // 199 and 213 lie just outside the slope ids 200 to 212. 9 and 11 belong to the background
    // menu and must do nothing here.
    for (int r : { 110, 199, 213, 299, 305, 1000, 9, 11, -4 })
        graph->handleBandMenuResult(2, captured, r);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(band(2).type, bell);
    EXPECT_EQ(band(2).placement, placeMid);

    graph->handleBandMenuResult(2, captured, 8); // delete the targets (both halves are selected)
    EXPECT_FALSE(band(2).used);
    EXPECT_FALSE(band(0).used);
    EXPECT_EQ(actions.selection.count(), 0);
    // Band 2 was soloed above; deleting it must reset the solo to -1, or it would point at an
    // unused slot.
    EXPECT_EQ(processor->engine.soloBand.load(), -1);
}

TEST_F(GraphMenusTest, BackgroundMenu)
{
    const auto inside = juce::Point<float>(graph->frequencyToX(1200.0), graph->decibelsToY(6.0));
    auto menu = graph->buildEmptyAreaMenu(inside);
    // Just the start of the text is compared, which leaves the unit and further digits open.
    EXPECT_TRUE(header(menu).startsWith("Add band at 1.2"));
    EXPECT_TRUE(item(menu, 100).enabled);
    EXPECT_FALSE(item(menu, 11).enabled); // "Select all bands" needs two
    EXPECT_FALSE(item(menu, 9).enabled);  // "Remove all bands" needs one

    struct Case
    {
        int result;
        double freq, gain;
        int type;
        float wantGain, wantQ;
        int wantSlope;
    };
    // Gain from the click position is kept for the bell at 1000 Hz but dropped for notch and cut.
    // The cut also brings its own Q and slope.
    const Case cases[] {
        { 100 + bell, 20.0, 6.0, bell, 0.0f, 1.0f, 12 },   // below 30 Hz the default record has no gain
        { 100 + bell, 1000.0, 6.0, bell, 6.0f, 1.0f, 12 },
        { 100 + notch, 1000.0, 6.0, notch, 0.0f, 1.0f, 12 },
        { 100 + lowCut, 1000.0, 6.0, lowCut, 0.0f, 0.7071f, 24 },
    };
    for (const auto& c : cases)
    {
        // Each pass adds a band without removing the earlier ones, so the loop ends with four
        // bands and four undo steps, one per addition.
        graph->handleEmptyAreaMenuResult(c.freq, c.gain, c.result);
        const int slot = actions.selection.primary();
        // Stops here when nothing was added, since a negative slot must not be used as an index
        // below.
        ASSERT_GE(slot, 0);
        EXPECT_EQ(actions.selection.count(), 1);
        EXPECT_EQ(band(slot).type, c.type) << c.result;
        EXPECT_NEAR(band(slot).gain, c.wantGain, 1e-3) << c.result;
        EXPECT_NEAR(band(slot).q, c.wantQ, 1e-3) << c.result;
        EXPECT_EQ(band(slot).slope, c.wantSlope) << c.result;
    }
    EXPECT_EQ(undoSteps(), 4);

    tick();
    menu = graph->buildEmptyAreaMenu({ 1080.0f, 100.0f }); // right of the plot: shapes greyed
    EXPECT_FALSE(item(menu, 100).enabled);
    EXPECT_FALSE(item(menu, 6).enabled);
    // These two depend on the number of bands, now four, and not on where the click was.
    EXPECT_TRUE(item(menu, 11).enabled);
    EXPECT_TRUE(item(menu, 9).enabled);

    graph->handleEmptyAreaMenuResult(1000.0, 0.0, 11);
    EXPECT_EQ(actions.selection.count(), 4);
    // Removing all bands must clear the solo too, as its band is gone.
    processor->engine.soloBand.store(1);
    graph->handleEmptyAreaMenuResult(1000.0, 0.0, 9);
    EXPECT_EQ(actions.countUsedBands(), 0);
    EXPECT_EQ(actions.selection.count(), 0);
    EXPECT_EQ(processor->engine.soloBand.load(), -1);

    const int steps = undoSteps();
    graph->handleEmptyAreaMenuResult(std::nan(""), 0.0, 100); // never a non-finite band
    graph->handleEmptyAreaMenuResult(1000.0, 0.0, 110);
    EXPECT_EQ(actions.countUsedBands(), 0);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(GraphMenusTest, InstanceMenuWithOneTwoAndThreeProcessors)
{
    // One instance: header, this one, the three explanatory lines, both switches greyed.
    auto& instances = graph->getInstances();
    auto menu = instances.buildMenu();
    const auto rows = processor->registry->snapshot();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(header(menu), "DORVEN instances in this project (1)");
    const auto disabled = enabledTexts(menu, false);
    // The instance's own row is listed but greyed, so it cannot be chosen as an overlay.
    EXPECT_TRUE(disabled.contains(rows[0].name + "  (this one)"));
    EXPECT_TRUE(disabled.contains("No other DORVEN instance is loaded"));
    EXPECT_FALSE(item(menu, 1).enabled);
    EXPECT_FALSE(item(menu, 2).enabled);
    EXPECT_FALSE(instances.isActive());

    auto second = std::make_unique<DorvenAudioProcessor>();
    auto third = std::make_unique<DorvenAudioProcessor>();
    // A built menu does not follow later changes, so it is built again after the two processors
    // have joined.
    menu = instances.buildMenu();
    EXPECT_EQ(header(menu), "DORVEN instances in this project (3)");
    // Instance rows use 1000 plus the instance id, which keeps them apart from the small ids of
    // the switches.
    EXPECT_EQ(item(menu, 1000 + second->instanceId).text, "Show DORVEN " + juce::String(second->instanceId));
    EXPECT_TRUE(item(menu, 1).enabled);

    // Collisions with none shown count both others; showing one counts only that one.
    instances.handleMenuResult(1);
    EXPECT_TRUE(instances.isActive());
    EXPECT_TRUE(ui::getBool(processor->uiState, ui::collisions));
    EXPECT_EQ(instances.getCollisionTracks(), 2);
    instances.handleMenuResult(1000 + third->instanceId);
    EXPECT_EQ(instances.getCollisionTracks(), 1);
    EXPECT_TRUE(item(instances.buildMenu(), 1000 + third->instanceId).ticked);
    EXPECT_TRUE(item(instances.buildMenu(), 2).enabled);

    // An instance that goes away stops being shown at the next refresh.
    third.reset();
    // Destroying the processor is followed by an explicit refresh, which drops its id from the
    // shown list.
    instances.refresh();
    EXPECT_TRUE(instances.getShownIds().empty());
    EXPECT_EQ(instances.getCollisionTracks(), 1); // every other instance counts again: the second


    // Collisions off with nothing shown stops listening and clears the overlay.
    EXPECT_EQ(processor->registry->getListenerCount(), 1);
    // The same id switches collisions off again. No instance is shown any more, so nothing needs
    // the listener.
    instances.handleMenuResult(1);
    EXPECT_FALSE(instances.isActive());
    EXPECT_EQ(processor->registry->getListenerCount(), 0);
    EXPECT_EQ(instances.getCollisionTracks(), 0);

    // A graph destroyed while its overlay is on releases the registry.
    instances.setInstanceShown(second->instanceId, true);
    EXPECT_EQ(processor->registry->getListenerCount(), 1);
    // The instances reference belongs to the graph and must not be used after this.
    graph.reset();
    EXPECT_EQ(processor->registry->getListenerCount(), 0);
}
