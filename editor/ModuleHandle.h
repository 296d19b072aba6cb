#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace dorven
{
// A module card's grip: turns clicks, double clicks, right clicks and horizontal drags into the
// card's requests. Message thread.
class ModuleHandle : public juce::Component, public juce::SettableTooltipClient
{
public:
    ModuleHandle();

    std::function<void()> onToggle;   // a click on a collapsed card, a double click on an open one
    std::function<void()> onMenu;     // right mouse button pressed
    std::function<void()> onDragEnd;  // mouse released after a drag
    std::function<void(int)> onDrag;  // horizontal offset in pixels since the press, while dragging
    bool collapsed = false;           // the card's state; set by the card
    bool dragging = false;            // a drag beyond the 4 px threshold is in progress

    // Where the top-left grip dot goes for a handle of this size.
    static juce::Point<float> firstDot(juce::Rectangle<int> bounds, bool collapsed);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModuleHandle)
};
} // namespace dorven
