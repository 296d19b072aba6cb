/*
 * Gathers levels into half-dB bins during a learn and turns them into a suggested threshold.
 * startLearning clears the counts and fixes the rate, addLearnedLevel fills them, and the
 * percentiles are worked out on a copy of the bins. The bins count calls while the total counts
 * samples, so progress and percentiles rest on different sums.
 */
#include "engine/BandMonitor.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
void BandMonitor::startLearning() noexcept
{
    for (auto& bin : histogram)
        bin.store(0, std::memory_order_relaxed);
    total.store(0, std::memory_order_relaxed);
    recordedRate.store(bandRate.load(std::memory_order_relaxed), std::memory_order_relaxed);
    learning.store(true, std::memory_order_relaxed);
}

void BandMonitor::addLearnedLevel(double levelDb, int numSamples) noexcept
{
    // Written as a negated test so that NaN is dropped too and never reaches the integer
    // conversion.
    if (! (levelDb > -80.0))
        return;
    // A level of -20.3 dB gives 59.7 * 2 = 119.4, so bin 119, which spans -20.5 to -20 dB.
    const int bin = std::clamp((int) ((levelDb + 80.0) * 2.0), 0, histogramBins - 1);
    histogram[(size_t) bin].fetch_add(1, std::memory_order_relaxed);
    total.fetch_add((std::uint32_t) std::max(0, numSamples), std::memory_order_relaxed);
}

double BandMonitor::learnProgress() const
{
    const double rate = learnSampleRate();
    return rate > 0.0 ? histogramTotal() / rate : 0.0;
}

double BandMonitor::copyBins(Counts& bins) const
{
    double sum = 0.0;
    for (size_t i = 0; i < bins.size(); ++i)
    {
        bins[i] = histogram[i].load(std::memory_order_relaxed);
        sum += bins[i];
    }
    return sum;
}

double BandMonitor::percentileOf(const Counts& bins, double sum, double fraction)
{
    double running = 0.0;
    for (size_t i = 0; i < bins.size(); ++i)
    {
        running += bins[i];
        if (running >= sum * fraction)
            return ((double) i + 0.5) * 0.5 - 80.0;
    }
    return 10.0;
}

double BandMonitor::levelPercentile(double fraction) const
{
    Counts bins {};
    const double sum = copyBins(bins);
    return percentileOf(bins, sum, fraction);
}

std::optional<float> BandMonitor::suggestThreshold() const
{
    Counts bins {};
    const double sum = copyBins(bins);
    // With a sum of 0 percentileOf would already stop at bin 0 and give -79.75 dB, so an empty
    // histogram is caught first.
    if (sum == 0.0)
        return std::nullopt;
    // Both percentiles from one copy, so a count landing meanwhile cannot split them.
    const double p95 = percentileOf(bins, sum, 0.95);
    const double p50 = percentileOf(bins, sum, 0.5);
    // Bin centres of -20.25 and -30.25 dB average to -25.25, which rounds away from zero to -25.5.
    const double suggestion = std::round((p95 + p50) / 2.0 * 2.0) / 2.0;
    return (float) std::clamp(suggestion, -80.0, 0.0);
}
} // namespace dorven
