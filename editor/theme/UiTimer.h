#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// The interface's periodic polls: the calls of juce::Timer, but every UiTimer runs from one shared
// clock. While a window is attached (FrameSource) the clock ticks on that window's frame callback,
// which JUCE runs on its own timer anyway, so the polls add no wake-ups of the message thread of
// their own; otherwise (tests, no window on screen yet) a single juce::Timer drives it. A running
// timer fires on the first tick at least its interval (less 5 ms of tick jitter) after it started
// or last fired. Message thread.
class UiTimer
{
public:
    UiTimer() = default;
    virtual ~UiTimer();

    virtual void timerCallback() = 0;

    // Starts or restarts with an interval in milliseconds (at least 1).
    void startTimer(int intervalMs);
    void startTimerHz(int timesPerSecond);
    void stopTimer();
    bool isTimerRunning() const { return intervalMs > 0; }
    int getTimerInterval() const { return intervalMs; }

    // Lets a component's window drive the clock for as long as this object lives.
    class FrameSource
    {
    public:
        explicit FrameSource(juce::Component& component);
        ~FrameSource();

    private:
        juce::VBlankAttachment attachment;
        JUCE_DECLARE_NON_COPYABLE(FrameSource)
    };

    // What drives the clock now; for tests and the idle measurements.
    enum class Drive
    {
        none,     // no timer is running
        fallback, // the clock's own juce::Timer
        frames    // a window's frame callback
    };
    static Drive currentDrive();
    // A frame of an attached window at a time in milliseconds (on the scale of
    // juce::Time::getMillisecondCounterHiRes): what a FrameSource does on each frame.
    static void deliverFrame(double nowMs);

private:
    friend class UiClock;

    int intervalMs = 0;
    double lastFiredMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE(UiTimer)
};
} // namespace dorven::theme
