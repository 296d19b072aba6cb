#pragma once

#include "engine/BandFields.h"
#include "engine/BandSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace dorven
{
// "b" + two-digit one-based band number + "_" + suffix; band index 0 with "freq" gives b01_freq.
juce::String bandParameterId(int bandIndex, const char* suffix);

// The nineteen raw parameter values of one band, looked up once; read() is lock-free.
class BandParameters
{
public:
    BandParameters() = default;
    BandParameters(juce::AudioProcessorValueTreeState& state, int bandIndex);

    // The band's record with every value clamped to its range; analog is false. Any thread.
    BandSettings read() const;
    // The nineteen raw values as they are now, in layout order (the default for a missing one),
    // and the record read() makes of such values. Any thread.
    void loadRaw(float* values) const;
    static BandSettings fromRaw(const float* values);

private:
    std::array<std::atomic<float>*, numBandParameters> raw {};
};

BandSettings readBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex);

// The band's nineteen plain parameter values in layout order, as writeBandSettings writes them:
// switches 0 or 1, choices their index (the slope its slope-table index). Any thread.
std::array<float, numBandParameters> bandParameterValues(const BandSettings& band);

// Writes a whole band with change gestures; "on" and "used" last, except that a band being
// freed is switched unused first so it stops sounding before the rest is rewritten.
// Message thread.
void writeBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex, const BandSettings& band);

// Sets one parameter by id and plain value; nothing when the normalised change is below 1e-7.
// Message thread.
void setParameterValue(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);
} // namespace dorven
