#pragma once

#include <algorithm>
#include <cmath>

namespace dorven
{
// The gain computer of a dynamic band (and of each bin of a spectral band) in dB: 6 dB soft knee, one dB per dB above it, limited by
// |range|; a negative range cuts, a positive range boosts.
inline double dynamicGainDb(double levelDb, double thresholdDb, double rangeDb) noexcept
{
    const double over = levelDb - thresholdDb;
    double g = 0.0;
    if (over > 3.0)
        g = over;
    else if (over >= -3.0)
        g = (over + 3.0) * (over + 3.0) / 12.0;
    g = std::min(g, std::abs(rangeDb));
    return rangeDb < 0.0 ? -g : g;
}

// Attack/release follower of a rectified detector signal, one per detector channel.
class EnvelopeFollower
{
public:
    // Audio or message thread: sample rate in Hz; coefficients are recomputed from the stored times.
    void setSampleRate(double sampleRate);
    // Audio thread: attack and release times in ms.
    void setTimes(double attackMs, double releaseMs);

    // Audio thread: follows one rectified sample (linear amplitude) and returns the new state.
    double process(double rectified) noexcept
    {
        state += (rectified - state) * (rectified > state ? attackCoefficient : releaseCoefficient);
        return state;
    }

    double getState() const noexcept { return state; } // linear amplitude
    void reset() noexcept { state = 0.0; }

    double getAttackMs() const noexcept { return attackMs; }
    double getReleaseMs() const noexcept { return releaseMs; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    // One-pole coefficient for a time constant in ms: 1 - exp(-1 / max(ms * 0.001 * rate, 1)).
    static double coefficientFor(double ms, double sampleRate);

    double state = 0.0; // linear amplitude; public so the band's stereo loop can run both followers

private:
    double sampleRate = 48000.0;
    double attackMs = 10.0;
    double releaseMs = 150.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
};
} // namespace dorven
