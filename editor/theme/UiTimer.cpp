#include "editor/theme/UiTimer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace dorven::theme
{
namespace
{
constexpr double jitterMs = 5.0;        // a tick this much early still fires a timer
constexpr double framesStallMs = 250.0; // no frame for this long: the clock's own timer takes over
constexpr int watchdogMs = 1000;        // while frames drive the clock, how often it checks they still come
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// The shared clock: the running UiTimers, the attached frame sources, and one juce::Timer that
// either drives the clock (no frames) or only watches that frames keep coming.
class UiClock : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~UiClock() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void add(UiTimer& t)
    {
        if (std::find(running.begin(), running.end(), &t) == running.end())
            running.push_back(&t);
        updateDrive(nowMs());
    }

    void remove(UiTimer& t)
    {
        running.erase(std::remove(running.begin(), running.end(), &t), running.end());
        updateDrive(nowMs());
    }

    void addSource() { ++sources; }
    void removeSource()
    {
        sources = std::max(0, sources - 1);
        updateDrive(nowMs());
    }

    void frame(double now)
    {
        lastFrameMs = now;
        updateDrive(now);
        tick(now);
    }

    UiTimer::Drive drive(double now) const
    {
        if (running.empty())
            return UiTimer::Drive::none;
        return framesAlive(now) ? UiTimer::Drive::frames : UiTimer::Drive::fallback;
    }

    void tick(double now)
    {
        // Callbacks may start, stop or delete any timer: each is looked up again before it fires.
        std::array<UiTimer*, 64> fixed {};
        std::vector<UiTimer*> spill;
        UiTimer* const* due = fixed.data();
        const size_t count = running.size();
        if (count <= fixed.size())
            std::copy(running.begin(), running.end(), fixed.begin());
        else
        {
            spill = running;
            due = spill.data();
        }
        for (size_t i = 0; i < count; ++i)
        {
            UiTimer* t = due[i];
            if (std::find(running.begin(), running.end(), t) == running.end())
                continue;
            if (now - t->lastFiredMs >= (double) t->intervalMs - jitterMs)
            {
                t->lastFiredMs = now;
                t->timerCallback();
            }
        }
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED(UiClock, false)

private:
    bool framesAlive(double now) const { return sources > 0 && now - lastFrameMs < framesStallMs; }

    // Runs the clock's own timer at the shortest interval while nothing else drives the clock, as
    // a slow watchdog while frames do, and not at all while no UiTimer runs.
    void updateDrive(double now)
    {
        int period = 0;
        if (! running.empty())
        {
            if (framesAlive(now))
                period = watchdogMs;
            else
            {
                period = running.front()->intervalMs;
                for (auto* t : running)
                    period = std::min(period, t->intervalMs);
            }
        }
        if (period == 0)
            stopTimer();
        else if (getTimerInterval() != period)
            startTimer(period);
    }

    void timerCallback() override
    {
        const double now = nowMs();
        if (framesAlive(now))
            return; // the watchdog: frames still come and drive the clock
        updateDrive(now);
        tick(now);
    }

    std::vector<UiTimer*> running;
    int sources = 0;
    double lastFrameMs = -1.0e12;
};

JUCE_IMPLEMENT_SINGLETON(UiClock)

UiTimer::~UiTimer()
{
    stopTimer();
}

void UiTimer::startTimer(int interval)
{
    intervalMs = std::max(1, interval);
    lastFiredMs = nowMs();
    UiClock::getInstance()->add(*this);
}

void UiTimer::startTimerHz(int timesPerSecond)
{
    if (timesPerSecond > 0)
        startTimer(1000 / timesPerSecond);
    else
        stopTimer();
}

void UiTimer::stopTimer()
{
    if (intervalMs == 0)
        return;
    intervalMs = 0;
    if (auto* clock = UiClock::getInstanceWithoutCreating())
        clock->remove(*this);
}

UiTimer::Drive UiTimer::currentDrive()
{
    auto* clock = UiClock::getInstanceWithoutCreating();
    return clock != nullptr ? clock->drive(nowMs()) : Drive::none;
}

void UiTimer::deliverFrame(double now)
{
    if (auto* clock = UiClock::getInstanceWithoutCreating())
        clock->frame(now);
}

UiTimer::FrameSource::FrameSource(juce::Component& component) : attachment(&component, [] { deliverFrame(nowMs()); })
{
    UiClock::getInstance()->addSource();
}

UiTimer::FrameSource::~FrameSource()
{
    if (auto* clock = UiClock::getInstanceWithoutCreating())
        clock->removeSource();
}
} // namespace dorven::theme
