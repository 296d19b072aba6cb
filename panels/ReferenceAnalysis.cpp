#include "panels/ReferenceAnalysis.h"

#include "engine/EqMatchLearner.h"
#include "state/Translations.h"

#include <juce_events/juce_events.h>

namespace dorven
{
ReferenceAnalysis::ReferenceAnalysis() : state(std::make_shared<State>()) {}

ReferenceAnalysis::~ReferenceAnalysis() = default;

bool ReferenceAnalysis::isRunning() const { return state->running; }

ReferenceAnalysis::Result ReferenceAnalysis::analyse(const juce::File& file, double maxSeconds)
{
    Result r;
    r.file = file;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    ReferenceError error;
    r.ok = readReferenceCurve(file, formats, r.curve, r.seconds, error, maxSeconds);
    if (! r.ok)
        r.error = i18n::trFormat(error.text(), { { "file", error.fileName } });
    return r;
}

void ReferenceAnalysis::start(const juce::File& file, double maxSeconds, std::function<void(Result)> done)
{
    const int generation = ++state->generation;
    state->running = true;
    std::weak_ptr<State> owner = state;

    auto work = [owner, generation, file, maxSeconds, done = std::move(done)]() mutable
    {
        auto result = analyse(file, maxSeconds);
        juce::MessageManager::callAsync(
            [owner, generation, done = std::move(done), result = std::move(result)]() mutable
            {
                const auto alive = owner.lock();
                if (alive == nullptr || alive->generation != generation)
                    return;
                alive->running = false;
                if (done)
                    done(std::move(result));
            });
    };

    if (! juce::Thread::launch(work))
        work(); // no thread could be started: analyse here rather than not at all
}
} // namespace dorven
