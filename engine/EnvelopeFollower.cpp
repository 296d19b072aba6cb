#include "engine/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
double dynamicGainDb(double levelDb, double thresholdDb, double rangeDb) noexcept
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

double EnvelopeFollower::coefficientFor(double ms, double rate)
{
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
