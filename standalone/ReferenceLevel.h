#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dorven
{
// Loudness of the first 30 s of a file in dB (a high shelf and a low cut, then the mean square
// over its one or two channels); none when nothing can be measured (no reader, no rate, empty,
// all silence, or cancelled). Any thread; the format manager is only read.
std::optional<double> measureFileLevel(const juce::File& file, juce::AudioFormatManager& formats,
                                       const std::function<bool()>& shouldCancel = {});

// The reference gain in dB that matches the reference to the main file: main - reference when
// both were measured, else 0. (The processor limits it to +-24 dB.)
float referenceGainDbFor(std::optional<double> mainLevel, std::optional<double> referenceLevel);

// Where the looping reference stands when the main file is at mainPosition seconds: the position
// modulo the reference length; 0 when the reference has no length.
double referenceSyncPosition(double mainPosition, double referenceLength);

// Measures a main file and a reference on its own thread ("DORVEN levels") and hands the
// matching gain to the message thread, so a long file never blocks the window. A newer request
// replaces an older one, whose result is then dropped; nothing arrives once this is destroyed.
class ReferenceLevelMeasurer : private juce::Thread
{
public:
    using Measure = std::function<std::optional<double>(const juce::File&, juce::AudioFormatManager&,
                                                        const std::function<bool()>& shouldCancel)>;

    ReferenceLevelMeasurer();
    ~ReferenceLevelMeasurer() override;

    // Message thread: measures both files, then calls onGainDb(main - reference, or 0) on the
    // message thread unless a later request or cancel came first.
    void request(const juce::File& mainFile, const juce::File& referenceFile, std::function<void(float)> onGainDb);
    // Message thread: drops a pending or running request.
    void cancel();
    // Message thread: a request has not delivered its result yet.
    bool isBusy() const { return busy; }

    // The measuring function (measureFileLevel); tests replace it before the first request.
    Measure measure;

private:
    struct Shared
    {
        std::atomic<int> generation { 0 };
    };

    void run() override;

    juce::CriticalSection lock;
    juce::File pendingMain, pendingReference;
    std::function<void(float)> pendingCallback;
    int pendingGeneration = 0;
    bool hasPending = false;
    bool busy = false;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    juce::AudioFormatManager formats;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReferenceLevelMeasurer)
};
} // namespace dorven
