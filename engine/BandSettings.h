#pragma once

#include "engine/FilterDesign.h"

#include <array>

namespace dorven
{
inline constexpr int numBands = 24;

// Band shapes, indexes into bandTypeNames().
enum BandType
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    lowCut = 3,
    highCut = 4,
    notch = 5,
    bandPass = 6,
    tiltShelf = 7,
    allPass = 8,
    flatTilt = 9
};

// Band placements, indexes into placementNames().
enum Placement
{
    placeStereo = 0,
    placeLeft = 1,
    placeRight = 2,
    placeMid = 3,
    placeSide = 4
};

// Slopes in dB/oct that the "slope" choice indexes; 1000 stands for "Brickwall".
inline constexpr std::array<int, 13> slopeValues { 3, 6, 9, 12, 15, 18, 24, 30, 36, 48, 72, 96, 1000 };

// The settings of one band, as read from its parameters or in effective form. The members'
// initialisers are the band defaults; engine/BandFields.h describes each field.
struct BandSettings
{
    bool used = false;
    bool enabled = true;
    int type = bell;
    float freq = 1000.0f;      // Hz
    float gain = 0.0f;         // dB
    float q = 1.0f;
    int slope = 12;            // dB/oct, one of slopeValues (1000 = brickwall)
    int placement = placeStereo;
    bool dynamic = false;
    float threshold = -30.0f;  // dB
    float range = -6.0f;       // dB
    float attack = 10.0f;      // ms
    float release = 150.0f;    // ms
    bool sidechain = false;
    bool autoTiming = false;
    bool freeTrigger = false;
    float triggerLow = 200.0f; // Hz
    float triggerHigh = 5000.0f; // Hz
    bool spectral = false;
    bool analog = false;       // not a band parameter: the global switch, copied into effective bands

    // Every member in order, floats by value (a field that is not a number never compares equal).
    bool operator==(const BandSettings& other) const = default;
};

bool isGainType(int type);
bool usesSlope(int type);
int normaliseSlope(int slope);
bool bandUsesQ(int type, int slope);

// Index of the first slope not below the given value; 12 when all are below it.
int slopeIndexForValue(int slopeDbPerOctave);

// The designer's input for a band record: shape, frequency, gain, Q, slope and analog.
FilterSpec filterSpecOf(const BandSettings& band);

// The effective band: gain scale (percent) applied to gain-type shapes, the gain-Q rule to bells,
// and the global analog switch copied in.
BandSettings makeEffectiveBand(BandSettings band, float gainScalePercent, bool gainQ, bool analog);
} // namespace dorven
