/*
 * Learns the long-term spectrum of a signal and reads it out as a curve on the analysis grid.
 * Audio goes in through push, where an accumulator sums power per FFT bin; result averages those
 * sums over the frames and over a band around each grid frequency. The file reader drives a
 * learner of its own, chunk by chunk, and hands over its curve only once the whole read has
 * succeeded.
 */
#include "engine/EqMatchLearner.h"

#include "engine/AnalysisGrid.h"
#include "engine/AudioFileChecks.h"
#include "engine/EnglishText.h"
#include "engine/SignalGuards.h"

#include <cmath>
#include <memory>

namespace dorven
{
SpectrumLearner::SpectrumLearner() = default;

void SpectrumLearner::reset(double newSampleRate)
{
    // The rate is kept unchecked here; result tests it before dividing by it.
    rate = newSampleRate;
    accumulator.reset();
}

void SpectrumLearner::push(const float* samples, int count)
{
    accumulator.push(samples, count);
}

std::vector<float> SpectrumLearner::result() const
{
    std::vector<float> curve((size_t) gridSize, -150.0f);
    const int frameCount = accumulator.frames();
    const auto& power = accumulator.power();
    // A rate that is not a positive number leaves the flat curve (no bin width to divide by).
    if (frameCount == 0 || ! (rate > 0.0) || ! std::isfinite(rate))
        return curve;

    const double b = rate / fftSize;
    const double down = std::exp2(-1.0 / 12.0), up = std::exp2(1.0 / 12.0);
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        if (f >= rate / 2.0)
        {
            // Grid points at or above half the rate have no bins, so they repeat the last point
            // that had some and the curve ends flat.
            curve[(size_t) k] = k > 0 ? curve[(size_t) k - 1] : -150.0f;
            continue;
        }
        // At 48 kHz a bin is 5.86 Hz wide, so the 1 kHz point averages bins 161 to 181. Bin 0 is
        // left out to keep a DC offset from the curve, and hi is not below lo, so at least one bin
        // is averaged.
        const int lo = juce::jlimit(1, numBins - 1, (int) std::floor(down * f / b));
        const int hi = juce::jlimit(lo, numBins - 1, (int) std::ceil(up * f / b));
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j)
            sum += power[(size_t) j];
        // The small addend keeps the logarithm finite: frames of pure silence read -200 dB, unlike
        // the -150 dB of a learner without frames.
        curve[(size_t) k] = (float) (10.0 * std::log10(sum / ((double) (hi - lo + 1) * frameCount) + 1e-20));
    }
    return curve;
}

const char* ReferenceError::text() const noexcept
{
    switch (code)
    {
        case Code::unreadable: return englishText("Could not read {file}");
        case Code::tooShort: return englishText("{file} is too short (less than 0.2 s)");
        case Code::none:
        case Code::cancelled: break;
    }
    return "";
}

juce::String ReferenceError::english() const
{
    return juce::String(text()).replace("{file}", fileName);
}

bool readReferenceCurve(const juce::File& file, juce::AudioFormatManager& formats, std::vector<float>& curve,
                        double& seconds, ReferenceError& error, double maxSeconds,
                        const std::function<bool()>& shouldCancel)
{
    // Failures return through this helper, which writes only the error, so the caller's curve and
    // seconds keep their values.
    const auto fail = [&error, &file](ReferenceError::Code code)
    {
        error = { code, file.getFileName() };
        return false;
    };
    const auto couldNotRead = [&fail] { return fail(ReferenceError::Code::unreadable); };

    auto reader = createAudioReader(formats, file);
    // A PCM file whose header promises more sample data than the file holds would read as
    // silence past the cut; it counts as unreadable.
    if (reader == nullptr || ! isReadableAudio(*reader) || isTruncatedPcm(*reader))
        return couldNotRead();

    const double fileRate = reader->sampleRate;
    auto learner = std::make_unique<SpectrumLearner>();
    learner->reset(fileRate);

    // A file with more than two channels is learnt from its first two.
    const int c = reader->numChannels <= 1 ? 1 : 2;
    constexpr int chunk = 65536;
    juce::AudioBuffer<float> buffer(c, chunk);
    std::vector<float> mono((size_t) chunk);

    // A negative or non-finite maxSeconds becomes 0, which reads nothing and ends as tooShort. The
    // cap of 9.0e18 keeps a huge product within the 64-bit range before the cast.
    const double wanted = std::isfinite(maxSeconds) ? juce::jmax(0.0, maxSeconds * fileRate) : 0.0;
    const juce::int64 limit = juce::jmin((juce::int64) juce::jmin(wanted, 9.0e18), reader->lengthInSamples);

    for (juce::int64 position = 0; position < limit; position += chunk)
    {
        if (shouldCancel && shouldCancel())
            return fail(ReferenceError::Code::cancelled);
        // The last chunk may be shorter: 100000 samples are read as 65536 and then 34464.
        const int n = (int) juce::jmin((juce::int64) chunk, limit - position);
        if (! reader->read(buffer.getArrayOfWritePointers(), c, position, n))
            return couldNotRead();
        // Samples that are not finite count as silence, so the curve stays finite.
        for (int ch = 0; ch < c; ++ch)
            zeroNonFinite(buffer.getWritePointer(ch), n);
        const float* left = buffer.getReadPointer(0);
        if (c == 1)
            std::copy(left, left + n, mono.begin());
        else
        {
            const float* right = buffer.getReadPointer(1);
            for (int i = 0; i < n; ++i)
                mono[(size_t) i] = (left[i] + right[i]) * 0.5f;
        }
        learner->push(mono.data(), n);
    }

    // No frame is complete until 8192 samples have been pushed, about 0.19 s at 44.1 kHz and less
    // at higher rates.
    if (learner->frames() < 1)
        return fail(ReferenceError::Code::tooShort);

    error = {};
    curve = learner->result();
    // This is the length actually learnt, so a file longer than maxSeconds reports about
    // maxSeconds.
    seconds = learner->sampleRate() > 0.0 ? (double) learner->totalSamples() / learner->sampleRate() : 0.0;
    return true;
}
} // namespace dorven
