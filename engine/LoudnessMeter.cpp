#include "engine/LoudnessMeter.h"

#include "engine/MeterKernels.h"

#include <cmath>

namespace dorven
{
LoudnessMeter::LoudnessMeter() = default;

void LoudnessMeter::prepare(double newSampleRate)
{
    const double fs = newSampleRate > 0.0 && std::isfinite(newSampleRate) ? newSampleRate : 48000.0;
    sampleRate = fs;

    {
        // High shelf of about +4 dB above 1.7 kHz: the head's acoustic effect.
        const double K = std::tan(5284.078578647628 / fs);
        const double Q = 0.7071752369554196;
        const double Vh = std::pow(10.0, 0.19999219269866736);
        const double Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        preFilter.b0 = (Vh + Vb * K / Q + K * K) / a0;
        preFilter.b1 = 2.0 * (K * K - Vh) / a0;
        preFilter.b2 = (Vh - Vb * K / Q + K * K) / a0;
        preFilter.a1 = 2.0 * (K * K - 1.0) / a0;
        preFilter.a2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        // High-pass near 38 Hz (the RLB weighting); the numerator stays 1, -2, 1 as tabulated.
        const double K = std::tan(119.8061151453059 / fs);
        const double Q = 0.5003270373238773;
        const double a0 = 1.0 + K / Q + K * K;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (K * K - 1.0) / a0;
        highPass.a2 = (1.0 - K / Q + K * K) / a0;
    }

    blockSize = juce::jmax(1, juce::roundToInt(fs * 0.1));
    reset();
}

void LoudnessMeter::reset()
{
    for (auto& s : states)
        s.fill(0.0);
    samplesInBlock = 0;
    blockSum = 0.0;
    blockEnergies.fill(0.0);
    blocksCompleted = 0;
    ringPosition = 0;
    histogramEnergy.fill(0.0);
    histogramCount.fill(0);
    momentary.exchange(noMeasurement);
    shortTerm.exchange(noMeasurement);
    integrated.exchange(noMeasurement);
}

namespace
{
// A state this small (-300 dB) adds less than 1e-30 to a mean square whose floor is 1e-20. The
// filters' states do not reach 0 on their own: they settle into tiny fixed points.
bool nearRest(const std::array<double, 4>& state)
{
    constexpr double tiny = 1.0e-15;
    return std::abs(state[0]) < tiny && std::abs(state[1]) < tiny && std::abs(state[2]) < tiny
           && std::abs(state[3]) < tiny;
}

bool isSilent(const float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (samples[i] != 0.0f)
            return false;
    return true;
}
} // namespace

void LoudnessMeter::process(const float* const* channels, int numChannels, int numSamples)
{
    if (resetRequested.exchange(false))
        reset();

    const int usedChannels = juce::jlimit(0, maxChannels, numChannels);
    const Biquad& pre = preFilter;
    const Biquad& hp = highPass;

    int p = 0;
    while (p < numSamples)
    {
        const int n = juce::jmin(blockSize - samplesInBlock, numSamples - p);
        // Channels in pairs, both in one pass; a channel left over runs as both halves of a pair
        // (the two halves give the same sum, so half of it is exact).
        for (int c = 0; c < usedChannels; c += 2)
        {
            // Digital silence into filters that have rung out adds nothing a reading can show: the
            // filters are set to rest, and an idle input costs a scan, not the filters.
            const int last = juce::jmin(c + 1, usedChannels - 1);
            if (nearRest(states[(size_t) c]) && nearRest(states[(size_t) last]) && isSilent(channels[c] + p, n)
                && isSilent(channels[last] + p, n))
            {
                states[(size_t) c] = {};
                states[(size_t) last] = {};
                continue;
            }
            if (c + 1 < usedChannels)
            {
                blockSum += weightedSumOfSquares(pre, hp, channels[c] + p, channels[c + 1] + p,
                                                 states[(size_t) c].data(), states[(size_t) c + 1].data(), n);
            }
            else
            {
                ChannelState twin = states[(size_t) c];
                blockSum += 0.5 * weightedSumOfSquares(pre, hp, channels[c] + p, channels[c] + p,
                                                       states[(size_t) c].data(), twin.data(), n);
            }
        }

        // The K-weighting overflowed on huge finite input: it starts again from rest, and this
        // block counts as silent rather than poisoning the ring and the histogram.
        if (! std::isfinite(blockSum))
        {
            states = {};
            blockSum = 0.0;
        }
        samplesInBlock += n;
        p += n;
        if (samplesInBlock >= blockSize)
            finishBlock();
    }
}

void LoudnessMeter::finishBlock()
{
    blockEnergies[(size_t) ringPosition] = blockSum / (double) blockSize;
    ringPosition = (ringPosition + 1) % ringSize;
    blocksCompleted = juce::jmin(blocksCompleted + 1, 1000000);
    blockSum = 0.0;
    samplesInBlock = 0;

    if (blocksCompleted < 4)
        return;

    const double m = meanOfRecentBlocks(4);
    momentary.exchange(energyToLufs(m));
    shortTerm.exchange(energyToLufs(meanOfRecentBlocks(juce::jmin(blocksCompleted, ringSize))));

    const double level = -0.691 + 10.0 * std::log10(juce::jmax(m, 1e-20));
    if (level > -70.0)
    {
        // Limited as a double first: a level beyond the table never turns into an index outside it.
        const int bin = (int) juce::jmin((level + 70.0) * 10.0, (double) (histogramBins - 1));
        histogramEnergy[(size_t) bin] += m;
        histogramCount[(size_t) bin] += 1;
    }

    double totalEnergy = 0.0;
    std::int64_t totalCount = 0;
    for (int i = 0; i < histogramBins; ++i)
    {
        totalEnergy += histogramEnergy[(size_t) i];
        totalCount += histogramCount[(size_t) i];
    }
    if (totalCount == 0)
        return;

    const double gate = -0.691 + 10.0 * std::log10(totalEnergy / (double) totalCount) - 10.0;
    const int gateBin = (int) juce::jlimit(0.0, (double) histogramBins, std::ceil((gate + 70.0) * 10.0));
    if (gateBin == histogramBins)
        return;

    double gatedEnergy = 0.0;
    std::int64_t gatedCount = 0;
    for (int i = gateBin; i < histogramBins; ++i)
    {
        gatedEnergy += histogramEnergy[(size_t) i];
        gatedCount += histogramCount[(size_t) i];
    }
    if (gatedCount > 0)
        integrated.exchange(energyToLufs(gatedEnergy / (double) gatedCount));
}

double LoudnessMeter::meanOfRecentBlocks(int n) const
{
    n = juce::jlimit(1, ringSize, n);
    double sum = 0.0;
    for (int k = 1; k <= n; ++k)
        sum += blockEnergies[(size_t) ((ringPosition - k + ringSize) % ringSize)];
    return sum / (double) n;
}

float LoudnessMeter::energyToLufs(double energy)
{
    return energy > 1e-20 ? (float) (-0.691 + 10.0 * std::log10(energy)) : noMeasurement;
}
} // namespace dorven
