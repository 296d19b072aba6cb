#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "engine/BandSettings.h"
#include "engine/GlobalSettings.h"

#include <array>
#include <atomic>
#include <functional>

namespace dorven
{
// Renders an audio file through a snapshot of the equaliser into a 24-bit WAV file on its own
// thread ("DORVEN export"), with an equaliser engine of its own.
class OfflineRenderer : public juce::Thread
{
public:
    // The settings the export thread works from, copied when it starts.
    struct Job
    {
        juce::String sourcePath;                     // full path of the file to render
        juce::String targetPath;                     // full path of the WAV file to produce
        std::array<BandSettings, numBands> bands {}; // effective band records, in band order
        GlobalSettings globals;                      // bypass and level match stay off
    };

    using Completion = std::function<void(bool ok, const juce::String& message)>;

    OfflineRenderer();
    // Waits for a running export up to 10000 ms.
    ~OfflineRenderer() override;

    // Message thread: starts an export; false (and the callback dropped) while one runs or when
    // the thread could not be started. The completion is called on the message thread.
    bool start(const Job& job, Completion onFinished);
    // Any thread: fraction of the render done, 0 at the start of each export.
    float getProgress() const { return progress.load(std::memory_order_relaxed); }

    // Export thread (or any thread that owns the arguments): renders job.sourcePath into
    // job.targetPath; true only when the target was produced. The partial file is a new hidden
    // file beside the target that replaces it (POSIX rename) only once it is complete, so an
    // existing target survives every failure and cancel, and no other file is ever removed. A
    // finished render that cannot take the target's place stays beside it as the target's stem +
    // ".part.wav" (numbered when taken), and the message names it.
    static bool render(const Job& job, juce::AudioFormatManager& formats, std::atomic<float>* progress,
                       const std::function<bool()>& shouldCancel, juce::String& message);

    // Atomically puts from in the place of to (POSIX rename); to never stops existing on the way.
    static bool replaceFile(const juce::File& from, const juce::File& to);

protected:
    // Starts the thread; true when it runs. Message thread.
    virtual bool launchThread();

private:
    void run() override;

    Job job;
    Completion onFinished;
    std::atomic<float> progress { 0.0f };
    std::atomic<bool> renderDone { false }; // run has finished its render
    juce::AudioFormatManager formatManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OfflineRenderer)
};

// The same file, also through another path or a link (the export never writes onto its source).
bool isSameFile(const juce::File& a, const juce::File& b);

// The message of an export onto its own source, translated.
juce::String exportOntoSourceMessage();

// The file an export dialog's choice turns into: ".wav" appended unless the name already ends in
// ".wav" (any case), so "song.mp3" becomes "song.mp3.wav" and never replaces "song.wav".
juce::File exportTargetFor(const juce::File& chosen);

// The name the export dialog suggests: the source's stem + " (DORVEN).wav" in its folder.
juce::File suggestedExportFile(const juce::File& source);
} // namespace dorven
