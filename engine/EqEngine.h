#pragma once

#include "engine/BandSettings.h"
#include "engine/GlobalSettings.h"

#include <atomic>

namespace dorven
{
// Latency in samples of a processing mode at a sample rate.
int latencyForMode(int mode, int lpResolution, bool anySpectral, double sampleRate);

// The live equaliser signal path. (Pass-through until the engine lands.)
class EqEngine
{
public:
    EqEngine() = default;

    // Message thread: sizes every buffer for the rate and channel count (1 or 2).
    void prepare(double sampleRate, int numChannels);
    // Clears all filter and envelope state.
    void reset();

    // Audio thread: takes a band record; an equal record costs one comparison.
    void setBand(int index, const BandSettings& band);
    // Audio thread: takes the global settings for the next block.
    void setGlobals(const GlobalSettings& globals);

    // Audio thread: equalises numSamples samples of the channels in place.
    void process(float* const* channels, int numChannels, int numSamples,
                 const float* const* sidechain, int numSidechainChannels);

    std::atomic<int> soloBand { -1 };     // -1 none, else 0..23
    std::atomic<int> listenBand { -1 };   // -1 none, else 0..23
    std::atomic<float> soloLevel { 0.0f }; // dB, -24..24

private:
    BandSettings bands[24];
    GlobalSettings globals;
    double sampleRate = 48000.0;
    int channels = 2;
};
} // namespace dorven
