/*
 * Checks which slots a selection holds, which one is its primary and when it notifies, first on a
 * bare BandSelection and then next to a processor with free slots. Selected slots come back in
 * ascending order without out-of-range entries, and the primary is one of them, or -1 when none is
 * selected. The callback runs once for a change and not at all for a call that leaves things as
 * they were.
 */
#include "graph/editing/BandEditingFixture.h"

using namespace dorven;

namespace
{
struct Watched
{
    BandSelection selection;
    int notifications = 0;
    Watched()
    {
        // The callback captures this, so a Watched must stay where it was built; a copy would
        // count into the original.
        selection.onChange = [this] { ++notifications; };
    }
};

using V = std::vector<int>;
} // namespace

TEST(BandSelection, SelectOnlyAndSet)
{
    Watched w;
    auto& s = w.selection;
    s.selectOnly(-1);
    EXPECT_EQ(w.notifications, 0);
    EXPECT_EQ(s.primary(), -1);

    s.set({ 3, 30, 7 }, 30);
    EXPECT_EQ(s.getSelected(), (V { 3, 7 }));
    // Slot 30 does not exist and is dropped. It was also the requested primary, so the lowest
    // remaining slot, 3, steps in.
    EXPECT_EQ(s.primary(), 3);
    EXPECT_EQ(w.notifications, 1);
    s.set({ 7, 3 }, 3); // same contents
    EXPECT_EQ(w.notifications, 1);
    s.set({ 3, 7, 12 }, 12);
    EXPECT_EQ(s.primary(), 12);
    EXPECT_EQ(s.count(), 3);
    EXPECT_TRUE(s.hasMultiple());

    s.selectOnly(numBands); // out of range clears
    // The first set, the one that added 12 and this clear make three; the reordered set in between
    // made none.
    EXPECT_EQ(w.notifications, 3);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.primary(), -1);

    s.selectOnly(5);
    s.selectOnly(5);
    EXPECT_EQ(w.notifications, 4);
    EXPECT_TRUE(s.isSelected(5));
    EXPECT_FALSE(s.isSelected(-1));
    EXPECT_FALSE(s.hasMultiple());
    s.set({}, 4);
    EXPECT_EQ(s.primary(), -1);
}

TEST(BandSelection, ToggleAndPrimary)
{
    struct Case
    {
        V before;
        int primary, toggled;
        V after;
        int expectPrimary;
    };
    // Switching off the primary hands the role to the lowest slot left, so 4 leaving 2, 4, 9 gives
    // 2. Switching off another slot keeps the primary.
    const Case cases[] = {
        { { 4, 9 }, 4, 4, { 9 }, 9 },
        { { 2, 4, 9 }, 4, 4, { 2, 9 }, 2 },
        { { 2, 4, 9 }, 4, 11, { 2, 4, 9, 11 }, 11 }, // switched on: the new primary
        { { 2, 4, 9 }, 4, 9, { 2, 4 }, 4 },
        { { 6 }, 6, 6, {}, -1 },
    };
    for (const auto& c : cases)
    {
        Watched w;
        w.selection.set(c.before, c.primary);
        w.notifications = 0;
        w.selection.toggle(c.toggled);
        EXPECT_EQ(w.selection.getSelected(), c.after);
        EXPECT_EQ(w.selection.primary(), c.expectPrimary);
        EXPECT_EQ(w.notifications, 1);
        w.selection.toggle(-1);
        w.selection.toggle(numBands);
        EXPECT_EQ(w.notifications, 1);
    }

    Watched w;
    w.selection.set({ 1, 5 }, 1);
    w.notifications = 0;
    w.selection.setPrimary(1); // already
    w.selection.setPrimary(3); // not selected
    w.selection.setPrimary(-2);
    EXPECT_EQ(w.notifications, 0);
    w.selection.setPrimary(5);
    EXPECT_EQ(w.selection.primary(), 5);
    EXPECT_EQ(w.notifications, 1);
}

class BandSelectionPrune : public dorven::test::BandEditingFixture
{};

TEST_F(BandSelectionPrune, RemoveUnusedMovesThePrimary)
{
    place(2, bell, 200.0f);
    place(8, bell, 800.0f);
    int notifications = 0;
    auto& s = actions.selection;
    s.onChange = [&] { ++notifications; };
    s.set({ 2, 5, 8 }, 5);
    // The set above notified too, so the count starts again for the pruning alone. The primary, 5,
    // is a free slot and has to move.
    notifications = 0;
    s.removeUnused(*processor);
    EXPECT_EQ(s.getSelected(), (V { 2, 8 }));
    EXPECT_EQ(s.primary(), 2);
    EXPECT_EQ(notifications, 1);
    s.removeUnused(*processor); // nothing to drop: no notification
    EXPECT_EQ(notifications, 1);
}
