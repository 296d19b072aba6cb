/*
 * Measures the loudness of two audio files and turns the difference into one gain. A request is
 * parked under a lock and taken up by the worker thread, which filters and averages both files and
 * posts the gain back to the message thread. A generation counter links these steps: requests,
 * cancel and the destructor raise it, and work carrying an older number stops at its next check or
 * is dropped on arrival.
 */
#include "standalone/ReferenceLevel.h"

#include "engine/AudioFileChecks.h"
#include "engine/FilterDesign.h"

#include <cmath>

namespace dorven
{
namespace
{
// One biquad section in transposed direct form II, state per channel.
struct Section
{
    // These defaults pass the signal unchanged (y = 1.0 * x), which is what firstSection returns
    // when the design yields no section.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2] {}, s2[2] {};

    double process(double x, int channel)
    {
        const double y = b0 * x + s1[channel];
        // s1 takes the old s2, so it must be updated before s2 is overwritten.
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }
};

Section firstSection(int type, double freq, double gain, double q, double rate)
{
    FilterSpec spec;
    spec.type = type;
    spec.freq = freq;
    spec.gain = gain;
    spec.q = q;
    spec.slope = 12;
    spec.analog = false;
    const auto cascade = designBandFilter(spec, rate);
    Section s;
    if (cascade.numSections > 0)
    {
        const auto& c = cascade.sections[0];
        s.b0 = c.b0;
        s.b1 = c.b1;
        s.b2 = c.b2;
        s.a1 = c.a1;
        s.a2 = c.a2;
    }
    return s;
}
} // namespace

std::optional<double> measureFileLevel(const juce::File& file, juce::AudioFormatManager& formats,
                                       const std::function<bool()>& shouldCancel)
{
    auto reader = file.existsAsFile() ? createAudioReader(formats, file) : nullptr;
    if (reader == nullptr || ! hasReadableLayout(*reader))
        return std::nullopt;

    const double rate = reader->sampleRate;
    Section shelf = firstSection(2, 1681.0, 4.0, 0.7071, rate);
    Section lowCut = firstSection(3, 38.0, 0.0, 0.5, rate);

    const int channels = juce::jlimit(1, 2, (int) reader->numChannels);
    // At 44100 Hz the limit is 1323000 samples per channel: 40 full blocks and a last one of
    // 12280.
    const juce::int64 total = juce::jmin(reader->lengthInSamples, (juce::int64) std::floor(30.0 * rate));
    constexpr int blockSize = 32768;
    juce::AudioBuffer<float> buffer(channels, blockSize);
    double sum = 0.0;
    juce::int64 count = 0;

    for (juce::int64 pos = 0; pos < total; pos += blockSize)
    {
        if (shouldCancel && shouldCancel())
            return std::nullopt;
        const int n = (int) juce::jmin((juce::int64) blockSize, total - pos);
        if (! reader->read(buffer.getArrayOfWritePointers(), channels, pos, n))
            return std::nullopt;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* samples = buffer.getReadPointer(ch);
            for (int i = 0; i < n; ++i)
            {
                // The filter state carries over from block to block and is kept per channel, so
                // the blocks must be read in order.
                const double y = lowCut.process(shelf.process(samples[i], ch), ch);
                sum += y * y;
            }
        }
        // Counts the samples of each channel, so the same signal in one or two channels gives the
        // same level.
        count += (juce::int64) channels * n;
    }

    // The negated test also catches NaN; a sum of 0 would give minus infinity below.
    if (count <= 0 || ! (sum > 0.0))
        return std::nullopt;
    return 10.0 * std::log10(sum / (double) count);
}

float referenceGainDbFor(std::optional<double> mainLevel, std::optional<double> referenceLevel)
{
    if (! mainLevel.has_value() || ! referenceLevel.has_value())
        return 0.0f;
    // A main file at -20 dB and a reference at -14 dB give -6 dB: the reference is turned down.
    return (float) (*mainLevel - *referenceLevel);
}

double referenceSyncPosition(double mainPosition, double referenceLength)
{
    if (! (referenceLength > 0.0) || ! std::isfinite(mainPosition) || mainPosition <= 0.0)
        return 0.0;
    return std::fmod(mainPosition, referenceLength);
}

ReferenceLevelMeasurer::ReferenceLevelMeasurer() : juce::Thread("DORVEN levels"), measure(&measureFileLevel)
{
    formats.registerBasicFormats();
}

ReferenceLevelMeasurer::~ReferenceLevelMeasurer()
{
    // Makes a running measurement stale, so it can leave its loop while stopThread waits.
    shared->generation.fetch_add(1);
    stopThread(4000);
}

void ReferenceLevelMeasurer::request(const juce::File& mainFile, const juce::File& referenceFile,
                                     std::function<void(float)> onGainDb)
{
    {
        const juce::ScopedLock sl(lock);
        pendingMain = mainFile;
        pendingReference = referenceFile;
        pendingCallback = std::move(onGainDb);
        // fetch_add returns the old value, hence the + 1. From here on a running measurement is
        // stale.
        pendingGeneration = shared->generation.fetch_add(1) + 1;
        hasPending = true;
    }
    busy = true;
    if (! isThreadRunning())
        startThread(juce::Thread::Priority::low);
    notify();
}

void ReferenceLevelMeasurer::cancel()
{
    const juce::ScopedLock sl(lock);
    hasPending = false;
    pendingCallback = nullptr;
    shared->generation.fetch_add(1);
    busy = false;
}

void ReferenceLevelMeasurer::run()
{
    while (! threadShouldExit())
    {
        juce::File mainFile, referenceFile;
        std::function<void(float)> callback;
        int generation = 0;
        {
            const juce::ScopedLock sl(lock);
            if (hasPending)
            {
                mainFile = pendingMain;
                referenceFile = pendingReference;
                callback = std::move(pendingCallback);
                generation = pendingGeneration;
                hasPending = false;
            }
        }
        // Without a callback there is nothing to deliver; the thread sleeps until notify or the
        // request to exit.
        if (! callback)
        {
            wait(-1);
            continue;
        }

        const auto stale = [this, generation] {
            return threadShouldExit() || shared->generation.load() != generation;
        };
        const auto mainLevel = measure(mainFile, formats, stale);
        const auto referenceLevel = stale() ? std::nullopt : measure(referenceFile, formats, stale);
        // A cancelled measurement also yields none, which would otherwise be passed on as a gain
        // of 0.
        if (stale())
            continue;

        const float dB = referenceGainDbFor(mainLevel, referenceLevel);
        // The weak pointer is tested before this object is touched, since it may be gone by then.
        // request and cancel use the same message thread, so neither can come between the test and
        // the callback.
        juce::MessageManager::callAsync([weak = std::weak_ptr<Shared>(shared), this, generation, dB,
                                         callback = std::move(callback)] {
            const auto alive = weak.lock();
            if (alive == nullptr || alive->generation.load() != generation)
                return;
            busy = false;
            callback(dB);
        });
    }
}
} // namespace dorven
