/*
 * Arranges module cards in a row and keeps three lists of pointers to them: display order, open
 * cards from oldest to newest, and cards collapsed for lack of room. Resizing, toggling, dragging
 * and loading a layout change these lists and then go through layoutCards, which reopens or
 * collapses cards to suit the width and places them. The arithmetic is done by functions in the
 * cards namespace that work on indices into the display order, so pointers are turned into indices
 * before those calls and back afterwards.
 */
#include "editor/ModuleRack.h"

#include "editor/CardLayout.h"

#include <algorithm>

namespace dorven
{
namespace
{
// Entry i describes cards[i]; the indices returned by the layout functions rely on this match.
std::vector<cards::CardState> statesOf(const std::vector<ModuleCard*>& cards)
{
    std::vector<cards::CardState> states;
    states.reserve(cards.size());
    for (auto* card : cards)
        states.push_back({ card->preferredWidth, card->isCollapsed() });
    return states;
}

int indexOf(const std::vector<ModuleCard*>& cards, const ModuleCard* card)
{
    const auto it = std::find(cards.begin(), cards.end(), card);
    return it == cards.end() ? -1 : (int) (it - cards.begin());
}
} // namespace

// The callbacks hold references to the rack and the card, so both must outlive any use of them.
// onMenu is left for others to set.
void ModuleRack::add(ModuleCard& card)
{
    cards.push_back(&card);
    openOrder.push_back(&card);
    addAndMakeVisible(card);
    card.onToggle = [this, &card] { toggleCard(card, card.isCollapsed()); };
    card.onDrag = [this, &card](int dx) { dragCard(card, dx); };
    card.onDragEnd = [this, &card] { endDrag(card); };
}

void ModuleRack::resized() { layoutCards(false); }

void ModuleRack::layoutCards(bool animate)
{
    // Without a width there is no telling what fits, so no card is collapsed or reopened yet.
    if (cards.empty() || getWidth() <= 0)
        return;

    // Cards collapsed for lack of room open again first when the row has room for them, then
    // the row is made to fit; what that collapses comes back the same way.
    auto states = statesOf(cards);
    std::vector<int> open;
    for (auto* card : openOrder)
        open.push_back(indexOf(cards, card));
    std::vector<int> squeezedIndices;
    for (auto* card : squeezed)
        squeezedIndices.push_back(indexOf(cards, card));
    for (const int reopened : cards::reopenSqueezed(states, open, squeezedIndices, getWidth()))
        cards[(size_t) reopened]->setCollapsed(false);
    for (const int changed : cards::fitRow(states, open, getWidth()))
    {
        // The new state is read from states after the call. A card collapsed here is remembered as
        // squeezed, which is what lets a wider row reopen it.
        cards[(size_t) changed]->setCollapsed(states[(size_t) changed].collapsed);
        if (states[(size_t) changed].collapsed)
            squeezedIndices.push_back(changed);
    }
    // The indices refer to the current display order, so they are turned back into pointers before
    // anything can reorder cards.
    openOrder.clear();
    for (const int i : open)
        openOrder.push_back(cards[(size_t) i]);
    squeezed.clear();
    for (const int i : squeezedIndices)
        squeezed.push_back(cards[(size_t) i]);

    // Computed only now because it reads the collapsed flags that the loops above may have
    // changed.
    const auto bounds = computeCardBounds();
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (size_t i = 0; i < cards.size(); ++i)
    {
        if (cards[i] == draggedCard)
            continue;
        if (animate)
            animator.animateComponent(cards[i], bounds[i], 1.0f, 170, false, 1.0, 0.1);
        else
        {
            // An animation still running would go on pulling the card towards its old target;
            // false stops it without jumping there.
            animator.cancelAnimation(cards[i], false);
            cards[i]->setBounds(bounds[i]);
        }
    }
}

std::vector<juce::Rectangle<int>> ModuleRack::computeCardBounds() const
{
    return cards::computeCardBounds(statesOf(cards), getWidth(), getHeight());
}

// dx counts from the press, not from the last call: with a start at 100, offsets of 30 and then 35
// give 130 and 135.
void ModuleRack::dragCard(ModuleCard& card, int dx)
{
    if (draggedCard != &card)
    {
        draggedCard = &card;
        dragStartX = card.getX();
        card.setDragging(true);
        card.toFront(false);
    }

    // Keeps the card inside the row: 300 px in a row of 1000 may start from 0 to 700. The jmax
    // keeps the upper limit from going below 0 when the card is wider than the row.
    const int x = juce::jlimit(0, juce::jmax(0, getWidth() - card.getWidth()), dragStartX + dx);
    card.setBounds(x, 0, card.getWidth(), card.getHeight());

    std::vector<int> centres;
    // Uses the positions on screen, so a neighbour still gliding counts where it is at this
    // moment.
    for (auto* c : cards)
        centres.push_back(c->getX() + c->getWidth() / 2);
    const auto order = cards::dragOrder(centres, indexOf(cards, &card), x + card.getWidth() / 2);

    bool swapped = false;
    std::vector<ModuleCard*> reordered;
    for (size_t i = 0; i < order.size(); ++i)
    {
        // order[i] is the old index of the card that moves to place i: { 1, 0, 2 } swaps the first
        // two, and 1 differing from 0 marks the change.
        reordered.push_back(cards[(size_t) order[i]]);
        swapped = swapped || order[i] != (int) i;
    }
    // Laying out on each mouse move would keep restarting the neighbours' animations. The other
    // two lists hold pointers, so a reorder leaves them valid.
    if (swapped)
    {
        cards = reordered;
        layoutCards(true);
    }
}

void ModuleRack::endDrag(ModuleCard& card)
{
    // Must be cleared before layoutCards, which skips the dragged card and would leave it where it
    // was dropped.
    draggedCard = nullptr;
    card.setDragging(false);
    layoutCards(true);
    if (onLayoutChanged)
        onLayoutChanged();
}

void ModuleRack::toggleCard(ModuleCard& card, bool wasCollapsed)
{
    card.setCollapsed(! wasCollapsed);
    // Leaving both lists makes this the user's choice: a card closed by hand is no longer squeezed
    // and will not reopen by itself, and one opened by hand joins the end as the newest.
    openOrder.erase(std::remove(openOrder.begin(), openOrder.end(), &card), openOrder.end());
    squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), &card), squeezed.end());
    if (wasCollapsed)
        openOrder.push_back(&card);
    else if (openOrder.empty() && cards.size() >= 2)
    {
        // Closing the last open card opens its right-hand neighbour, wrapping around: with three
        // cards, index 2 leads to (2 + 1) % 3 = 0.
        const int i = indexOf(cards, &card);
        auto* next = cards[(size_t) (i + 1) % cards.size()];
        next->setCollapsed(false);
        openOrder.push_back(next);
        squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), next), squeezed.end());
    }
    layoutCards(true);
    if (onLayoutChanged)
        onLayoutChanged();
}

void ModuleRack::setLayoutString(const juce::String& text)
{
    juce::StringArray ids;
    for (auto* card : cards)
        ids.add(card->id);
    const auto parsed = cards::parseLayoutText(ids, text);
    if (parsed.order.empty())
        return;

    // The parsed indices refer to the old display order, so both lists are resolved before cards
    // is replaced.
    std::vector<ModuleCard*> reordered;
    for (const int i : parsed.order)
        reordered.push_back(cards[(size_t) i]);
    std::vector<ModuleCard*> open;
    for (const int i : parsed.openList)
        open.push_back(cards[(size_t) i]);

    cards = reordered;
    openOrder = open;
    // The text does not say why a card is collapsed, so each one starts as chosen; layoutCards
    // then squeezes whatever does not fit. onLayoutChanged is not called on this path.
    squeezed.clear();
    for (auto* card : cards)
        card->setCollapsed(std::find(open.begin(), open.end(), card) == open.end());
    layoutCards(false);
}

juce::String ModuleRack::getLayoutString() const
{
    return layoutString(false);
}

juce::String ModuleRack::getChosenLayoutString() const
{
    return layoutString(true);
}

// With A open, B squeezed and C closed by hand, the shown layout has only A open, while the chosen
// one has A and B open. Saving the chosen one keeps a narrow window from overwriting the user's
// layout.
juce::String ModuleRack::layoutString(bool chosen) const
{
    juce::StringArray ids;
    std::vector<bool> collapsed;
    for (auto* card : cards)
    {
        ids.add(card->id);
        const bool lacksRoom = std::find(squeezed.begin(), squeezed.end(), card) != squeezed.end();
        collapsed.push_back(card->isCollapsed() && ! (chosen && lacksRoom));
    }
    return cards::layoutText(ids, collapsed);
}
} // namespace dorven
