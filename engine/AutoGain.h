#pragma once

#include "engine/BandSettings.h"
#include "engine/ResponseGrid.h"

namespace dorven
{
// The automatic make-up gain: minus the mean of the bands' static responses (in dB) over 40
// logarithmic points from 20 Hz to 20 kHz, held within -24..24 dB. The grid's exponentials are
// worked out in prepare, so an estimate costs no trigonometry on the audio thread.
class AutoGain
{
public:
    static constexpr int numPoints = 40;

    AutoGain();

    // Message thread: sample rate in Hz (<= 0 means 48000).
    void prepare(double sampleRate);

    // Audio thread: the automatic gain in dB for the 24 band records (allocation-free).
    double estimate(const BandSettings* bands) const;

    // Any thread: the same with a grid made for the call (allocates).
    static double estimate(const BandSettings* bands, double sampleRate);

    // True when a band counts: used, enabled and of a gain-type shape.
    static bool counts(const BandSettings& band);

private:
    double sampleRate = 48000.0;
    ResponseGrid grid;
};
} // namespace dorven
