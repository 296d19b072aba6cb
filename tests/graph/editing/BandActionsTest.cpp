/*
 * Runs band edits through the fixture's one BandActions object on a real processor, then reads the
 * outcome back from the parameters, the selection, the engine's solo and listen indices and the
 * undo step count. The helpers place() and set() write parameters without an undo step, so a
 * changed count belongs to the action under test. GoogleTest builds a new fixture, and with it a
 * new processor, for each test. Inside a test the order of calls matters, because slots, selection
 * and undo history carry over from one call to the next.
 */
#include "graph/editing/BandEditingFixture.h"

#include "state/Clipboard.h"

#include <cmath>
#include <limits>

using namespace dorven;
using dorven::test::BandEditingFixture;

namespace
{
// Q of a new or reset cut band; bells and shelves get 1.0. The first test compares it with
// EXPECT_FLOAT_EQ, which allows 4 ulps, so a default written as 0.70710678 would fail against this
// shorter literal.
constexpr float cutQ = 0.7071f;
}

class BandActionsTest : public BandEditingFixture
{};

TEST_F(BandActionsTest, NewBandRecordByFrequency)
{
    struct Case
    {
        double freq, gain;
        int type;
        float expectFreq, expectGain, expectQ;
        int expectSlope;
    };
    // Frequency picks the shape: low cut below 30 Hz, high cut above 15000 Hz, bell from 30 to
    // 15000 with both ends included. Cuts drop the requested gain, so 6.0 and 40.0 both give 0,
    // and they take slope 24 instead of 12. Other input is clamped: 5 Hz becomes 10, 50000 Hz
    // becomes 40000 and -45 dB becomes -30.
    const Case cases[] = {
        { 29.9, 6.0, lowCut, 29.9f, 0.0f, cutQ, 24 },       { 30.0, 6.0, bell, 30.0f, 6.0f, 1.0f, 12 },
        { 15000.0, -4.0, bell, 15000.0f, -4.0f, 1.0f, 12 }, { 15001.0, 6.0, highCut, 15001.0f, 0.0f, cutQ, 24 },
        { 5.0, 40.0, lowCut, 10.0f, 0.0f, cutQ, 24 },       { 50000.0, 0.0, highCut, 40000.0f, 0.0f, cutQ, 24 },
        { 1000.0, -45.0, bell, 1000.0f, -30.0f, 1.0f, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.freq);
        const auto b = BandActions::defaultBandAt(c.freq, c.gain);
        EXPECT_TRUE(b.used);
        EXPECT_TRUE(b.enabled);
        EXPECT_EQ(b.type, c.type);
        EXPECT_FLOAT_EQ(b.freq, c.expectFreq);
        EXPECT_FLOAT_EQ(b.gain, c.expectGain);
        EXPECT_FLOAT_EQ(b.q, c.expectQ);
        EXPECT_EQ(b.slope, c.expectSlope);
        EXPECT_FALSE(b.dynamic);
    }
    // NaN compares false with both ends of a range, so a plain clamp can let it through. The test
    // asks for a finite result only and leaves the replacement value open.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(BandActions::defaultBandAt(nan, nan).freq));
    EXPECT_TRUE(std::isfinite(BandActions::defaultBandAt(1000.0, nan).gain));
}

TEST_F(BandActionsTest, AddBandAtWritesTheLowestFreeSlotWithOneStep)
{
    place(0, bell, 500.0f);
    place(2, bell, 700.0f);
    // Slots 0 and 2 are taken, so the hole at 1 must be found; appending after the last used band
    // would return 3.
    EXPECT_EQ(actions.addBandAt(29.9, 6.0), 1);
    EXPECT_EQ(undoSteps(), 1);
    const auto b = band(1);
    EXPECT_TRUE(b.used);
    EXPECT_EQ(b.type, lowCut);
    EXPECT_NEAR(b.freq, 29.9f, 0.01f);
    EXPECT_NEAR(b.q, cutQ, 1e-4f);
    EXPECT_EQ(b.slope, 24);
    EXPECT_EQ(actions.addBandAt(2000.0, 3.0), 3);
    EXPECT_NEAR(band(3).gain, 3.0f, 1e-4f);
    // Two placed bands plus two added ones fill slots 0 to 3.
    EXPECT_EQ(actions.countUsedBands(), 4);
    EXPECT_EQ(actions.firstFreeSlot(), 4);

    processor->stateManager.undo();
    // One undo takes back the latest addition only: slot 3 is free again, slot 1 from the step
    // before stays used.
    EXPECT_TRUE(actions.isSlotFree(3));
    EXPECT_FALSE(actions.isSlotFree(1));
}

TEST_F(BandActionsTest, AllSlotsUsedRefusesEveryAdditionWithoutAStep)
{
    fillAllSlots();
    // Valid text, taken from a used band, so that the paste below can fail only for want of a
    // slot.
    const auto text = actions.bandClipboardTextOf(3);
    EXPECT_EQ(actions.firstFreeSlot(), -1);
    EXPECT_EQ(actions.addBand(BandActions::defaultBandAt(1000.0, 0.0)), -1);
    EXPECT_EQ(actions.addBandAt(1000.0, 3.0), -1);
    EXPECT_EQ(actions.duplicateBand(3), -1);
    EXPECT_EQ(actions.splitBand(3, 0), -1);
    EXPECT_EQ(actions.pasteBandText(-1, text), -1);
    EXPECT_EQ(undoSteps(), 0);
    // A split also changes the placement of its source, so the free slot must be found before the
    // first write. Otherwise a refused split would leave band 3 on one channel.
    EXPECT_EQ(band(3).placement, placeStereo);
}

TEST_F(BandActionsTest, DuplicateCopiesEverythingAtAHigherFrequency)
{
    BandSettings b;
    b.used = true;
    b.enabled = false;
    // Close enough to the 40000 Hz ceiling that the raised copy runs into it. The test therefore
    // fixes the clamp and leaves open how far a duplicate is moved up.
    b.freq = 35000.0f;
    b.placement = placeSide;
    b.dynamic = true;
    b.threshold = -42.0f;
    place(0, b);
    EXPECT_EQ(actions.duplicateBand(0), 1);
    const auto copy = band(1);
    EXPECT_FLOAT_EQ(copy.freq, 40000.0f);
    // A duplicate built from new-band defaults would come out enabled and not dynamic, so these
    // fields tell a real copy from a fresh band.
    EXPECT_FALSE(copy.enabled);
    EXPECT_EQ(copy.placement, placeSide);
    EXPECT_TRUE(copy.dynamic);
    EXPECT_NEAR(copy.threshold, -42.0f, 1e-4f);
    EXPECT_EQ(undoSteps(), 1);

    EXPECT_EQ(actions.duplicateBand(5), -1); // a free slot
    // numBands is one past the last slot, the nearest index that must be refused.
    EXPECT_EQ(actions.duplicateBand(numBands), -1);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(BandActionsTest, SplitIntoLeftRightAndMidSide)
{
    for (int i = 0; i < 4; ++i)
        place(i, bell, 200.0f * (float) (i + 1));
    place(5, highShelf, 4000.0f, 3.0f);

    // Slots 0 to 3 and 5 are used, so the new half lands in 4, below its source. Mode 0 turns the
    // source into Left and the new band into Right, and both writes share one undo step.
    EXPECT_EQ(actions.splitBand(5, 0), 4);
    EXPECT_EQ(band(5).placement, placeLeft);
    EXPECT_EQ(band(4).placement, placeRight);
    EXPECT_EQ(band(4).type, highShelf);
    EXPECT_NEAR(band(4).gain, 3.0f, 1e-4f);
    EXPECT_EQ(undoSteps(), 1);

    EXPECT_EQ(actions.splitBand(5, 1), -1);  // now Left
    EXPECT_EQ(actions.splitBand(0, 2), -1);  // no such mode
    EXPECT_EQ(actions.splitBand(10, 0), -1); // free slot
    // The three refusals above must come back before any write, so the count stays where the first
    // split left it.
    EXPECT_EQ(undoSteps(), 1);

    // Mode 1 gives Mid to the source and Side to the new band. Slot 4 went to the first split, so
    // the lowest free one is now 6.
    EXPECT_EQ(actions.splitBand(0, 1), 6);
    EXPECT_EQ(band(0).placement, placeMid);
    EXPECT_EQ(band(6).placement, placeSide);
}

TEST_F(BandActionsTest, EditTargetsFollowTheSelection)
{
    place(2, bell, 200.0f);
    place(5, bell, 500.0f);
    place(7, bell, 700.0f);
    // The selection accepts slot 9 although no band is there; leaving out free slots is the job of
    // editTargets.
    actions.selection.set({ 2, 5, 9 }, 5); // slot 9 is free

    using V = std::vector<int>;
    EXPECT_EQ(actions.editTargets(5), (V { 2, 5 }));
    EXPECT_EQ(actions.editTargets(9), (V { 2, 5 })); // selected but free: the used ones only
    // A band outside the selection is edited alone, even while other bands are selected.
    EXPECT_EQ(actions.editTargets(7), (V { 7 }));
    // An index out of range gives an empty list, so an action that loops over its targets does
    // nothing.
    EXPECT_EQ(actions.editTargets(-1), V {});
    EXPECT_EQ(actions.editTargets(numBands), V {});
    actions.selection.selectOnly(9);
    EXPECT_EQ(actions.editTargets(9), (V { 9 })); // alone, used or not

    actions.selection.set({ 2, 5, 9 }, 5);
    actions.setPlacement(5, placeMid);
    EXPECT_EQ(band(2).placement, placeMid);
    EXPECT_EQ(band(5).placement, placeMid);
    // Slot 9 is selected but free, so the group edit must not write to it.
    EXPECT_EQ(band(9).placement, placeStereo);
    EXPECT_EQ(band(7).placement, placeStereo);
    actions.setPlacement(7, placeSide);
    EXPECT_EQ(band(7).placement, placeSide);
    EXPECT_EQ(band(5).placement, placeMid);
    // One step for bands 2 and 5 together and one for band 7 alone.
    EXPECT_EQ(undoSteps(), 2);
    actions.setPlacement(7, 5); // no such placement
    EXPECT_EQ(band(7).placement, placeSide);
}

TEST_F(BandActionsTest, SetTypeMovesQOnlyAcrossTheCutShapes)
{
    struct Case
    {
        int from, to;
        float q;
    };
    // Each row starts from Q 0.3, which is neither default, so a kept Q can be told from a reset
    // one. Entering the cuts gives 0.7071, leaving them gives 1.0, and a change within the cuts or
    // within the other shapes keeps 0.3.
    const Case cases[] = {
        { bell, lowCut, cutQ }, { lowCut, highCut, 0.3f }, { highCut, notch, 1.0f }, { bell, highShelf, 0.3f }
    };
    for (const auto& c : cases)
    {
        // Writes the whole band, Q included, so it wipes the previous row and has to come before
        // the Q is set to 0.3.
        place(0, c.from, 1000.0f);
        set(0, "q", 0.3f);
        actions.setType(0, c.to);
        EXPECT_EQ(band(0).type, c.to);
        EXPECT_NEAR(band(0).q, c.q, 1e-4f) << c.from << " to " << c.to;
    }
    const int steps = undoSteps();
    // One step per row, also where both type and Q changed.
    EXPECT_EQ(steps, 4);

    // Every target already of the shape, or no such shape: no step.
    place(0, notch, 1000.0f);
    // Both selected bands need to be notches. The loop left band 0 as a high shelf, and one target
    // of another shape would make setType(1, notch) a real change.
    place(1, notch, 300.0f);
    actions.selection.set({ 0, 1 }, 0);
    actions.setType(1, notch);
    actions.setType(1, 10);
    actions.setType(1, -1);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(BandActionsTest, SetSlopeTakesTheNextTableEntryAndSkipsShapesWithoutSlope)
{
    place(0, lowCut, 100.0f);
    place(1, bell, 1000.0f);
    place(2, highShelf, 8000.0f);
    actions.selection.set({ 0, 1, 2 }, 0);

    actions.setSlope(0, 20);
    // The slope parameter holds a position in the slope table, not dB per octave, so value() and
    // band().slope give different numbers for the same setting. A request of 20 lands on position
    // 6 for both the low cut and the shelf.
    EXPECT_EQ(value(0, "slope"), 6.0f);
    EXPECT_EQ(value(2, "slope"), 6.0f);
    EXPECT_EQ(band(1).slope, 12); // a bell among the others keeps its slope
    actions.setSlope(0, 2000);
    // 2000 is more than the table offers and ends on 1000, which sits at position 12.
    EXPECT_EQ(band(0).slope, 1000);
    EXPECT_EQ(value(0, "slope"), 12.0f);

    // The edited band itself takes the slope whatever its shape.
    actions.setSlope(1, 48);
    EXPECT_EQ(band(1).slope, 48);
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(BandActionsTest, FreeTriggerStartsAroundTheBandWhenTheRangeIsDefault)
{
    struct Case
    {
        float freq, low, high;
        float expectLow, expectHigh;
    };
    // A trigger range still at 200 to 5000 Hz is replaced by one octave either side of the band:
    // 1000 Hz gives 500 to 2000. The ends are held within 20 to 20000, so 30 Hz gives 20 instead
    // of 15 and 15000 Hz gives 20000 instead of 30000. The pair 200.3 and 4999.6 still counts as
    // the default, but a low end of 300 counts as chosen and the range is kept.
    const Case cases[] = { { 1000.0f, 200.0f, 5000.0f, 500.0f, 2000.0f },
                           { 30.0f, 200.0f, 5000.0f, 20.0f, 60.0f },
                           { 15000.0f, 200.3f, 4999.6f, 7500.0f, 20000.0f },
                           { 1000.0f, 300.0f, 5000.0f, 300.0f, 5000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.freq);
        BandSettings b;
        b.used = true;
        b.freq = c.freq;
        b.triggerLow = c.low;
        b.triggerHigh = c.high;
        // Rewrites the whole band, so the range computed for the previous row cannot pass for a
        // chosen one.
        place(0, b);
        actions.setFreeTrigger(0, true);
        EXPECT_TRUE(band(0).freeTrigger);
        EXPECT_NEAR(band(0).triggerLow, c.expectLow, 0.05f);
        EXPECT_NEAR(band(0).triggerHigh, c.expectHigh, 0.05f);
        actions.setFreeTrigger(0, false);
        EXPECT_FALSE(band(0).freeTrigger);
        EXPECT_NEAR(band(0).triggerLow, c.expectLow, 0.05f); // switching off keeps the range
    }
}

TEST_F(BandActionsTest, SettersTakeOneStepOnlyWhenSomethingChanges)
{
    place(1, bell, 100.0f);
    place(3, lowCut, 60.0f);
    place(4, bell, 400.0f);
    actions.selection.set({ 1, 3, 4 }, 1);

    // One step however many bands change.
    actions.setEnabled(1, false);
    EXPECT_EQ(undoSteps(), 1);
    for (int b : { 1, 3, 4 })
        EXPECT_FALSE(band(b).enabled);

    // Unchanged targets: no step, so redo survives.
    processor->stateManager.undo();
    // A new undo step would discard the redo entry, so canRedo() shows whether any of the calls
    // below recorded something. Without this entry the later check would mean nothing, hence
    // ASSERT.
    ASSERT_TRUE(processor->stateManager.canRedo());
    // Every value passed from here on equals what the targets already hold. The undo above
    // switched the bands on again, and place() gave them slope 12.
    actions.setEnabled(1, true);
    actions.setSidechain(3, false);
    actions.setAutoTiming(4, false);
    actions.setSpectral(1, false);
    actions.setDynamic(1, false);
    actions.setFreeTrigger(1, false);
    actions.setSlope(1, 12);
    actions.setPlacement(1, placeStereo);
    actions.removeBands(10); // a free slot alone
    actions.resetBands(10);
    EXPECT_TRUE(processor->stateManager.canRedo());
    EXPECT_EQ(undoSteps(), 0);

    // setDynamic reaches the other targets only where the shape can be dynamic.
    actions.setDynamic(1, true);
    EXPECT_TRUE(band(1).dynamic);
    EXPECT_TRUE(band(4).dynamic);
    // Band 3 is a low cut, so it stays as it was when the edit comes from band 1.
    EXPECT_FALSE(band(3).dynamic);
    actions.setDynamic(3, true); // the edited band itself always
    EXPECT_TRUE(band(3).dynamic);

    // setParameter is a building block: no step, and non-finite values never land.
    const int steps = undoSteps();
    // The finite gain has to arrive, which shows that the unchanged frequency and Q below come
    // from the values being rejected and not from a call that does nothing.
    actions.setParameter(4, "gain", 5.0f);
    actions.setParameter(4, "freq", std::numeric_limits<float>::infinity());
    actions.setParameter(4, "q", std::numeric_limits<float>::quiet_NaN());
    actions.setParameter(numBands, "gain", 5.0f);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_NEAR(band(4).gain, 5.0f, 1e-4f);
    EXPECT_NEAR(band(4).freq, 400.0f, 0.01f);
    EXPECT_NEAR(band(4).q, 1.0f, 1e-4f);
}

TEST_F(BandActionsTest, RemoveAndClearDropSoloAndListen)
{
    place(0, bell, 100.0f);
    place(1, bell, 1000.0f);
    place(2, bell, 5000.0f);
    actions.selection.set({ 0, 1 }, 1);
    // toggleSolo returns the band that was soloed before the call, here none.
    EXPECT_EQ(actions.toggleSolo(1), -1);
    // Listening is put on a band outside the removal, so the next checks show that solo is dropped
    // because its own band goes, while listen stays.
    processor->engine.listenBand = 2;

    actions.removeBands(1); // the whole selection
    EXPECT_EQ(processor->engine.soloBand.load(), -1);
    EXPECT_EQ(processor->engine.listenBand.load(), 2);
    EXPECT_TRUE(actions.isSlotFree(0));
    EXPECT_TRUE(actions.isSlotFree(1));
    EXPECT_NEAR(band(1).freq, 1000.0f, 0.01f); // the free-slot record
    EXPECT_EQ(band(1).type, bell);
    EXPECT_EQ(actions.selection.count(), 0);
    EXPECT_EQ(undoSteps(), 1);

    actions.toggleSolo(2);
    actions.clearBands();
    EXPECT_EQ(processor->engine.soloBand.load(), -1);
    // Clearing takes band 2 away as well, so listen falls back to -1 this time.
    EXPECT_EQ(processor->engine.listenBand.load(), -1);
    EXPECT_EQ(actions.countUsedBands(), 0);
    EXPECT_EQ(undoSteps(), 2);
    actions.clearBands(); // nothing left to clear: still its own step
    EXPECT_EQ(undoSteps(), 3);
    processor->stateManager.undo();
    // The first undo takes back the empty clear, the second the one that removed band 2.
    processor->stateManager.undo();
    EXPECT_FALSE(actions.isSlotFree(2));
}

TEST_F(BandActionsTest, ToggleSolo)
{
    // Slot 3 is free here, so solo does not depend on a band being present. Soloing 5 then
    // replaces 3, and toggling 5 again switches solo off.
    EXPECT_EQ(actions.toggleSolo(3), -1);
    EXPECT_EQ(processor->engine.soloBand.load(), 3);
    EXPECT_EQ(actions.toggleSolo(5), 3);
    EXPECT_EQ(actions.toggleSolo(5), 5);
    EXPECT_EQ(processor->engine.soloBand.load(), -1);
    // Past the last slot: solo stays at -1.
    actions.toggleSolo(30);
    EXPECT_EQ(processor->engine.soloBand.load(), -1);
    // Solo is held in the engine and leaves the undo history alone.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(BandActionsTest, ResetKeepsShapeAndFrequency)
{
    BandSettings b;
    b.used = true;
    b.enabled = false;
    b.type = highShelf;
    b.freq = 16000.0f;
    b.gain = 7.0f;
    b.q = 3.0f;
    b.placement = placeLeft;
    b.dynamic = true;
    b.attack = 50.0f;
    place(0, b);
    // Slope 48 and the Q of 2.0 set next are both off their reset values, so the second target
    // shows whether the reset reaches the whole selection.
    place(1, lowCut, 1000.0f, 0.0f, 48);
    set(1, "q", 2.0f);
    actions.selection.set({ 0, 1 }, 0);

    actions.resetBands(0);
    const auto r = band(0);
    EXPECT_EQ(r.type, highShelf);
    EXPECT_NEAR(r.freq, 16000.0f, 0.5f);
    // Slope and Q are reset by different rules. Slope matches what a new band at this frequency
    // gets: 16000 Hz is above 15000, so even a shelf takes 24, while the low cut at 1000 Hz takes
    // 12. Q goes by the shape: 1.0 for the shelf and 0.7071 for the cut.
    EXPECT_EQ(r.slope, 24);
    EXPECT_NEAR(r.q, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r.gain, 0.0f);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.placement, placeStereo);
    EXPECT_FALSE(r.dynamic);
    EXPECT_NEAR(r.attack, 10.0f, 1e-3f);
    EXPECT_EQ(band(1).type, lowCut);
    EXPECT_EQ(band(1).slope, 12);
    EXPECT_NEAR(band(1).q, cutQ, 1e-4f);
    EXPECT_EQ(undoSteps(), 1);
    actions.resetBands(0); // already reset: no step
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(BandActionsTest, CopyAndPasteThroughTheClipboardText)
{
    BandSettings b;
    b.used = true;
    b.type = notch;
    b.freq = 3150.0f;
    b.q = 8.0f;
    b.enabled = false;
    place(0, b);
    place(4, bell, 200.0f, 5.0f);

    // A free slot has nothing to copy and gives empty text.
    EXPECT_TRUE(actions.bandClipboardTextOf(9).isEmpty());
    const auto text = actions.bandClipboardTextOf(0);
    EXPECT_TRUE(text.startsWith("<Band"));
    // The text is one bare element on a single line, without an XML declaration.
    EXPECT_FALSE(text.containsChar('\n'));
    EXPECT_FALSE(text.contains("<?xml"));
    EXPECT_TRUE(bandFromClipboardText(text).has_value());

    // Onto a used band: replaces every setting, frequency too.
    EXPECT_EQ(actions.pasteBandText(4, text), 4);
    EXPECT_EQ(band(4).type, notch);
    EXPECT_NEAR(band(4).freq, 3150.0f, 0.5f);
    EXPECT_FALSE(band(4).enabled);
    EXPECT_TRUE(band(4).used);
    EXPECT_EQ(undoSteps(), 1);
    // Pasting identical settings still returns the slot, so a caller must not read the return
    // value as proof of a change.
    EXPECT_EQ(actions.pasteBandText(4, text), 4); // the same band again: nothing changes
    EXPECT_EQ(undoSteps(), 1);

    // No used band given: a new band in the lowest free slot.
    EXPECT_EQ(actions.pasteBandText(-1, text), 1);
    // Leading spaces are accepted. Slot 1 was filled by the paste before, so the new band goes to
    // 2 and not to the slot 7 that was named.
    EXPECT_EQ(actions.pasteBandText(7, "  " + text), 2); // a free slot counts as none
    EXPECT_EQ(band(2).type, notch);

    // Empty text, plain words, another root element and an unknown type name. The last has the
    // right element, so the content must be checked before band 4 is touched.
    for (const char* bad : { "", "hello", "<Preset/>", "<Band type=\"Wobble\"/>" })
        EXPECT_EQ(actions.pasteBandText(4, bad), -1) << bad;
    // Three steps: band 4 replaced, then bands 1 and 2 added.
    EXPECT_EQ(undoSteps(), 3);
}
