#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include "engine/PowerSpectrumAccumulator.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dorven
{
// The long-term spectrum learner of EQ matching: 8192-point frames with half overlap, summed power
// per bin, read out on the analysis grid. Message thread; each learner owns its FFT.
class SpectrumLearner
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;

    SpectrumLearner();

    // Clears the accumulation and the counts and stores the rate as given.
    void reset(double newSampleRate);
    // Accumulates mono samples.
    void push(const float* samples, int count);
    // 240 points in dB: mean power per frame over +-1/12 octave; all -150 without a frame.
    std::vector<float> result() const;

    int frames() const { return accumulator.frames(); }                // frames completed
    std::int64_t totalSamples() const { return accumulator.totalSamples(); } // samples pushed since the reset
    double sampleRate() const { return rate; }                  // Hz, as given to reset

private:
    PowerSpectrumAccumulator accumulator { fftOrder, numBins, PowerSpectrumAccumulator::Window::symmetric };
    double rate = 48000.0;

    JUCE_DECLARE_NON_COPYABLE(SpectrumLearner)
};

// Why a reference file could not be learnt, in English: the interface shows it translated, as
// i18n::trFormat(error.text(), { { "file", error.fileName } }).
struct ReferenceError
{
    enum class Code
    {
        none,
        unreadable, // no reader, no samples, a rate that is no positive number, a cut or failing read
        tooShort,   // less than one analysis frame of samples
        cancelled   // the caller's cancel test said so (no message)
    };

    Code code = Code::none;
    juce::String fileName; // the last part of the file's path

    // The message with "{file}" for the name (a key of the translation tables); empty for none.
    const char* text() const noexcept;
    // The message with the name filled in, untranslated.
    juce::String english() const;
};

// Learns the spectrum of at most maxSeconds of an audio file (its first two channels averaged).
// On success fills curve and seconds and returns true; otherwise sets error ("Could not read
// {file}" or "{file} is too short (less than 0.2 s)", or cancelled when shouldCancel, asked
// before each chunk read, said so), leaves curve and seconds untouched and returns false. Any
// thread; the format manager is only read.
bool readReferenceCurve(const juce::File& file, juce::AudioFormatManager& formats, std::vector<float>& curve,
                        double& seconds, ReferenceError& error, double maxSeconds,
                        const std::function<bool()>& shouldCancel = {});
} // namespace dorven
