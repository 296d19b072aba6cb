#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// Keeping a combo box in step with a stored value from a timer. A user's pick reaches onChange
// asynchronously, so a timer that re-selected the stored item in between would undo the pick: the
// box remembers the id it was last given here, and while it shows another one the pick is still on
// its way and the box is left alone. Message thread.

// Selects the item with this id (0 clears the box) without notification, unless a pick is pending.
void followComboSelection(juce::ComboBox& box, int itemId);

// Call first in onChange: the box's current id becomes the one it was last given.
void acceptComboPick(juce::ComboBox& box);

// True while the box shows an id that neither followComboSelection nor acceptComboPick gave it.
bool isComboPickPending(const juce::ComboBox& box);
} // namespace dorven
