#include "engine/EqEngine.h"

namespace dorven
{
int latencyForMode(int, int, bool, double)
{
    return 0;
}

void EqEngine::prepare(double rate, int numChannels)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    channels = numChannels;
}

void EqEngine::reset() {}

void EqEngine::setBand(int index, const BandSettings& band)
{
    if (index >= 0 && index < 24)
        bands[index] = band;
}

void EqEngine::setGlobals(const GlobalSettings& g)
{
    globals = g;
}

void EqEngine::process(float* const*, int, int, const float* const*, int) {}
} // namespace dorven
