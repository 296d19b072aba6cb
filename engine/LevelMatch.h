#pragma once

#include "engine/Biquad.h"

#include <atomic>

namespace dorven
{
// Level match: compares the K-weighted power of the processed signal with that of the
// latency-aligned input over about a second and glides (300 ms) a gain that makes both equally
// loud. Audio thread only, except prepare and the published reading.
class LevelMatch
{
public:
    LevelMatch();

    // Message thread: designs the K-weighting shelf and high-pass for the rate (Hz) and resets.
    void prepare(double sampleRate);
    // Clears filter states and mean powers; the gain is kept. Audio or message thread.
    void reset();

    // Audio thread: one sub-block of k samples on n channels (at most 2) of work, in place, against
    // dry. hold keeps the gain (solo or listen active, or the engine changing its configuration).
    void process(double* const* work, const double* const* dry, int n, int k, bool switchOn, bool hold);

    // Audio thread: off, off in the last sub-block and at unity gain, so process would change nothing.
    bool isIdle(bool switchOn) const { return ! switchOn && ! wasOn && gain == 1.0; }
    // Audio thread: the current level-match gain (linear).
    double getGain() const { return gain; }
    // Any thread: the published level-match gain in dB (-100 floor).
    float getGainDb() const { return gainDb.load(std::memory_order_relaxed); }
    // Audio thread: mean K-weighted powers of the dry and the processed signal.
    double getDryPower() const { return dryPower; }
    double getProcessedPower() const { return processedPower; }

private:
    double sampleRate = 48000.0;
    Biquad shelf, highPass; // K-weighting
    double dryState[2][2][2] {};       // channel, section, state
    double processedState[2][2][2] {};
    double dryPower = 0.0;
    double processedPower = 0.0;
    double gain = 1.0;
    bool wasOn = false;
    std::atomic<float> gainDb { 0.0f };
};
} // namespace dorven
