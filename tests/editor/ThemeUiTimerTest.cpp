#include "editor/theme/UiTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using dorven::theme::UiTimer;

namespace
{
struct Counting : UiTimer
{
    void timerCallback() override
    {
        ++calls;
        if (onCall)
            onCall();
    }
    int calls = 0;
    std::function<void()> onCall;
};

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
void pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}
} // namespace

TEST(ThemeUiTimer, WithoutAWindowItsOwnTimerDrivesTheClock)
{
    Counting t;
    EXPECT_EQ(UiTimer::currentDrive(), UiTimer::Drive::none);
    t.startTimer(10);
    EXPECT_TRUE(t.isTimerRunning());
    EXPECT_EQ(t.getTimerInterval(), 10);
    EXPECT_EQ(UiTimer::currentDrive(), UiTimer::Drive::fallback);
    pump(200);
    EXPECT_GE(t.calls, 3);
    t.stopTimer();
    EXPECT_FALSE(t.isTimerRunning());
    EXPECT_EQ(UiTimer::currentDrive(), UiTimer::Drive::none);
    const int calls = t.calls;
    pump(50);
    EXPECT_EQ(t.calls, calls);
}

TEST(ThemeUiTimer, FramesDriveEveryTimerAtItsInterval)
{
    juce::Component window;
    UiTimer::FrameSource source(window);
    Counting fast, slow;
    fast.startTimer(33);
    slow.startTimer(250);
    const double t0 = now();

    // 100 frames a second for one second: the 33 ms timer fires every third frame (30 ms is within
    // the 5 ms of tick jitter), the 250 ms one four times.
    for (int frame = 1; frame <= 100; ++frame)
        UiTimer::deliverFrame(t0 + 10.0 * frame);
    EXPECT_EQ(UiTimer::currentDrive(), UiTimer::Drive::frames);
    EXPECT_EQ(fast.calls, 33);
    EXPECT_EQ(slow.calls, 4);

    // While frames come, the clock's own timer only watches: nothing fires between frames.
    fast.startTimer(33);
    UiTimer::deliverFrame(now());
    const int calls = fast.calls;
    pump(60);
    EXPECT_EQ(fast.calls, calls);

    // Frames that stop (the window left the screen) hand the clock back to its own timer.
    pump(1400);
    EXPECT_EQ(UiTimer::currentDrive(), UiTimer::Drive::fallback);
    EXPECT_GT(fast.calls, calls);
}

TEST(ThemeUiTimer, CallbacksMayStopRestartAndDeleteTimers)
{
    juce::Component window;
    UiTimer::FrameSource source(window);
    auto doomed = std::make_unique<Counting>();
    Counting first, restarting;
    first.startTimer(10);
    doomed->startTimer(10);
    restarting.startTimer(10);
    first.onCall = [&] { doomed.reset(); };
    restarting.onCall = [&] { restarting.startTimer(40); };

    const double t0 = now();
    UiTimer::deliverFrame(t0 + 10.0); // first deletes doomed before its turn; restarting waits 40 ms
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(restarting.calls, 1);
    UiTimer::deliverFrame(t0 + 30.0);
    EXPECT_EQ(restarting.calls, 1);
    UiTimer::deliverFrame(t0 + 50.0);
    EXPECT_EQ(restarting.calls, 2);
    EXPECT_EQ(restarting.getTimerInterval(), 40);

    // A timer that stops itself does not fire again; startTimerHz(0) stops.
    const int calls = first.calls;
    first.onCall = [&] { first.stopTimer(); };
    UiTimer::deliverFrame(t0 + 70.0);
    UiTimer::deliverFrame(t0 + 90.0);
    EXPECT_EQ(first.calls, calls + 1);
    restarting.startTimerHz(0);
    EXPECT_FALSE(restarting.isTimerRunning());
}
