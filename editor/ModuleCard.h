#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/ModuleHandle.h"
#include "editor/theme/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace dorven
{
// A titled glass panel around one module of the interface, which can collapse to a 44 px strip
// showing its rotated title and a summary. It shows its content but does not own it. Message thread.
class ModuleCard : public juce::Component, private theme::UiTimer
{
public:
    // Card id (used in the layout text), English title, the panel shown (not owned), the width it
    // asks for when open, and whether the title area is part of the drag handle.
    ModuleCard(const juce::String& id, const juce::String& title, juce::Component& content, int preferredWidth,
               bool titleIsHandle);

    std::function<juce::String()> getSummary; // text shown while collapsed; polled every 250 ms
    std::function<void()> onToggle;           // open or collapse request (collapse button, handle)
    std::function<void()> onDragEnd;          // end of a handle drag
    std::function<void()> onMenu;             // right click on the handle
    std::function<void(int)> onDrag;          // handle drag: horizontal offset in pixels since the press

    const juce::String id;
    const juce::String title;
    const int preferredWidth;

    // Collapses or opens the card: content hidden while collapsed, summary polled only then.
    void setCollapsed(bool shouldBeCollapsed);
    bool isCollapsed() const { return collapsed; }
    // Marks the card as being dragged (drawn with the cyan accent).
    void setDragging(bool isDragging);
    bool isDragging() const { return dragging; }
    // Re-translates the handle's and the button's tooltips and lays the card out again.
    void updateTooltips();
    // Polls the summary now (what the 250 ms timer does while collapsed).
    void refreshSummary() { timerCallback(); }
    // The summary shown under the rotated title.
    const juce::String& getSummaryText() const { return summary; }

    juce::Component& getContent() { return content; }
    ModuleHandle& getHandle() { return handle; }
    theme::IconButton& getCollapseButton() { return collapseButton; }

    // Width of the shown title (translated, upper case, bold 11.5 with kerning 0.14).
    static int titleWidth(const juce::String& title);

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    juce::Component& content;
    const bool titleIsHandle;
    ModuleHandle handle;
    theme::IconButton collapseButton;
    juce::String summary;
    bool collapsed = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModuleCard)
};
} // namespace dorven
