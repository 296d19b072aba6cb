#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace dorven::cards
{
// The arithmetic of a row of module cards, free of components: geometry, the rule that collapses
// cards when the row is too narrow, drag reordering and the layout text. Any thread.

constexpr int collapsedWidth = 44; // a collapsed card's strip
constexpr int cardGap = 12;        // between two cards

// One card as the arithmetic sees it.
struct CardState
{
    int preferredWidth = 0; // width the card asks for when open
    bool collapsed = false;
};

// Sum over the cards of 44 (collapsed) or the preferred width (open), plus the gaps.
int rowWidth(const std::vector<CardState>& cards);

// One rectangle per card, left to right: collapsed cards 44 wide, open cards sharing what remains
// in proportion to their preferred widths (the last open card takes the rounding rest).
std::vector<juce::Rectangle<int>> computeCardBounds(const std::vector<CardState>& cards, int rackWidth,
                                                    int rackHeight);

// Makes the row fit: while two or more cards are open and the row is wider than rackWidth, the
// card of openOrder opened longest ago (its front) is collapsed and leaves openOrder. With no open
// card at all, the first card is opened. Returns the indices whose state changed, in order.
// openOrder holds indices into cards.
std::vector<int> fitRow(std::vector<CardState>& cards, std::vector<int>& openOrder, int rackWidth);

// Gives room back to cards that fitRow collapsed: squeezed holds them in the order they collapsed.
// While its last card can open with the row still at most rackWidth, that card opens, leaves
// squeezed and goes to the front of openOrder, where it was when it collapsed; entries already
// open are dropped. Returns the indices opened, in order.
std::vector<int> reopenSqueezed(std::vector<CardState>& cards, std::vector<int>& openOrder, std::vector<int>& squeezed,
                                int rackWidth);

// Reorders cards around a dragged one. centres holds each card's centre x in display order;
// the dragged card (at index, with centre) moves right past every following card whose centre is
// less, then left past every preceding card whose centre is greater. Returns the new display order
// as indices into the old one (the identity when nothing swapped).
std::vector<int> dragOrder(const std::vector<int>& centres, int index, int centre);

// The layout text of a row: "id:1" (open) or "id:0" (collapsed) per card, joined by ",".
juce::String layoutText(const juce::StringArray& ids, const std::vector<bool>& collapsed);

// What a layout text asks of a row whose cards have these ids (in display order).
struct ParsedLayout
{
    std::vector<int> order;    // new display order as indices into ids; empty when nothing was named
    std::vector<int> openList; // the cards to open, in the order of the text
};

// Tokens are split at ","; a token's id is the text before its first ":" (the whole token without
// one) and it opens the card only when it ends in ":1". Unknown and repeated ids are skipped; cards
// not named follow the named ones in their old order. Never fails.
ParsedLayout parseLayoutText(const juce::StringArray& ids, const juce::String& text);
} // namespace dorven::cards
