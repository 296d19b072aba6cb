#pragma once

#include "editor/theme/UiTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace dorven
{
// The editor's tooltip window, there only while the pointer is over the editor. For as long as it
// lives, JUCE's TooltipWindow asks the X server where the pointer is eight times a second, each
// time waking the message thread and the timer thread and waiting for the server's answer; with
// the pointer over another window it has no tip to show. The owner's frame clock checks where the
// pointer is, from what the last mouse event left (no query): the window is made when the pointer
// comes over the owner and dropped once it left. Message thread.
class TooltipHost : private theme::UiTimer
{
public:
    // The component the pointer is over now; by default the main mouse source's.
    using PointerOver = std::function<juce::Component*()>;

    explicit TooltipHost(juce::Component& owner, PointerOver pointerOver = {});
    ~TooltipHost() override;

    // The tooltip window while the pointer is over the owner, otherwise null.
    juce::TooltipWindow* window() const { return tooltips.get(); }
    static constexpr int checkIntervalMs = 100;

private:
    void timerCallback() override;

    juce::Component& owner;
    PointerOver pointerOver;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE(TooltipHost)
};
} // namespace dorven
