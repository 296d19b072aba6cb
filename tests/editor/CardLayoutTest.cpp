#include "editor/CardLayout.h"

#include <gtest/gtest.h>

using namespace dorven::cards;

namespace
{
const juce::StringArray moduleIds { "analyzer", "bands", "processing", "match", "global" };

// The module rack's cards with the default layout: match collapsed.
std::vector<CardState> moduleRow()
{
    return { { 235, false }, { 275, false }, { 170, false }, { 320, true }, { 250, false } };
}

std::vector<int> xs(const std::vector<juce::Rectangle<int>>& bounds)
{
    std::vector<int> out;
    for (const auto& b : bounds)
        out.push_back(b.getX());
    return out;
}

std::vector<int> widths(const std::vector<juce::Rectangle<int>>& bounds)
{
    std::vector<int> out;
    for (const auto& b : bounds)
        out.push_back(b.getWidth());
    return out;
}
} // namespace

TEST(CardLayout, BoundsShareTheRowByPreferredWidth)
{
    const auto modules = computeCardBounds(moduleRow(), 1112, 159);
    EXPECT_EQ(xs(modules), (std::vector<int> { 0, 270, 584, 782, 838 }));
    EXPECT_EQ(widths(modules), (std::vector<int> { 258, 302, 186, 44, 274 }));
    for (const auto& b : modules)
    {
        EXPECT_EQ(b.getY(), 0);
        EXPECT_EQ(b.getHeight(), 159);
    }

    const auto band = computeCardBounds({ { 620, false }, { 400, false } }, 1112, 227);
    EXPECT_EQ(xs(band), (std::vector<int> { 0, 681 }));
    EXPECT_EQ(widths(band), (std::vector<int> { 669, 431 }));

    // All collapsed: strips only; a row too narrow for its one open card leaves it no width.
    EXPECT_EQ(widths(computeCardBounds({ { 620, true }, { 400, true } }, 500, 10)), (std::vector<int> { 44, 44 }));
    EXPECT_EQ(widths(computeCardBounds({ { 620, true }, { 400, false } }, 30, 10)), (std::vector<int> { 44, 0 }));
}

TEST(CardLayout, FullRowCollapsesTheCardOpenedLongestAgo)
{
    // A 1100 px rack with the default layout, then match opened (it goes to the back of the order).
    auto row = moduleRow();
    row[3].collapsed = false;
    std::vector<int> openOrder { 0, 1, 2, 4, 3 };
    EXPECT_EQ(rowWidth(row), 1298);
    EXPECT_EQ(fitRow(row, openOrder, 1100), (std::vector<int> { 0, 1 })); // analyzer (1107 too wide), then bands
    EXPECT_EQ(rowWidth(row), 876);
    EXPECT_EQ(openOrder, (std::vector<int> { 2, 4, 3 }));

    // One open card is never collapsed, however narrow the row.
    std::vector<CardState> single { { 620, false }, { 400, true } };
    std::vector<int> one { 0 };
    EXPECT_TRUE(fitRow(single, one, 10).empty());
    EXPECT_FALSE(single[0].collapsed);

    // No open card: the first one opens.
    std::vector<CardState> closed { { 100, true }, { 100, true } };
    std::vector<int> none;
    EXPECT_EQ(fitRow(closed, none, 1000), (std::vector<int> { 0 }));
    EXPECT_FALSE(closed[0].collapsed);
    EXPECT_EQ(none, (std::vector<int> { 0 }));
}

TEST(CardLayout, SqueezedCardsOpenAgainWhenTheRowHasRoom)
{
    // Match opened in an 1100 px rack squeezed analyzer, then bands (the row after it is 876 wide);
    // then the rack gets wider. The last card squeezed comes back first, at the front of the order.
    struct Case
    {
        int rackWidth;
        std::vector<int> opened;
        std::vector<int> openOrder;
        std::vector<int> stillSqueezed;
    };
    const Case cases[] = {
        { 1100, {}, { 2, 4, 3 }, { 0, 1 } },       { 1106, {}, { 2, 4, 3 }, { 0, 1 } },
        { 1107, { 1 }, { 1, 2, 4, 3 }, { 0 } },    { 1297, { 1 }, { 1, 2, 4, 3 }, { 0 } },
        { 1298, { 1, 0 }, { 0, 1, 2, 4, 3 }, {} },
    };
    for (const auto& c : cases)
    {
        auto row = moduleRow();
        row[0].collapsed = row[1].collapsed = true;
        row[3].collapsed = false;
        std::vector<int> openOrder { 2, 4, 3 };
        std::vector<int> squeezed { 0, 1 };
        EXPECT_EQ(reopenSqueezed(row, openOrder, squeezed, c.rackWidth), c.opened) << c.rackWidth;
        EXPECT_EQ(openOrder, c.openOrder) << c.rackWidth;
        EXPECT_EQ(squeezed, c.stillSqueezed) << c.rackWidth;
        EXPECT_LE(rowWidth(row), c.rackWidth);
        // Narrowed again to 1100, the row squeezes the same cards in the same order.
        EXPECT_EQ(fitRow(row, openOrder, 1100).size(), c.opened.size()) << c.rackWidth;
        EXPECT_EQ(openOrder, (std::vector<int> { 2, 4, 3 })) << c.rackWidth;
    }

    // An entry that is open already (the user opened it) is dropped without opening anything.
    auto row = moduleRow();
    std::vector<int> openOrder { 0, 1, 2, 4 };
    std::vector<int> squeezed { 1 };
    EXPECT_TRUE(reopenSqueezed(row, openOrder, squeezed, 5000).empty());
    EXPECT_TRUE(squeezed.empty());
    EXPECT_EQ(openOrder, (std::vector<int> { 0, 1, 2, 4 }));
}

TEST(CardLayout, LayoutTextCases)
{
    struct Case
    {
        const char* text;
        std::vector<int> order;
        std::vector<int> open;
    };
    const Case cases[] = {
        { "analyzer:1,bands:1,processing:1,match:0,global:1", { 0, 1, 2, 3, 4 }, { 0, 1, 2, 4 } },
        // Two tokens, the second naming no card: match first and the only open card.
        { "match:1,nothing:1", { 3, 0, 1, 2, 4 }, { 3 } },
        // Without a suffix, or with any suffix but ":1", the card is placed collapsed.
        { "bands", { 1, 0, 2, 3, 4 }, {} },
        { "bands:2,global:1:1", { 1, 4, 0, 2, 3 }, { 4 } },
        // The first occurrence of an id decides.
        { "global:0,global:1,analyzer:1", { 4, 0, 1, 2, 3 }, { 0 } },
        // Ids compare exactly.
        { "Global:1,bands:1", { 1, 0, 2, 3, 4 }, { 1 } },
        // Nothing placed: nothing changes.
        { "", {}, {} },
        { "nothing:1,,::,\xff\xfe", {}, {} },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseLayoutText(moduleIds, juce::String::fromUTF8(c.text));
        EXPECT_EQ(parsed.order, c.order) << c.text;
        EXPECT_EQ(parsed.openList, c.open) << c.text;
    }

    EXPECT_EQ(layoutText(moduleIds, { false, false, false, true, false }),
              "analyzer:1,bands:1,processing:1,match:0,global:1");
    EXPECT_EQ(layoutText({}, {}), "");
}

TEST(CardLayout, DragReordersByCentres)
{
    // Centres of five cards; the dragged card is index 1.
    const std::vector<int> centres { 100, 300, 500, 700, 900 };
    EXPECT_EQ(dragOrder(centres, 1, 310), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(dragOrder(centres, 1, 650), (std::vector<int> { 0, 2, 1, 3, 4 }));
    EXPECT_EQ(dragOrder(centres, 1, 2000), (std::vector<int> { 0, 2, 3, 4, 1 }));
    EXPECT_EQ(dragOrder(centres, 3, 50), (std::vector<int> { 3, 0, 1, 2, 4 }));
    // Equal centres swap nothing.
    EXPECT_EQ(dragOrder(centres, 1, 500), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(dragOrder(centres, 7, 500), (std::vector<int> { 0, 1, 2, 3, 4 }));
}
