#include "editor/TooltipHost.h"
#include "editor/PluginEditor.h"
#include "editor/theme/UiTimer.h"

#include <gtest/gtest.h>

using dorven::TooltipHost;
using dorven::theme::UiTimer;

namespace
{
int tooltipWindowsIn(const juce::Component& parent)
{
    int n = 0;
    for (auto* child : parent.getChildren())
        n += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
    return n;
}
} // namespace

// The tooltip window follows the pointer: made when it comes over the owner or any component
// inside it, dropped (and gone from the owner's children) when it is over another window or none.
TEST(TooltipHost, ServesTipsOnlyWhileThePointerIsOverTheOwner)
{
    juce::Component owner, panel, button, otherWindow;
    owner.setBounds(0, 0, 400, 300);
    owner.addAndMakeVisible(panel);
    panel.addAndMakeVisible(button);
    juce::Component* over = nullptr;
    TooltipHost host(owner, [&over] { return over; });
    EXPECT_EQ(host.window(), nullptr);
    EXPECT_EQ(tooltipWindowsIn(owner), 0);

    UiTimer::FrameSource frames(owner);
    double t = juce::Time::getMillisecondCounterHiRes();
    auto tick = [&t] {
        t += TooltipHost::checkIntervalMs;
        UiTimer::deliverFrame(t);
    };
    const struct
    {
        juce::Component* pointer;
        bool served;
    } steps[] = { { &button, true },  { &panel, true }, { &otherWindow, false },
                  { nullptr, false }, { &owner, true }, { nullptr, false } };
    for (const auto& step : steps)
    {
        over = step.pointer;
        tick();
        EXPECT_EQ(host.window() != nullptr, step.served)
            << (step.pointer != nullptr ? "over a component" : "over none");
        EXPECT_EQ(tooltipWindowsIn(owner), step.served ? 1 : 0);
        if (host.window() != nullptr)
        {
            EXPECT_EQ(host.window()->getParentComponent(), &owner);
        }
    }
}

// The editor has no tooltip window (and so no pointer polls) while the pointer is over no window.
TEST(TooltipHost, EditorWithThePointerElsewhereHasNoTooltipWindow)
{
    DorvenAudioProcessor processor;
    DorvenAudioProcessorEditor editor(processor);
    ASSERT_EQ(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), nullptr);
    EXPECT_EQ(tooltipWindowsIn(editor), 0);
}
