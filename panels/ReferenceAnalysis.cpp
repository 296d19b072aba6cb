/*
 * Runs one file analysis at a time on a low-priority thread and posts its result to the message
 * thread. Each request carries the generation number it started with; start and cancel both raise
 * the number, so a result that is already queued is recognised as outdated and dropped. The posted
 * callback reaches the shared state through a weak pointer and never touches the owner, which may
 * be gone by then.
 */
#include "panels/ReferenceAnalysis.h"

#include "state/Translations.h"

#include <juce_events/juce_events.h>

namespace dorven
{
class ReferenceAnalysis::Worker final : public juce::Thread
{
public:
    explicit Worker(std::function<void(Worker&)> work) : juce::Thread("DORVEN analysis"), body(std::move(work)) {}
    // Waits without a time limit, here rather than in the base class, because the running thread
    // still uses body.
    ~Worker() override { stopThread(-1); }
    void run() override { body(*this); }

private:
    std::function<void(Worker&)> body;
};

ReferenceAnalysis::ReferenceAnalysis() : state(std::make_shared<State>()) {}

ReferenceAnalysis::~ReferenceAnalysis()
{
    cancel();
    stopWorker();
}

bool ReferenceAnalysis::isRunning() const { return state->running; }

ReferenceAnalysis::Result ReferenceAnalysis::analyse(const juce::File& file, double maxSeconds,
                                                     const std::function<bool()>& shouldCancel)
{
    Result r;
    r.file = file;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    r.ok = readReferenceCurve(file, formats, r.curve, r.seconds, r.readError, maxSeconds, shouldCancel);
    return r;
}

void ReferenceAnalysis::cancel()
{
    // Raising the number drops a result that is already posted, which signalling the thread cannot
    // do. This does not wait for the thread.
    ++state->generation;
    state->running = false;
    if (worker != nullptr)
        worker->signalThreadShouldExit();
}

void ReferenceAnalysis::stopWorker()
{
    if (worker != nullptr)
        worker->stopThread(-1); // asked to stop: at most the chunk it reads
    worker.reset();
}

void ReferenceAnalysis::start(const juce::File& file, double maxSeconds, std::function<void(Result)> done)
{
    cancel();
    stopWorker();
    // Read after cancel has raised it: if the last request had 3, this one gets 4, and a late
    // result of 3 no longer matches.
    const int generation = state->generation;
    state->running = true;

    // On the message thread: only the latest request of a living owner is handed back.
    auto deliver = [owner = std::weak_ptr<State>(state), generation, done = std::move(done)](Result result) mutable {
        juce::MessageManager::callAsync(
            [owner, generation, done = std::move(done), result = std::move(result)]() mutable {
                const auto alive = owner.lock();
                if (alive == nullptr || alive->generation != generation)
                    return;
                // Cleared before done runs, so done sees isRunning() as false and may start the
                // next analysis.
                alive->running = false;
                if (! result.ok)
                    result.error = i18n::trFormat(result.readError.text(), { { "file", result.readError.fileName } });
                if (done)
                    done(std::move(result));
            });
    };

    worker = std::make_unique<Worker>([file, maxSeconds, deliver](Worker& self) mutable {
        auto result = analyse(file, maxSeconds, [&self] { return self.threadShouldExit(); });
        // Only saves a useless post; a cancel that comes after this check is caught by the
        // generation.
        if (! self.threadShouldExit())
            deliver(std::move(result));
    });
    if (! worker->startThread(juce::Thread::Priority::low))
    {
        worker.reset();
        // The worker got its own copy of deliver, so this one is still intact. The result is
        // posted here too, so done never runs inside start.
        deliver(analyse(file, maxSeconds)); // no thread could be started: analyse here rather than not at all
    }
}
} // namespace dorven
