#pragma once

#include "engine/FilterDesign.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace dorven
{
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

// The settings of one band, as read from its parameters or in effective form.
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
    bool analog = false;

    bool operator==(const BandSettings& other) const;
    bool operator!=(const BandSettings& other) const { return ! (*this == other); }
};

bool isGainType(int type);
bool usesSlope(int type);
int normaliseSlope(int slope);
bool bandUsesQ(int type, int slope);

// The nineteen raw parameter values of one band, looked up once; read() is lock-free.
class BandParameters
{
public:
    BandParameters() = default;
    BandParameters(juce::AudioProcessorValueTreeState& state, int bandIndex);

    // The band's record with every value clamped to its range; analog is false. Any thread.
    BandSettings read() const;

private:
    std::array<std::atomic<float>*, 19> raw {};
};

// The designer's input for a band record: shape, frequency, gain, Q, slope and analog.
FilterSpec filterSpecOf(const BandSettings& band);

BandSettings readBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex);

// The effective band: gain scale (percent) applied to gain-type shapes, the gain-Q rule to bells,
// and the global analog switch copied in.
BandSettings makeEffectiveBand(BandSettings band, float gainScalePercent, bool gainQ, bool analog);

// Writes a whole band with change gestures; "on" and "used" last, except that a band being
// freed is switched unused first so it stops sounding before the rest is rewritten.
// Message thread.
void writeBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex, const BandSettings& band);

// Sets one parameter by id and plain value; nothing when the normalised change is below 1e-7.
// Message thread.
void setParameterValue(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);
} // namespace dorven
