/*
 * Filters the dry and the processed signal alike, smooths their mean powers and steers a gain
 * toward the square root of their ratio. Within a call the processed power is measured before the
 * gain is applied to work, so the gain does not enter its own measurement. Filter states, powers
 * and gain carry over from call to call.
 */
#include "engine/LevelMatch.h"

#include "engine/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
LevelMatch::LevelMatch()
{
    prepare(48000.0);
}

void LevelMatch::prepare(double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    FilterSpec spec;
    spec.type = 2; // High Shelf
    spec.freq = 1681.0;
    spec.gain = 4.0;
    spec.q = 0.7071;
    spec.slope = 12;
    spec.analog = false;
    shelf = designBandFilter(spec, sampleRate).sections[0];
    spec.type = 3; // Low Cut
    spec.freq = 38.0;
    spec.gain = 0.0;
    spec.q = 0.5;
    highPass = designBandFilter(spec, sampleRate).sections[0];
    reset();
}

void LevelMatch::reset()
{
    for (auto& channel : dryState)
        for (auto& section : channel)
            section[0] = section[1] = 0.0;
    for (auto& channel : processedState)
        for (auto& section : channel)
            section[0] = section[1] = 0.0;
    dryPower = 0.0;
    processedPower = 0.0;
}

void LevelMatch::process(double* const* work, const double* const* dry, int n, int k, bool switchOn, bool hold)
{
    if (k <= 0)
        return;
    n = std::clamp(n, 0, 2);
    if (switchOn && ! wasOn)
        reset();
    wasOn = switchOn;

    const double a = gain;
    double target = a;
    if (switchOn && ! hold)
    {
        double sd = 0.0, sp = 0.0;
        for (int c = 0; c < n; ++c)
        {
            for (int i = 0; i < k; ++i)
            {
                const double d = biquadStep(highPass, dryState[c][1], biquadStep(shelf, dryState[c][0], dry[c][i]));
                const double p = biquadStep(highPass, processedState[c][1],
                                            biquadStep(shelf, processedState[c][0], work[c][i]));
                sd += d * d;
                sp += p * p;
            }
        }
        // The weight follows the sub-block's length: 480 samples at 48000 Hz give keep =
        // exp(-0.01), so this sub-block counts for about 1%.
        const double keep = std::exp(-(double) k / sampleRate);
        const double count = (double) std::max(1, n * k);
        dryPower += (sd / count - dryPower) * (1.0 - keep);
        processedPower += (sp / count - processedPower) * (1.0 - keep);
        // Near silence on either side leaves the gain where it is; powers of 0.04 and 0.01 give a
        // target of 2.
        if (dryPower > 1e-7 && processedPower > 1e-10)
            target = std::clamp(std::sqrt(dryPower / processedPower), 0.125, 8.0);
    }
    else if (! switchOn)
    {
        target = 1.0;
        if (a == 1.0)
            return;
    }

    double next = a + (1.0 - std::exp(-(double) k / (0.3 * sampleRate))) * (target - a);
    // The glide only approaches 1, while the early return above and isIdle test for exactly 1.0.
    if (! switchOn && std::abs(next - 1.0) < 1e-4)
        next = 1.0;

    // The ramp reaches next on the last sample and the following sub-block starts from there, so
    // the gain does not jump between sub-blocks.
    const double step = (next - a) / (double) k;
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < k; ++i)
            work[c][i] *= a + (double) (i + 1) * step;

    gain = next;
    gainDb.store(next > 0.0 ? (float) std::max(-100.0, 20.0 * std::log10(next)) : -100.0f, std::memory_order_relaxed);
}
} // namespace dorven
