#pragma once

#include "editor/ModuleCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace dorven
{
// One horizontal row of module cards: keeps their order, collapses the card opened longest ago
// when the row is too narrow and opens it again once the row has room, lets the user drag cards to
// another place, and reads and writes the row's layout text. Does not own its cards. Message thread.
class ModuleRack : public juce::Component
{
public:
    ModuleRack() = default;

    std::function<void()> onLayoutChanged; // after a toggle or a finished drag

    // Appends a card (open) and takes over its toggle and drag callbacks.
    void add(ModuleCard& card);

    // Places the cards; with animate they glide there in 170 ms. The dragged card is left alone.
    void layoutCards(bool animate);
    // The bounds every card gets now, in display order.
    std::vector<juce::Rectangle<int>> computeCardBounds() const;
    // A handle drag of dx pixels since the press: the card follows, the others make room.
    void dragCard(ModuleCard& card, int dx);
    // The drag is over: the card glides into its slot and the layout is reported.
    void endDrag(ModuleCard& card);
    // Opens a collapsed card or collapses an open one, then reports the layout.
    void toggleCard(ModuleCard& card, bool wasCollapsed);
    // Applies a layout text (order and open cards); a text naming no card changes nothing.
    void setLayoutString(const juce::String& text);
    // "id:1,id:0,..." for the cards in display order, as they are shown now.
    juce::String getLayoutString() const;
    // The same with the cards collapsed only for lack of room counted as open: the layout to keep.
    juce::String getChosenLayoutString() const;

    const std::vector<ModuleCard*>& getCards() const { return cards; }
    const std::vector<ModuleCard*>& getOpenOrder() const { return openOrder; }
    ModuleCard* getDraggedCard() const { return draggedCard; }

    void resized() override;

private:
    juce::String layoutString(bool chosen) const;

    std::vector<ModuleCard*> cards;
    std::vector<ModuleCard*> openOrder;
    std::vector<ModuleCard*> squeezed; // collapsed for lack of room, in the order they collapsed
    ModuleCard* draggedCard = nullptr;
    int dragStartX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModuleRack)
};
} // namespace dorven
