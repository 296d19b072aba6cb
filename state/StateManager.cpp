/*
 * Implements undo, redo and the A/B slots by exchanging whole snapshots. Undo and redo each push
 * the present settings on one stack, then restore the top of the other. The two live stacks belong
 * to the active slot; a switch parks them in the slot being left and takes over those of the slot
 * entered. The active slot's stored snapshot may be stale, so queries about that slot use live
 * state.
 */
#include "state/StateManager.h"

namespace dorven
{
StateManager::StateManager(juce::AudioProcessorValueTreeState& state)
    : clock([] { return juce::Time::getMillisecondCounter(); }), apvts(state)
{
}

StateManager::Snapshot StateManager::capture() const
{
    Snapshot snapshot;
    snapshot.state = apvts.copyState();
    if (getExtraState)
        snapshot.extra = getExtraState();
    return snapshot;
}

void StateManager::restore(const Snapshot& snapshot)
{
    if (snapshot.isEmpty())
        return;
    // The tree gets its own copy, so later edits never reach a stored snapshot.
    apvts.replaceState(snapshot.state.createCopy());
    if (setExtraState && snapshot.extra.isValid())
        setExtraState(snapshot.extra);
}

// Drops the oldest steps, which sit at the front: with 130 entries the first 2 go.
void StateManager::trimToLimit(std::vector<Snapshot>& stack)
{
    if (stack.size() > maxUndoSteps)
        stack.erase(stack.begin(), stack.begin() + (std::ptrdiff_t) (stack.size() - maxUndoSteps));
}

void StateManager::pushUndo()
{
    lastSource = nullptr;
    undoStack.push_back(capture());
    trimToLimit(undoStack);
    redoStack.clear();
    sendChangeMessage();
}

void StateManager::pushUndoCoalesced(const void* source)
{
    const juce::uint32 now = clock ? clock() : juce::Time::getMillisecondCounter();
    // Unsigned difference: the counter's wrap-around is harmless.
    if (source == nullptr || source != lastSource || (juce::uint32) (now - lastTime) >= coalesceMs)
    {
        pushUndo();
        // Set after pushUndo, which clears lastSource; set earlier, no burst would ever coalesce.
        lastSource = source;
    }
    // Refreshed by coalesced calls too, so the gap counts, not the burst's length: calls at 0, 500
    // and 1000 ms make one step, and one at 1700 ms starts another.
    lastTime = now;
}

void StateManager::undo()
{
    if (undoStack.empty())
        return;
    // Ends any burst, so the next edit from the same source gets its own step.
    lastSource = nullptr;
    redoStack.push_back(capture());
    auto snapshot = std::move(undoStack.back());
    undoStack.pop_back();
    restore(snapshot);
    sendChangeMessage();
}

void StateManager::redo()
{
    if (redoStack.empty())
        return;
    lastSource = nullptr;
    // Needs no trim: undo and redo move one step between the stacks, so their sum stays within the
    // limit.
    undoStack.push_back(capture());
    auto snapshot = std::move(redoStack.back());
    redoStack.pop_back();
    restore(snapshot);
    sendChangeMessage();
}

void StateManager::switchToSlot(int slot)
{
    slot = juce::jlimit(0, 1, slot);
    if (slot == currentSlot)
        return;

    lastSource = nullptr;
    auto& leaving = slots[currentSlot];
    leaving.snapshot = capture();
    leaving.undoStack = std::move(undoStack);
    leaving.redoStack = std::move(redoStack);
    undoStack.clear();
    redoStack.clear();

    currentSlot = slot;
    auto& entering = slots[currentSlot];
    if (! entering.snapshot.isEmpty())
        restore(entering.snapshot);
    else
        entering.snapshot = leaving.snapshot; // first use: starts as a copy, nothing changes

    undoStack = std::move(entering.undoStack);
    redoStack = std::move(entering.redoStack);
    entering.undoStack.clear();
    entering.redoStack.clear();
    sendChangeMessage();
}

void StateManager::copyToOtherSlot()
{
    auto& other = slots[1 - currentSlot];
    // A slot never used has no old settings to keep as an undo step.
    if (! other.snapshot.isEmpty())
    {
        other.undoStack.push_back(other.snapshot);
        trimToLimit(other.undoStack);
        other.redoStack.clear();
    }
    other.snapshot = capture();
    sendChangeMessage();
}

bool StateManager::isSlotUsed(int slot) const
{
    slot = juce::jlimit(0, 1, slot);
    return slot == currentSlot || ! slots[slot].snapshot.isEmpty();
}

juce::ValueTree StateManager::getSlotExtraState(int slot) const
{
    slot = juce::jlimit(0, 1, slot);
    if (slot == currentSlot)
        return getExtraState ? getExtraState() : juce::ValueTree();
    return slots[slot].snapshot.extra;
}

void StateManager::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
    lastSource = nullptr;
    sendChangeMessage();
}

// Leaves the parameters themselves untouched.
void StateManager::reset()
{
    currentSlot = 0;
    for (auto& slot : slots)
        slot = Slot();
    undoStack.clear();
    redoStack.clear();
    lastSource = nullptr;
    sendChangeMessage();
}
} // namespace dorven
