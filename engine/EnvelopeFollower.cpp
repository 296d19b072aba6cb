/*
 * Turns attack and release times into per-sample smoothing coefficients, recomputed whenever the
 * times or the sample rate are set.
 */
#include "engine/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
double EnvelopeFollower::coefficientFor(double ms, double rate)
{
    // Times shorter than one sample, zero included, count as one, capping the result near 0.632.
    return 1.0 - std::exp(-1.0 / std::max(ms * 0.001 * rate, 1.0));
}

void EnvelopeFollower::setSampleRate(double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    setTimes(attackMs, releaseMs);
}

void EnvelopeFollower::setTimes(double newAttackMs, double newReleaseMs)
{
    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    attackCoefficient = coefficientFor(attackMs, sampleRate);
    releaseCoefficient = coefficientFor(releaseMs, sampleRate);
}
} // namespace dorven
