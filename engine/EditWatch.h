#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace dorven
{
// Tells the audio thread whether band values are being written, so that it takes a whole edit at
// once and never a part of it (a restored state with its cut back but its boosts not yet gone).
// An edit on the message thread (a restored state, an undo step, A/B, a preset, a band written
// field by field) lasts from its first parameter change until the message loop has run once after
// it; a restore on another thread (a host's) lasts while it runs. Lock-free on the audio side.
class EditWatch : private juce::AsyncUpdater
{
public:
    ~EditWatch() override { cancelPendingUpdate(); }

    // Any thread, as a parameter changes (or its change gesture starts). Only message-thread
    // changes open an edit: a host's automation on the audio thread comes whole with each block.
    void noteChange() noexcept
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;
        made.fetch_add(1, std::memory_order_acq_rel);
        triggerAsyncUpdate();
    }
    // A write outside the message loop: from begin to end the edit is open.
    void beginWrite() noexcept { open.fetch_add(1, std::memory_order_acq_rel); }
    void endWrite() noexcept { open.fetch_sub(1, std::memory_order_acq_rel); }

    // Audio thread: the number of changes noted so far; compare two readings around a read of the
    // parameters to see whether an edit started in between.
    std::uint32_t changesNoted() const noexcept { return made.load(std::memory_order_acquire); }
    // Audio thread: an edit is under way.
    bool isEditing() const noexcept
    {
        return open.load(std::memory_order_acquire) > 0
               || made.load(std::memory_order_acquire) != settled.load(std::memory_order_acquire);
    }

private:
    // Message thread, once the loop has run past the changes noted.
    void handleAsyncUpdate() override { settled.store(made.load(std::memory_order_acquire), std::memory_order_release); }

    std::atomic<std::uint32_t> made { 0 }, settled { 0 };
    std::atomic<int> open { 0 };
};
} // namespace dorven
