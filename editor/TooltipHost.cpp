#include "editor/TooltipHost.h"

namespace dorven
{
TooltipHost::TooltipHost(juce::Component& o, PointerOver over) : owner(o), pointerOver(std::move(over))
{
    if (! pointerOver)
        pointerOver = [] { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); };
    timerCallback();
    startTimer(checkIntervalMs);
}

TooltipHost::~TooltipHost() = default;

void TooltipHost::timerCallback()
{
    // A drag that leaves the owner keeps the component it started on under the mouse.
    auto* over = pointerOver();
    const bool inside = over != nullptr && (over == &owner || owner.isParentOf(over));
    if (inside && tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow>(&owner);
    else if (! inside && tooltips != nullptr)
        tooltips.reset();
}
} // namespace dorven
