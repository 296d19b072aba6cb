/*
 * Keeps the id last given to a combo box in the box's own component properties, so no separate
 * record has to be kept per box.
 */
#include "panels/ComboSelection.h"

namespace dorven
{
namespace
{
const juce::Identifier shownIdKey { "dorvenShownId" };
}

bool isComboPickPending(const juce::ComboBox& box)
{
    const auto& stored = box.getProperties()[shownIdKey];
    // A property that was never set reads as void, so a new box is not pending and accepts its
    // first selection.
    return ! stored.isVoid() && (int) stored != box.getSelectedId();
}

void followComboSelection(juce::ComboBox& box, int itemId)
{
    if (isComboPickPending(box))
        return;
    box.setSelectedId(box.indexOfItemId(itemId) >= 0 ? itemId : 0, juce::dontSendNotification);
    box.getProperties().set(shownIdKey, box.getSelectedId());
}

void acceptComboPick(juce::ComboBox& box) { box.getProperties().set(shownIdKey, box.getSelectedId()); }
} // namespace dorven
