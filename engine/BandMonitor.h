#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace dorven
{
// What the interface may see of one band's dynamics: the published dynamic gain and the threshold
// learn (flag, 180-bin level histogram, sample total). The band processor and the spectral stage
// write it on the audio thread; the interface reads it, and starts and stops a learn, on the
// message thread. Every value is a relaxed atomic; nothing here locks or allocates.
class BandMonitor
{
public:
    static constexpr int histogramBins = 180; // 0.5 dB bins from -80 dB

    // Any thread: the dynamic gain change now applied, in dB (negative cuts; 0 while inactive).
    float displayGainDb() const { return displayGain.load(std::memory_order_relaxed); }

    // Any thread: a learn is running.
    bool isLearning() const { return learning.load(std::memory_order_relaxed); }
    // Message thread: counters and total to 0, the recorded rate = the band's sample rate, then
    // the flag on; one second of audio completes the learn.
    void startLearning() noexcept;
    // Message thread: ends a learn (the histogram stays).
    void stopLearning() noexcept { learning.store(false, std::memory_order_relaxed); }
    // Any thread: the band's sample rate when the learn started (Hz).
    double learnSampleRate() const { return recordedRate.load(std::memory_order_relaxed); }
    // Any thread: samples learned since the learn started.
    std::uint32_t histogramTotal() const { return total.load(std::memory_order_relaxed); }
    // Any thread: learned samples / one second at the recorded rate.
    double learnProgress() const;
    // Any thread: the level in dB at which the histogram reaches the fraction (10 when it never does).
    double levelPercentile(double fraction) const;
    // Any thread: suggested threshold in dB (nearest 0.5 dB, -80..0); none for an empty histogram.
    std::optional<float> suggestThreshold() const;

    // ---- Writers ----
    // Message thread (band prepare): the band's sample rate, recorded by the next startLearning.
    void setSampleRate(double rate) noexcept { bandRate.store(rate, std::memory_order_relaxed); }
    // Audio thread: publishes the dynamic gain in dB.
    void publishGain(float dB) noexcept { displayGain.store(dB, std::memory_order_relaxed); }
    // Audio thread: counts one level in dB (only above -80 dB; above the top bin into bin 179)
    // and adds numSamples to the total.
    void addLearnedLevel(double levelDb, int numSamples) noexcept;

private:
    using Counts = std::array<std::uint32_t, histogramBins>;
    // A copy of the bins and their sum, read without a lock (a count may land between two reads).
    double copyBins(Counts& bins) const;
    static double percentileOf(const Counts& bins, double sum, double fraction);

    std::atomic<float> displayGain { 0.0f };
    std::atomic<bool> learning { false };
    std::atomic<std::uint32_t> total { 0 };
    std::atomic<double> bandRate { 48000.0 };
    std::atomic<double> recordedRate { 48000.0 };
    std::array<std::atomic<std::uint32_t>, histogramBins> histogram {};
};
} // namespace dorven
