/*
 * Checks how an edit of one band carries over to the other selected bands. begin() picks the
 * followers and opens a gesture for each parameter it will move, apply() moves every follower from
 * its value at begin() by the primary's change since then, and end(), a further begin() or the
 * destructor closes the gestures. The primary itself is written by the caller. The static rules
 * behind this, where a parameter applies and how a follower's value is computed, are tested last
 * without a processor.
 */
#include "graph/editing/LinkedEdit.h"
#include "graph/editing/BandEditingFixture.h"

#include <limits>

using namespace dorven;

class LinkedEditTest : public dorven::test::BandEditingFixture
{
protected:
    // Destroyed before the processor, which belongs to the base class, so TearDown has to
    // unregister it or the processor would be left with a dangling listener.
    dorven::test::GestureCounter gestures;
    void SetUp() override { processor->addListener(&gestures); }
    void TearDown() override { processor->removeListener(&gestures); }

    // What an owner does for one step: writes the primary, then lets the others follow.
    void step(LinkedEdit& edit, int primary, const char* suffix, float newValue)
    {
        set(primary, suffix, newValue);
        edit.apply(suffix, newValue);
    }
};

TEST_F(LinkedEditTest, GainMovesByOffsetWhereGainApplies)
{
    place(0, bell, 1000.0f, 0.0f);
    place(1, bell, 200.0f, -2.0f);
    place(2, lowCut, 50.0f);
    place(3, highShelf, 8000.0f, 29.0f);
    place(4, bell, 300.0f, 4.0f); // not selected
    actions.selection.set({ 0, 1, 2, 3 }, 0);

    LinkedEdit edit(actions);
    gestures.clear();
    // Of the selected bands, 0 is the primary and 2 is a cut, which leaves bands 1 and 3 with one
    // gesture each.
    edit.begin(0, { "gain" });
    EXPECT_EQ(edit.getTargets().size(), 2u); // the low cut has no gain to move
    EXPECT_EQ(gestures.begun, 2);
    gestures.clear();
    // These are positions of the primary, not increments. Band 1 ends at -2 + 3 = 1; adding up the
    // steps would give -2 + 6 = 4.
    for (float g : { 1.0f, 2.0f, 3.0f })
        edit.apply("gain", g);
    EXPECT_EQ(gestures.begun, 0); // steps stay inside the gestures begin opened
    set(0, "gain", 3.0f);
    gestures.clear();
    EXPECT_NEAR(band(1).gain, 1.0f, 1e-4f);
    EXPECT_NEAR(band(3).gain, 30.0f, 1e-4f); // stops at the limit
    EXPECT_FLOAT_EQ(band(2).gain, 0.0f);
    EXPECT_NEAR(band(4).gain, 4.0f, 1e-4f);
    edit.end();
    EXPECT_EQ(gestures.ended, 2);
    EXPECT_FALSE(edit.isActive());

    // Back down: the clamped band returns along the same offset from its start.
    edit.begin(0, { "gain" });
    // The new begin() took fresh starting values: 3 for the primary, 1 for band 1 and 30 for band
    // 3. Going to -1 is an offset of -4, which gives -3 and 26.
    step(edit, 0, "gain", -1.0f);
    EXPECT_NEAR(band(3).gain, 26.0f, 1e-4f);
    EXPECT_NEAR(band(1).gain, -3.0f, 1e-4f);
}

TEST_F(LinkedEditTest, FrequencyAndQMoveByRatio)
{
    place(0, bell, 1000.0f);
    place(1, bell, 100.0f);
    place(2, lowCut, 80.0f, 0.0f, 6);
    place(3, lowCut, 80.0f, 0.0f, 12);
    place(4, bell, 30000.0f);
    actions.selection.set({ 0, 1, 2, 3, 4 }, 0);

    LinkedEdit edit(actions);
    edit.begin(0, { "freq", "q" });
    // The primary doubles, so each follower doubles from its own start: 100 to 200 and 80 to 160.
    // 30000 would reach 60000 and stops at 40000.
    step(edit, 0, "freq", 2000.0f);
    EXPECT_NEAR(band(1).freq, 200.0f, 0.05f);
    EXPECT_NEAR(band(2).freq, 160.0f, 0.05f);
    EXPECT_FLOAT_EQ(band(4).freq, 40000.0f);
    step(edit, 0, "q", 2.0f); // a wheel step on the bell's Q
    EXPECT_NEAR(band(1).q, 2.0f, 1e-3f);
    EXPECT_NEAR(band(2).q, 1.0f, 1e-4f); // 6 dB/oct cut: Q has no effect
    EXPECT_NEAR(band(3).q, 2.0f, 1e-3f); // 12 dB/oct cut: it has
    edit.apply("gain", 3.0f);            // never linked
    edit.apply("freq", std::numeric_limits<float>::quiet_NaN());
    // Neither rejected call may disturb the values reached so far.
    EXPECT_NEAR(band(1).freq, 200.0f, 0.05f);
    EXPECT_FLOAT_EQ(band(1).gain, 0.0f);
}

TEST_F(LinkedEditTest, TimesFollowOnlyManualDynamicBands)
{
    BandSettings dyn;
    dyn.used = true;
    dyn.dynamic = true;
    dyn.attack = 10.0f;
    place(0, dyn);
    place(1, dyn);
    auto autoTimed = dyn;
    autoTimed.autoTiming = true;
    place(2, autoTimed);
    auto still = dyn;
    still.dynamic = false;
    place(3, still);
    actions.selection.set({ 0, 1, 2, 3 }, 0);

    LinkedEdit edit(actions);
    edit.begin(0, { "att" });
    // Band 2 leaves its times to auto timing and band 3 is not dynamic, so only band 1 can follow.
    // ASSERT guards the index access on the next line.
    ASSERT_EQ(edit.getTargets().size(), 1u);
    EXPECT_EQ(edit.getTargets()[0].band, 1);
    step(edit, 0, "att", 40.0f);
    EXPECT_NEAR(band(1).attack, 40.0f, 0.01f);
    EXPECT_NEAR(band(2).attack, 10.0f, 0.01f);
    EXPECT_NEAR(band(3).attack, 10.0f, 0.01f);
}

TEST_F(LinkedEditTest, IdleWithoutAMultiSelectionAndBalancedAlways)
{
    place(0, bell, 1000.0f);
    place(1, bell, 100.0f);
    place(2, bell, 300.0f);
    gestures.clear();
    {
        LinkedEdit edit(actions);
        // With one band selected there is nobody to follow, so begin() leaves the edit idle.
        actions.selection.selectOnly(0);
        edit.begin(0, { "freq" });
        EXPECT_FALSE(edit.isActive());
        actions.selection.set({ 1, 2 }, 1);
        edit.begin(0, { "freq" }); // not selected
        EXPECT_FALSE(edit.isActive());
        // apply() and repeated end() calls on an idle edit must do nothing, so an owner need not
        // track whether begin() found followers.
        edit.apply("freq", 500.0f);
        edit.end();
        edit.end();
        EXPECT_EQ(gestures.begun, 0);
        EXPECT_EQ(gestures.ended, 0);
        EXPECT_NEAR(band(2).freq, 300.0f, 0.05f);

        // A new begin closes the running edit; the destructor closes the last one.
        edit.begin(1, { "freq", "gain" });
        edit.begin(1, { "freq" });
        // Band 2 is the only follower. The first begin() opened two gestures, frequency and gain,
        // and the second closed those two before opening one more.
        EXPECT_EQ(gestures.begun, 3);
        EXPECT_EQ(gestures.ended, 2);
        // Bands selected during the gesture are not followed.
        actions.selection.set({ 0, 1, 2 }, 1);
        step(edit, 1, "freq", 200.0f);
        EXPECT_NEAR(band(0).freq, 1000.0f, 0.05f);
        // The primary goes from 100 to 200, so 300 doubles to 600. Band 0 joined the selection
        // after begin() and stays put.
        EXPECT_NEAR(band(2).freq, 600.0f, 0.05f);
    }
    // The edit was destroyed at the brace above while still running, so equal counts show that its
    // destructor closed the last gesture.
    EXPECT_EQ(gestures.begun, gestures.ended);
}

TEST(LinkedEditRules, WhereAParameterApplies)
{
    auto make = [](int type, bool dyn, bool autoT, bool freeT, int slope = 12) {
        BandSettings b;
        b.used = true;
        b.type = type;
        b.dynamic = dyn;
        b.autoTiming = autoT;
        b.freeTrigger = freeT;
        b.slope = slope;
        return b;
    };
    struct Case
    {
        BandSettings band;
        const char* suffix;
        bool applies;
    };
    // Pairs of rows differ in the one condition that decides. Q applies to a low shelf at slope 12
    // but not at 6, release needs manual timing, and the trigger ends need the free trigger.
    // Threshold needs a dynamic band of a suitable shape, so a notch is refused even with dynamic
    // set. Placement is refused even for a dynamic bell.
    const Case cases[] = {
        { BandSettings {}, "freq", false }, // unused
        { make(notch, false, false, false), "freq", true },
        { make(notch, false, false, false), "gain", false },
        { make(flatTilt, false, false, false), "gain", true },
        { make(flatTilt, false, false, false), "q", false },
        { make(lowShelf, false, false, false, 6), "q", false },
        { make(lowShelf, false, false, false, 12), "q", true },
        { make(bell, false, false, false), "thr", false },
        { make(bell, true, false, false), "range", true },
        { make(notch, true, false, false), "thr", false },
        { make(bell, true, true, false), "rel", false },
        { make(bell, true, false, false), "rel", true },
        { make(bell, true, false, false), "tlo", false },
        { make(tiltShelf, true, false, true), "thi", true },
        { make(bell, true, false, true), "place", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkedEdit::parameterApplies(c.band, c.suffix), c.applies) << c.band.type << " " << c.suffix;

    // The arguments are the primary's start, the follower's start and the primary's new value.
    // Frequency uses the ratio: 100 * 2000 / 1000 = 200. Q does too, but a start of 0 falls back
    // to the offset: 1 + (2 - 0) = 3. Threshold uses the offset: -20 + (-24 + 30) = -14.
    EXPECT_FLOAT_EQ(LinkedEdit::linkedValue("freq", 1000.0f, 100.0f, 2000.0f), 200.0f);
    EXPECT_FLOAT_EQ(LinkedEdit::linkedValue("q", 0.0f, 1.0f, 2.0f), 3.0f); // no ratio from 0
    EXPECT_FLOAT_EQ(LinkedEdit::linkedValue("thr", -30.0f, -20.0f, -24.0f), -14.0f);
}
