#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace dorven
{
// Analyses EQ-match reference files (up to minutes of audio) on a background thread, so the window
// stays responsive. Each owner has at most one request that counts: a result is handed back on the
// message thread only while its owner exists and no later request replaced it; otherwise it is
// dropped. Start and callbacks: message thread.
class ReferenceAnalysis
{
public:
    struct Result
    {
        juce::File file;
        bool ok = false;
        std::vector<float> curve; // 240 points in dB on the analysis grid
        double seconds = 0.0;     // analysed duration
        juce::String error;       // translated, when not ok
    };

    ReferenceAnalysis();
    ~ReferenceAnalysis();

    // Analyses at most maxSeconds of the file in the background; done runs later on the message thread.
    void start(const juce::File& file, double maxSeconds, std::function<void(Result)> done);
    // A request is running whose result has not been handed back yet.
    bool isRunning() const;

    // The analysis itself: JUCE's basic formats, first two channels averaged. Any thread.
    static Result analyse(const juce::File& file, double maxSeconds);

private:
    struct State
    {
        int generation = 0;
        bool running = false;
    };
    std::shared_ptr<State> state; // touched on the message thread only; the worker holds a weak reference

    JUCE_DECLARE_NON_COPYABLE(ReferenceAnalysis)
};
} // namespace dorven
