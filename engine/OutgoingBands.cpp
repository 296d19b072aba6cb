/*
 * Keeps a frozen copy of a chain of band filters and goes on running audio through it in place.
 * The capture step packs the participating bands into the front of one array with their
 * coefficients, running state, placement and mix. The process step sends each packed band through
 * run, which carries the filter state on from call to call. A capture has to come first, because
 * it also settles the channel count and whether a mid/side pass is needed.
 */
#include "engine/OutgoingBands.h"

#include <algorithm>
#include <cstring>

namespace dorven
{
void OutgoingBands::capture(const BandProcessor* source, const bool* inPath, int channels) noexcept
{
    numChannels = std::clamp(channels, 1, 2);
    count = 0;
    anyMidSide = false;
    for (int i = 0; i < numBands; ++i)
    {
        const BandProcessor& b = source[i];
        const int placement = b.getPlacementInEffect();
        // Bands that do nothing on this channel count are left out, as the engine leaves them.
        if (! inPath[i] || (numChannels == 1 && (placement == placeRight || placement == placeSide)))
            continue;
        Band& band = bands[count];
        band.filter = b.getFilter();
        std::memcpy(band.state, b.filterStateData(), sizeof(State));
        band.placement = placement;
        band.mix = std::clamp(b.getRampCurrent(), 0.0, 1.0);
        anyMidSide = anyMidSide || (numChannels == 2 && (placement == placeMid || placement == placeSide));
        order[count++] = i;
    }
}

// A call with one channel uses column 0 of the state, whichever physical channel the pointer
// names.
void OutgoingBands::run(Band& band, double* const* channels, int channelCount, int k) noexcept
{
    constexpr int maxBlock = BandProcessor::maxBlock;
    double input[2][maxBlock];
    // The dry input is copied only for a partly faded band, because the sections overwrite x in
    // place.
    const bool mixed = band.mix < 1.0;
    for (int c = 0; c < channelCount; ++c)
    {
        if (mixed)
            std::memcpy(input[c], channels[c], sizeof(double) * (size_t) k);
        double* x = channels[c];
        for (int s = 0; s < band.filter.numSections; ++s)
        {
            const Biquad q = band.filter.sections[(size_t) s];
            double s1 = band.state[s][0][c], s2 = band.state[s][1][c];
            for (int j = 0; j < k; ++j)
                x[j] = biquadStep(q, s1, s2, x[j]);
            band.state[s][0][c] = s1;
            band.state[s][1][c] = s2;
        }
        if (mixed)
            for (int j = 0; j < k; ++j)
                x[j] = input[c][j] + (x[j] - input[c][j]) * band.mix;
    }
}

void OutgoingBands::process(double* const* channels, int k) noexcept
{
    // The stack buffer in run holds maxBlock samples per channel, hence the limit.
    k = std::min(k, (int) BandProcessor::maxBlock);
    double* left[1] = { channels[0] };
    // With one channel the second pointer is not read.
    double* right[1] = { numChannels == 2 ? channels[1] : channels[0] };
    if (anyMidSide)
    {
        for (int j = 0; j < k; ++j)
        {
            const double l = channels[0][j], r = channels[1][j];
            channels[0][j] = (l + r) * 0.5;
            channels[1][j] = (l - r) * 0.5;
        }
        for (int b = 0; b < count; ++b)
        {
            if (bands[b].placement == placeMid)
                run(bands[b], left, 1, k);
            else if (bands[b].placement == placeSide)
                run(bands[b], right, 1, k);
        }
        // Undoes the encoding exactly in level: l = 1, r = 0.5 gives m = 0.75, s = 0.25, and back
        // 1 and 0.5.
        for (int j = 0; j < k; ++j)
        {
            const double m = channels[0][j], s = channels[1][j];
            channels[0][j] = m + s;
            channels[1][j] = m - s;
        }
    }
    for (int b = 0; b < count; ++b)
    {
        Band& band = bands[b];
        switch (band.placement)
        {
            case placeStereo: run(band, channels, numChannels, k); break;
            case placeLeft: run(band, left, 1, k); break;
            case placeRight: run(band, right, 1, k); break;
            // With two channels the mid bands have already run above; a single channel is all mid.
            case placeMid:
                if (numChannels == 1)
                    run(band, left, 1, k);
                break;
            default: break;
        }
    }
}
} // namespace dorven
