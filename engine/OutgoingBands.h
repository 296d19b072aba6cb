#pragma once

#include "engine/BandProcessor.h"
#include "engine/BandSettings.h"

namespace dorven
{
// The band chain as it sounded when an abrupt change came: each band's filter and filter state, its
// placement and its on/off ramp, held there and run on while the engine crossfades from it to the
// bands' new filters. Audio thread; fixed arrays, nothing allocates.
class OutgoingBands
{
public:
    // Takes the bands as they stand; inPath[i] tells whether band i takes part in the chain.
    void capture(const BandProcessor* bands, const bool* inPath, int numChannels) noexcept;
    // Filters the channels (1 or 2, as captured) in place as the engine's band pass does: mid and side
    // bands first, then the stereo, left and right bands in band order.
    void process(double* const* channels, int numSamples) noexcept;

private:
    using State = double[BiquadCascade::maxSections][2][2]; // [section][s1, s2][channel]
    struct Band
    {
        BiquadCascade filter;
        State state;
        int placement;
        double mix; // the band's ramp: 1 fully in, below 1 partly mixed with its input
    };
    static void run(Band& band, double* const* channels, int channelCount, int numSamples) noexcept;

    Band bands[numBands];
    int order[numBands] {};
    int count = 0;
    int numChannels = 2;
    bool anyMidSide = false;
};
} // namespace dorven
