/*
 * Drives a ModuleRack of five cards through layout texts, direct toggles and simulated mouse
 * input, then compares the stored text, the card bounds and the change count. ModuleRow builds the
 * rack, applies a layout text and then gives it a size. The row's width decides many outcomes: an
 * open card needs its own width, a collapsed one 44 px, and neighbours stand 12 px apart. Animated
 * moves must be completed with finishAnimations before bounds are read.
 */
#include "editor/ModuleRack.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace dorven;

namespace
{
// The module rack's five cards over empty panels, in a rack of a given width.
struct ModuleRow
{
    explicit ModuleRow(int width, const char* layout = "analyzer:1,bands:1,processing:1,match:0,global:1")
    {
        const std::array<std::pair<const char*, int>, 5> specs { { { "analyzer", 235 }, { "bands", 275 },
                                                                   { "processing", 170 }, { "match", 320 },
                                                                   { "global", 250 } } };
        for (size_t i = 0; i < specs.size(); ++i)
        {
            cards.push_back(std::make_unique<ModuleCard>(specs[i].first, juce::String(specs[i].first).toUpperCase(),
                                                         panels[i], specs[i].second, true));
            rack.add(*cards.back());
        }
        // Hooked up before the layout text is applied, so a count of 0 afterwards shows that
        // neither the text nor the first sizing is reported as a change.
        rack.onLayoutChanged = [this] { ++layoutChanges; };
        rack.setLayoutString(layout);
        rack.setBounds(0, 0, width, 159);
        rack.setVisible(true);
    }

    ModuleCard& card(const char* id)
    {
        for (auto& c : cards)
            if (c->id == id)
                return *c;
        throw std::runtime_error("no card");
    }

    // Lets every running animation arrive at once.
    static void finishAnimations() { juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true); }

    juce::String openIds() const
    {
        juce::StringArray ids;
        // The order runs from the card opened longest ago to the newest, which is also the order
        // in which cards give way when room runs out.
        for (auto* c : rack.getOpenOrder())
            ids.add(c->id);
        return ids.joinIntoString(",");
    }

    // Members are destroyed in reverse, so the rack goes before the cards added to it, and the
    // cards before the panels they were built on. Keep this order.
    std::array<juce::Component, 5> panels;
    std::vector<std::unique_ptr<ModuleCard>> cards;
    ModuleRack rack;
    int layoutChanges = 0;
};
} // namespace

TEST(ModuleRack, DefaultLayoutPlacesTheCards)
{
    ModuleRow row(1112);
    // Open widths 235 + 275 + 170 + 250, the 44 px strip and four 12 px gaps make 1022. The spare
    // 90 px are shared in proportion to the widths: analyzer gets 90 * 235 / 930, about 23, hence
    // 258.
    EXPECT_EQ(row.card("analyzer").getBounds(), juce::Rectangle<int>(0, 0, 258, 159));
    EXPECT_EQ(row.card("match").getBounds(), juce::Rectangle<int>(782, 0, 44, 159));
    EXPECT_EQ(row.card("global").getBounds(), juce::Rectangle<int>(838, 0, 274, 159));

    // A collapsed card hides its panel, its handle is the whole strip, the button sits centred.
    auto& match = row.card("match");
    EXPECT_TRUE(match.isCollapsed());
    EXPECT_FALSE(match.getContent().isVisible());
    EXPECT_EQ(match.getHandle().getBounds(), match.getLocalBounds());
    EXPECT_EQ(match.getCollapseButton().getBounds(), juce::Rectangle<int>(11, 7, 22, 22));
    EXPECT_EQ(match.getCollapseButton().iconId, 22);

    // An open card: button at the right, handle over the grip and the title.
    auto& bands = row.card("bands");
    EXPECT_TRUE(bands.getContent().isVisible());
    EXPECT_EQ(bands.getContent().getBounds(), bands.getLocalBounds());
    // The open card is 275 + 27 = 302 px wide; 29 is the 22 px button plus 7 px of margin.
    EXPECT_EQ(bands.getCollapseButton().getBounds(), juce::Rectangle<int>(302 - 29, 7, 22, 22));
    EXPECT_EQ(bands.getHandle().getBounds(), juce::Rectangle<int>(2, 6, ModuleCard::titleWidth("BANDS") + 16, 34));
    EXPECT_EQ(bands.getCollapseButton().iconId, 23);
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:1,bands:1,processing:1,match:0,global:1");
    EXPECT_EQ(row.layoutChanges, 0);
}

TEST(ModuleRack, OpeningInAFullRowCollapsesTheOldestCards)
{
    ModuleRow row(1100);
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:1,bands:1,processing:1,match:0,global:1");

    // With match open the row needs 235 + 275 + 170 + 320 + 250 + 48 = 1298 px. Collapsing
    // analyzer leaves 1107, still over 1100, so bands goes too and 876 remain. At 1112 px analyzer
    // alone would be enough.
    row.rack.toggleCard(row.card("match"), true);
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:0,bands:0,processing:1,match:1,global:1");
    EXPECT_EQ(row.openIds(), "processing,global,match");
    EXPECT_EQ(row.layoutChanges, 1);
    ModuleRow::finishAnimations();
    EXPECT_EQ(row.card("match").getBounds(), row.rack.computeCardBounds()[3]);
    EXPECT_EQ(row.card("global").getRight(), 1100);
}

TEST(ModuleRack, CollapsingTheLastOpenCardOpensItsRightNeighbour)
{
    ModuleRow row(1112, "analyzer:0,bands:0,processing:0,match:0,global:1");
    row.rack.toggleCard(row.card("global"), false); // the last card: the first one opens
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:1,bands:0,processing:0,match:0,global:0");
    row.rack.toggleCard(row.card("analyzer"), false);
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:0,bands:1,processing:0,match:0,global:0");
    EXPECT_EQ(row.layoutChanges, 2);
}

TEST(ModuleRack, LayoutTexts)
{
    ModuleRow row(1112);
    const auto before = row.rack.getLayoutString();
    // No part of these texts names a card of this rack, so order and open states must survive.
    for (const char* unchanged : { "", "nothing:1,other:0", ",,,", "|" })
    {
        row.rack.setLayoutString(unchanged);
        EXPECT_EQ(row.rack.getLayoutString(), before) << unchanged;
    }

    row.rack.setLayoutString("match:1,nothing:1");
    EXPECT_EQ(row.rack.getLayoutString(), "match:1,analyzer:0,bands:0,processing:0,global:0");
    EXPECT_EQ(row.card("match").getX(), 0);

    // Every card collapsed: the first card opens again at once, since the rack has a width.
    row.rack.setLayoutString("analyzer:0,bands:0,processing:0,match:0,global:0");
    EXPECT_EQ(row.rack.getLayoutString(), "analyzer:1,bands:0,processing:0,match:0,global:0");
    // Applying a text is not counted as a change, even when the rack reopens a card by itself.
    EXPECT_EQ(row.layoutChanges, 0);
}

TEST(ModuleRack, HandleClicksDoubleClicksAndMenus)
{
    ModuleRow row(1112);
    auto& match = row.card("match");
    int menus = 0;
    match.onMenu = [&] { ++menus; };

    // A 3 px drag on a collapsed card is a click: it opens.
    const auto strip = match.getBounds().getCentre();
    test::drag(row.rack, strip, strip + juce::Point<int>(3, 0));
    EXPECT_FALSE(match.isCollapsed());
    EXPECT_EQ(row.layoutChanges, 1);
    ModuleRow::finishAnimations();

    // On an open card a click does nothing; a double click on its title collapses it.
    const auto title = match.getPosition() + match.getHandle().getBounds().getCentre();
    test::click(row.rack, title);
    EXPECT_FALSE(match.isCollapsed());
    test::doubleClick(row.rack, title);
    EXPECT_TRUE(match.isCollapsed());
    ModuleRow::finishAnimations();

    // A right click asks for the menu and toggles nothing.
    test::click(row.rack, match.getBounds().getCentre(), test::rightButton);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(match.isCollapsed());

    // The collapse button toggles either way.
    match.getCollapseButton().onClick();
    EXPECT_FALSE(match.isCollapsed());
}

TEST(ModuleRack, DragToTheRightMovesTheCardLastAndStoresOnce)
{
    ModuleRow row(1112);
    auto& analyzer = row.card("analyzer");
    const auto grip = analyzer.getPosition() + analyzer.getHandle().getBounds().getCentre();
    // Starts at -1 so that a drag which never reaches onDrag fails the comparison with 0.
    int changesDuringDrag = -1;
    // Wraps the handler already installed on the card and still calls it, since the card would not
    // follow the drag otherwise. The init capture copies the old handler before the assignment
    // replaces it.
    analyzer.onDrag = [&, inner = analyzer.onDrag](int dx) {
        inner(dx);
        changesDuringDrag = row.layoutChanges;
        EXPECT_TRUE(analyzer.isDragging());
        EXPECT_EQ(row.rack.getDraggedCard(), &analyzer);
    };
    test::drag(row.rack, grip, grip + juce::Point<int>(2000, 0), 20);
    EXPECT_EQ(changesDuringDrag, 0);
    EXPECT_EQ(row.layoutChanges, 1);
    EXPECT_EQ(row.rack.getLayoutString(), "bands:1,processing:1,match:0,global:1,analyzer:1");
    EXPECT_FALSE(analyzer.isDragging());
    EXPECT_EQ(row.rack.getDraggedCard(), nullptr);
    ModuleRow::finishAnimations();
    EXPECT_EQ(analyzer.getRight(), 1112);
}

TEST(ModuleRack, CollapsedCardShowsItsSummary)
{
    ModuleRow row(1112);
    auto& match = row.card("match");
    juce::String text = "3";
    int polls = 0;
    match.getSummary = [&] {
        ++polls;
        return text;
    };
    match.refreshSummary();
    EXPECT_EQ(match.getSummaryText(), "3");

    // Collapsing polls at once; opening stops the polling.
    auto& bands = row.card("bands");
    bands.getSummary = [&] {
        ++polls;
        return juce::String("x");
    };
    // Both cards share this counter, so it is cleared to count only what collapsing and reopening
    // bands cause.
    polls = 0;
    bands.setCollapsed(true);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(bands.getSummaryText(), "x");
    bands.setCollapsed(false);
    EXPECT_EQ(polls, 1);

    // The rotated title and the summary are drawn inside the strip.
    const auto image = test::snapshot(match);
    // The area spans x 12 to 32 and y 40 to 140, inside the 44 x 159 strip and below the button,
    // which ends at y 29, so the button's icon can't supply the bright pixels.
    EXPECT_GT(test::countPixels(image, { 12, 40, 20, 100 }, [](juce::Colour c) { return c.getBrightness() > 0.6f; }),
              20);
}
