#pragma once

#include "engine/BandSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace dorven
{
// One row of the built-in preset table.
struct FactoryPreset
{
    const char* id;                 // "<category prefix>.<slug>", unique
    const char* name;               // display name, unique, never translated
    const char* category;           // one of getPresetCategories()
    const char* description;        // English; shown through the description tables
    std::vector<BandSettings> bands; // 0 to 6 bands, for slots 1, 2, ... in order
    float outputGain = 0.0f;        // dB
    bool autoGain = false;
};

// The 185 factory presets in list order, built on first call and constant afterwards.
// Message thread in practice (safe from any thread after the first call).
const std::vector<FactoryPreset>& getFactoryPresets();

// The 22 categories in display order, built on first call. Message thread.
const juce::StringArray& getPresetCategories();

namespace factory
{
// Band builders: used, enabled, Stereo, dynamic off (-30 dB, -6 dB, 10 ms, 150 ms), no sidechain,
// no auto timing, free trigger off (200 to 5000 Hz), not spectral, analog off. Hz, dB, Q,
// slope in dB/oct (1000 = brickwall).
BandSettings bell(float frequency, float gain, float q);
BandSettings lowShelf(float frequency, float gain, int slope, float q);
BandSettings highShelf(float frequency, float gain, int slope, float q);
BandSettings lowCut(float frequency, int slope, float q);
BandSettings highCut(float frequency, int slope, float q);
BandSettings notch(float frequency, float q);
BandSettings bandPass(float frequency, float q);
BandSettings tiltShelf(float frequency, float gain);
BandSettings flatTilt(float frequency, float gain);

// Band modifiers: each changes the band and hands it back so calls chain.
BandSettings mid(BandSettings band);
BandSettings side(BandSettings band);
BandSettings dynamic(BandSettings band, float thresholdDb, float rangeDb, float attackMs, float releaseMs);
BandSettings sidechain(BandSettings band);
BandSettings autoTiming(BandSettings band);
BandSettings freeTrigger(BandSettings band, float lowHz, float highHz);
BandSettings spectral(BandSettings band);

// The Q of every cut and shelf in the table: the decimal 0.7071 as a float.
constexpr float butterworthQ = 0.7071f;
} // namespace factory
} // namespace dorven
