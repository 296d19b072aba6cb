#include "engine/SpectrumAnalyser.h"

#include "engine/SignalGuards.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
SpectrumAnalyser::SpectrumAnalyser()
{
    setOrder(12);
}

void SpectrumAnalyser::setOrder(int newOrder)
{
    order = juce::jlimit(10, 14, newOrder);
    fftSize = 1 << order;
    hop = fftSize / 4;
    fft = std::make_unique<juce::dsp::FFT>(order);

    window.assign((size_t) fftSize, 0.0f);
    double windowSum = 0.0;
    for (int i = 0; i < fftSize; ++i)
    {
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / fftSize));
        windowSum += window[(size_t) i];
    }
    gain = (float) (2.0 / windowSum);

    ring.assign((size_t) fftSize, 0.0f);
    fftData.assign((size_t) fftSize * 2, 0.0f);
    scratch.assign((size_t) scratchSize, 0.0f);
    writePos = 0;
    sinceFrame = 0;
    silentRun = fftSize;
    shownOnFloor = true;
    shown.assign((size_t) fftSize / 2 + 1, floorDb);
    holdCurve.assign((size_t) fftSize / 2 + 1, floorDb);
}

bool SpectrumAnalyser::pull(AudioTap& tap, double newSampleRate)
{
    // A rate that is not a positive number would make the fall and the bin look-ups meaningless.
    sampleRate = newSampleRate > 0.0 && std::isfinite(newSampleRate) ? newSampleRate : 48000.0;
    int frames = 0;
    bool changed = false;
    for (;;)
    {
        const int read = readFromTap(tap, scratch.data(), scratchSize);
        if (read == 0)
            return changed;

        // Copied in runs that end at the next frame or the ring's end.
        for (int done = 0; done < read;)
        {
            const int n = std::min({ read - done, hop - sinceFrame, fftSize - writePos });
            const float* in = scratch.data() + done;
            std::copy(in, in + n, ring.data() + writePos);
            int lastSound = n - 1;
            while (lastSound >= 0 && in[lastSound] == 0.0f)
                --lastSound;
            silentRun = lastSound < 0 ? std::min(silentRun + n, fftSize) : n - 1 - lastSound;
            writePos = (writePos + n) % fftSize;
            sinceFrame += n;
            done += n;
            if (sinceFrame >= hop)
            {
                sinceFrame = 0;
                // A backlog beyond eight hops is skipped rather than worked off.
                if (frames < 8)
                {
                    changed = computeFrame() || changed;
                    ++frames;
                }
            }
        }
    }
}

bool SpectrumAnalyser::computeFrame()
{
    const float fall = (float) hop * fallRate / (float) sampleRate;
    const int bins = fftSize / 2 + 1;

    // A window of digital silence has every bin at the floor: the transform is skipped, the hold
    // curve keeps its maxima and the shown curve only falls, until it lies on the floor.
    if (silentRun >= fftSize)
    {
        if (shownOnFloor || fall == 0.0f)
            return false;
        bool onFloor = true;
        for (int j = 0; j < bins; ++j)
        {
            shown[(size_t) j] = juce::jmax(shown[(size_t) j] - fall, floorDb);
            onFloor = onFloor && shown[(size_t) j] == floorDb;
        }
        shownOnFloor = onFloor;
        return true;
    }

    for (int i = 0; i < fftSize; ++i)
        fftData[(size_t) i] = ring[(size_t) ((writePos + i) % fftSize)] * window[(size_t) i];
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    fft->performFrequencyOnlyForwardTransform(fftData.data(), true);
    // A frame that overflowed (huge finite samples) is left out: its peaks would never fall.
    if (! allFinite(fftData.data(), bins))
        return false;

    for (int j = 0; j < bins; ++j)
    {
        const float magnitude = fftData[(size_t) j] * gain;
        const float level = juce::jmax(floorDb, 20.0f * std::log10(juce::jmax(1e-9f, magnitude)));
        shown[(size_t) j] = juce::jmax(shown[(size_t) j] - fall, level);
        if (holdEnabled)
            holdCurve[(size_t) j] = juce::jmax(holdCurve[(size_t) j], level);
    }
    shownOnFloor = false;
    return true;
}

void SpectrumAnalyser::setHold(bool on)
{
    holdEnabled = on;
    if (! on)
        std::fill(holdCurve.begin(), holdCurve.end(), floorDb);
}

void SpectrumAnalyser::reset()
{
    std::fill(shown.begin(), shown.end(), floorDb);
    shownOnFloor = true;
    std::fill(holdCurve.begin(), holdCurve.end(), floorDb);
}

float SpectrumAnalyser::levelAt(double frequencyHz) const
{
    return valueAt(shown, frequencyHz);
}

float SpectrumAnalyser::holdLevelAt(double frequencyHz) const
{
    return valueAt(holdCurve, frequencyHz);
}

float SpectrumAnalyser::valueAt(const std::vector<float>& curve, double frequencyHz) const
{
    if (curve.empty())
        return floorDb;
    const int last = (int) curve.size() - 1;
    double x = (double) fftSize * frequencyHz / sampleRate;
    if (! std::isfinite(x))
        x = x > 0.0 ? (double) last : 0.0;
    const int i = juce::jlimit(0, last, (int) juce::jlimit((double) -1, (double) last + 1, x));
    const int next = juce::jmin(i + 1, last);
    const float t = (float) juce::jlimit(0.0, 1.0, x - i);
    return curve[(size_t) i] + (curve[(size_t) next] - curve[(size_t) i]) * t;
}

float SpectrumAnalyser::maxLevelIn(double lowHz, double highHz) const
{
    if (! std::isfinite(lowHz) || ! std::isfinite(highHz))
        return floorDb;
    const double c = (double) fftSize / sampleRate;
    const int last = (int) shown.size() - 1;
    // The lower bin is clamped at 0 so a span reaching below 0 Hz still looks at bin 0 upwards.
    const int lo = juce::jmax(0, (int) juce::jlimit(-1.0, (double) last + 1, std::ceil(c * lowHz)));
    const int hi = juce::jmin((int) juce::jlimit(-1.0, (double) last + 1, std::floor(c * highHz)), last);
    if (hi <= lo)
        return valueAt(shown, std::sqrt(lowHz * highHz));
    float best = floorDb;
    for (int j = lo; j <= hi; ++j)
        best = juce::jmax(best, shown[(size_t) j]);
    return best;
}
} // namespace dorven
