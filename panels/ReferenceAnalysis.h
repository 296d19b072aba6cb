#pragma once

#include "engine/EqMatchLearner.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace dorven
{
// Analyses EQ-match reference files (up to minutes of audio) on a thread of its own, so the window
// stays responsive. One analysis at a time: a new request or cancel stops the running one within a
// chunk, and the destructor waits for it, so no analysis outlives its owner. A result is handed back
// on the message thread only while no later request or cancel replaced it; otherwise it is dropped.
// Start, cancel and callbacks: message thread.
class ReferenceAnalysis
{
public:
    struct Result
    {
        juce::File file;
        bool ok = false;
        std::vector<float> curve; // 240 points in dB on the analysis grid
        double seconds = 0.0;     // analysed duration
        ReferenceError readError; // why not, when not ok
        juce::String error;       // readError's message, translated on the message thread
    };

    ReferenceAnalysis();
    ~ReferenceAnalysis();

    // Analyses at most maxSeconds of the file in the background; done runs later on the message
    // thread. Stops a running analysis first (waiting at most for the chunk it reads).
    void start(const juce::File& file, double maxSeconds, std::function<void(Result)> done);
    // Drops the running analysis: it stops, and its result is never handed back.
    void cancel();
    // A request is running whose result has not been handed back yet.
    bool isRunning() const;

    // The analysis itself: JUCE's basic formats, first two channels averaged; error untranslated.
    // Any thread.
    static Result analyse(const juce::File& file, double maxSeconds, const std::function<bool()>& shouldCancel = {});

private:
    struct State
    {
        int generation = 0;
        bool running = false;
    };
    class Worker;

    void stopWorker();

    std::shared_ptr<State> state; // touched on the message thread only; the worker holds a weak reference
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE(ReferenceAnalysis)
};
} // namespace dorven
