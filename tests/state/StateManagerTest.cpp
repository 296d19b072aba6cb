#include "state/StateManager.h"

#include "StateTestHelpers.h"

#include <vector>

namespace dorven::test
{
namespace
{
class StateManagerTest : public ProcessorFixture
{
protected:
    StateManager& manager() { return processor->stateManager; }

    // One user edit of band 1's gain, with its undo step.
    void edit(float gain)
    {
        manager().pushUndo();
        set("b01_gain", gain);
    }

    juce::uint32 now = 1000;
    void useTestClock()
    {
        manager().clock = [this] { return now; };
    }
};

TEST_F(StateManagerTest, KeepsTheNewest128StepsAndDropsTheOldest)
{
    for (int i = 1; i <= 129; ++i)
        edit((float) (i % 60) * 0.5f - 15.0f + 0.01f * (float) i);

    EXPECT_EQ(manager().getNumUndoSteps(), 128);
    for (int i = 0; i < 128; ++i)
        manager().undo();
    // Back to the state right after the first edit; the step before it is gone.
    EXPECT_NEAR(value("b01_gain"), 0.5f - 15.0f + 0.01f, 1.0e-4f);
    EXPECT_FALSE(manager().canUndo());
    manager().undo();
    EXPECT_NEAR(value("b01_gain"), 0.5f - 15.0f + 0.01f, 1.0e-4f);
    EXPECT_EQ(manager().getNumRedoSteps(), 128);
}

TEST_F(StateManagerTest, UndoRedoAndANewEditClearsRedo)
{
    edit(3.0f);
    edit(6.0f);
    manager().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), 3.0f);
    manager().redo();
    EXPECT_FLOAT_EQ(value("b01_gain"), 6.0f);
    manager().undo();
    manager().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), 0.0f);
    EXPECT_TRUE(manager().canRedo());
    edit(9.0f);
    EXPECT_FALSE(manager().canRedo());
    manager().redo();
    EXPECT_FLOAT_EQ(value("b01_gain"), 9.0f);
}

TEST_F(StateManagerTest, CoalescesBurstsBySourceWithinTheTimeLimit)
{
    static const int wheel = 0, keys = 0;
    enum Kind { coalesced, plain, undoRedo };
    struct Event
    {
        juce::uint32 gapMs;
        const void* source;
        Kind kind = coalesced;
    };
    struct Case
    {
        const char* what;
        std::vector<Event> events;
        int expectedSteps;
    };

    std::vector<Event> everyThreeHundredMsForFiveSeconds;
    for (int i = 0; i <= 16; ++i)
        everyThreeHundredMsForFiveSeconds.push_back({ 300, &wheel });

    const std::vector<Case> cases {
        { "wheel every 300 ms for 5 s", everyThreeHundredMsForFiveSeconds, 1 },
        { "gap of 699 ms joins", { { 0, &wheel }, { 699, &wheel } }, 1 },
        { "gap of 700 ms starts a new step", { { 0, &wheel }, { 700, &wheel } }, 2 },
        { "another source starts a new step", { { 0, &wheel }, { 10, &keys }, { 10, &wheel } }, 3 },
        { "a null source never joins", { { 0, nullptr }, { 10, nullptr } }, 2 },
        { "a plain step ends the burst", { { 0, &wheel }, { 10, &wheel, plain }, { 10, &wheel } }, 3 },
        { "undo and redo end the burst", { { 0, &wheel }, { 10, &wheel, undoRedo }, { 10, &wheel } }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager().reset();
        useTestClock();
        now = 5000;
        for (const auto& e : c.events)
        {
            now += e.gapMs;
            if (e.kind == plain)
                manager().pushUndo();
            else if (e.kind == undoRedo)
            {
                manager().undo();
                manager().redo();
            }
            else
                manager().pushUndoCoalesced(e.source);
        }
        EXPECT_EQ(manager().getNumUndoSteps(), c.expectedSteps);
    }
}

TEST_F(StateManagerTest, CoalescingSurvivesTheCounterWrappingAround)
{
    static const int wheel = 0;
    useTestClock();
    now = 0xffffff00u;
    manager().pushUndoCoalesced(&wheel);
    now = 0x00000010u; // 272 ms later
    manager().pushUndoCoalesced(&wheel);
    EXPECT_EQ(manager().getNumUndoSteps(), 1);
}

TEST_F(StateManagerTest, UndoBringsBackThePreviousPresetWithItsModifiedFlag)
{
    library().setCurrent("factory:vocals.air", "Vocal Air");
    set("b01_gain", 4.0f); // modified
    ASSERT_TRUE(library().isModified());

    manager().pushUndo();
    set("b01_gain", -2.0f);
    library().setCurrent("user:Other.dvnpreset", "Other");
    ASSERT_FALSE(library().isModified());

    manager().undo();
    EXPECT_EQ(library().currentName, "Vocal Air");
    EXPECT_EQ(library().currentId, "factory:vocals.air");
    EXPECT_FLOAT_EQ(value("b01_gain"), 4.0f);
    EXPECT_TRUE(library().isModified());
}

TEST_F(StateManagerTest, SlotsKeepTheirOwnSettingsAndHistories)
{
    edit(3.0f); // A: one step
    ASSERT_FALSE(manager().isSlotUsed(1));

    manager().switchToSlot(1);
    EXPECT_EQ(manager().getCurrentSlot(), 1);
    EXPECT_FLOAT_EQ(value("b01_gain"), 3.0f); // first use changes nothing
    EXPECT_FALSE(manager().canUndo());
    EXPECT_TRUE(manager().isSlotUsed(1));

    edit(-5.0f);
    edit(-7.0f);
    manager().switchToSlot(0);
    EXPECT_FLOAT_EQ(value("b01_gain"), 3.0f);
    EXPECT_EQ(manager().getNumUndoSteps(), 1);

    manager().switchToSlot(1);
    EXPECT_FLOAT_EQ(value("b01_gain"), -7.0f);
    // A switch is no undo step: undo takes back B's last edit.
    manager().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), -5.0f);
}

TEST_F(StateManagerTest, CopyToAnUnusedSlotAndToAUsedOne)
{
    set("b01_gain", 2.0f);
    manager().copyToOtherSlot();
    EXPECT_TRUE(manager().isSlotUsed(1));
    EXPECT_EQ(manager().getCurrentSlot(), 0);

    set("b01_gain", 8.0f);
    manager().switchToSlot(1);
    EXPECT_FLOAT_EQ(value("b01_gain"), 2.0f);
    EXPECT_FALSE(manager().canUndo());

    // B used: after a copy from A, B's previous settings are its newest undo step, redo is gone.
    edit(1.0f);
    manager().undo(); // B now has a redo step
    manager().switchToSlot(0);
    manager().copyToOtherSlot();
    manager().switchToSlot(1);
    EXPECT_FLOAT_EQ(value("b01_gain"), 8.0f);
    EXPECT_FALSE(manager().canRedo());
    manager().undo();
    EXPECT_FLOAT_EQ(value("b01_gain"), 2.0f);
}

TEST_F(StateManagerTest, SlotExtraStateAndClampedSlotIndexes)
{
    library().setCurrent("factory:a", "A preset");
    manager().switchToSlot(5);
    EXPECT_EQ(manager().getCurrentSlot(), 1);
    library().setCurrent("factory:b", "B preset");
    EXPECT_EQ(manager().getSlotExtraState(1).getProperty("name").toString(), "B preset");
    EXPECT_EQ(manager().getSlotExtraState(0).getProperty("name").toString(), "A preset");
    manager().switchToSlot(-1);
    EXPECT_EQ(manager().getCurrentSlot(), 0);
    EXPECT_EQ(library().currentName, "A preset");
}

TEST_F(StateManagerTest, ResetLeavesSlotAAndNoHistory)
{
    edit(1.0f);
    manager().switchToSlot(1);
    edit(2.0f);
    manager().reset();
    EXPECT_EQ(manager().getCurrentSlot(), 0);
    EXPECT_FALSE(manager().isSlotUsed(1));
    EXPECT_FALSE(manager().canUndo());
    EXPECT_FALSE(manager().canRedo());
    EXPECT_FALSE(manager().getSlotExtraState(1).isValid());
}

TEST_F(StateManagerTest, StoredSnapshotsAreNotChangedByLaterEdits)
{
    edit(3.0f);
    manager().switchToSlot(1);
    manager().switchToSlot(0);
    // A's snapshot was taken at 3 dB; editing must not reach into it.
    set("b01_gain", 9.0f);
    manager().switchToSlot(1);
    EXPECT_FLOAT_EQ(value("b01_gain"), 3.0f);
}
} // namespace
} // namespace dorven::test
