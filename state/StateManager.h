#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace dorven
{
// Undo and redo of whole-state snapshots, and two A/B slots each with its own history.
// Message thread only.
class StateManager : public juce::ChangeBroadcaster
{
public:
    // One saved state: the parameter tree and the processor's extra state (preset identity).
    struct Snapshot
    {
        juce::ValueTree state;  // deep copy of the parameter tree; invalid means empty
        juce::ValueTree extra;  // what getExtraState returned; invalid without a hook

        bool isEmpty() const { return ! state.isValid(); }
    };

    // One A/B slot: its settings as last left, and its history while it is inactive.
    struct Slot
    {
        Snapshot snapshot;
        std::vector<Snapshot> undoStack;
        std::vector<Snapshot> redoStack;
    };

    static constexpr size_t maxUndoSteps = 128;
    static constexpr juce::uint32 coalesceMs = 700;

    explicit StateManager(juce::AudioProcessorValueTreeState& state);
    ~StateManager() override = default;

    // Hook returning the processor's extra state ("Preset" tree); may stay empty.
    std::function<juce::ValueTree()> getExtraState;
    // Hook re-applying an extra state; may stay empty.
    std::function<void(const juce::ValueTree&)> setExtraState;
    // Millisecond clock used for coalescing; juce::Time::getMillisecondCounter unless a test sets it.
    std::function<juce::uint32()> clock;

    // The present settings as a snapshot.
    Snapshot capture() const;
    // Applies a snapshot (a fresh copy of its tree, then its extra state).
    void restore(const Snapshot& snapshot);

    // One undo step of the present settings; call before an edit starts.
    void pushUndo();
    // An undo step unless this continues the burst of the same non-null source (< 700 ms apart).
    void pushUndoCoalesced(const void* source);

    void undo();
    void redo();
    bool canUndo() const { return ! undoStack.empty(); }
    bool canRedo() const { return ! redoStack.empty(); }
    // Steps held by the active slot's history.
    int getNumUndoSteps() const { return (int) undoStack.size(); }
    int getNumRedoSteps() const { return (int) redoStack.size(); }

    // 0 = A, 1 = B.
    int getCurrentSlot() const { return currentSlot; }
    // Makes slot A (0) or B (1) active; other values are clamped.
    void switchToSlot(int slot);
    // Copies the present settings into the inactive slot (its old settings become an undo step there).
    void copyToOtherSlot();
    // The active slot, or a slot whose stored snapshot is not empty.
    bool isSlotUsed(int slot) const;
    // The active slot's extra state now, or the other slot's stored one (invalid when never used).
    juce::ValueTree getSlotExtraState(int slot) const;

    // Empties both live stacks.
    void clearHistory();
    // Slot A active, both slots and both stacks empty (after a full state restore).
    void reset();

private:
    juce::AudioProcessorValueTreeState& apvts;
    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;
    const void* lastSource = nullptr;
    juce::uint32 lastTime = 0;
    int currentSlot = 0;
    Slot slots[2];

    static void trimToLimit(std::vector<Snapshot>& stack);

    JUCE_DECLARE_NON_COPYABLE(StateManager)
};
} // namespace dorven
