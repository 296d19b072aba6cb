/*
 * Stateless rules over band settings: which shapes use gain, slope or Q, how slopes are rounded,
 * and how the global controls fold into a band.
 */
#include "engine/BandSettings.h"

#include "engine/BandFields.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
bool isGainType(int type)
{
    return type == bell || type == lowShelf || type == highShelf || type == tiltShelf || type == flatTilt;
}

bool usesSlope(int type)
{
    return type == lowShelf || type == highShelf || type == lowCut || type == highCut || type == tiltShelf;
}

int normaliseSlope(int slope)
{
    // Integer division rounds down to a multiple of 6, at most 96: 47 gives 42 and 1000 gives 96,
    // while 3 gives 0, which the next line lifts to 6.
    const int s = (std::min(slope, 96) / 6) * 6;
    return s < 6 ? 6 : s;
}

bool bandUsesQ(int type, int slope)
{
    switch (type)
    {
        case lowShelf:
        case highShelf:
        case tiltShelf:
            // A shelf slope of 11 still normalises to 6, so Q counts from 12 upwards.
            return normaliseSlope(slope) > 6;
        case lowCut:
        case highCut:
            return slope >= 12 && slope < 1000;
        case flatTilt:
            return false;
        default:
            return true;
    }
}

int slopeIndexForValue(int slope)
{
    // Relies on slopeValues ascending: 20 stops at 24, index 6.
    for (int i = 0; i < (int) slopeValues.size(); ++i)
        if (slopeValues[(size_t) i] >= slope)
            return i;
    return (int) slopeValues.size() - 1;
}

FilterSpec filterSpecOf(const BandSettings& band)
{
    FilterSpec spec;
    spec.type = band.type;
    spec.freq = band.freq;
    spec.gain = band.gain;
    spec.q = band.q;
    spec.slope = band.slope;
    spec.analog = band.analog;
    return spec;
}

BandSettings makeEffectiveBand(BandSettings band, float gainScalePercent, bool gainQ, bool analog)
{
    band.analog = analog;
    if (isGainType(band.type))
        band.gain = (gainScalePercent * 0.01f) * band.gain;
    // Must follow the gain scaling: 12 dB at 200 percent is 24 dB here, so Q 1 becomes 2. Cuts
    // narrow like boosts.
    if (band.type == bell && gainQ)
        band.q = std::clamp(std::pow(2.0f, std::abs(band.gain) / 24.0f) * band.q, bandField::q.minimum,
                            bandField::q.maximum);
    return band;
}
} // namespace dorven
