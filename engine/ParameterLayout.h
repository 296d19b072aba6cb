#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace dorven
{
inline constexpr int numBands = 24;
inline constexpr int numGlobalParameters = 11;
inline constexpr int numBandParameters = 19;
inline constexpr int numParameters = numGlobalParameters + numBands * numBandParameters; // 467

// The band parameter suffixes in layout order.
inline constexpr std::array<const char*, numBandParameters> bandParameterSuffixes {
    "used", "on", "type", "freq", "gain", "q", "slope", "place", "dyn", "thr",
    "range", "att", "rel", "sc", "auto", "tfree", "tlo", "thi", "spec"
};

// Slopes in dB/oct that the "slope" choice indexes; 1000 stands for "Brickwall".
inline constexpr std::array<int, 13> slopeValues { 3, 6, 9, 12, 15, 18, 24, 30, 36, 48, 72, 96, 1000 };

// The full parameter layout: eleven globals, then 24 band groups.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// "b" + two-digit one-based band number + "_" + suffix; band index 0 with "freq" gives b01_freq.
juce::String bandParameterId(int bandIndex, const char* suffix);

// Index of the first slope not below the given value; 12 when all are below it.
int slopeIndexForValue(int slopeDbPerOctave);

// Slope value for a raw choice value: nearest integer, limited to 0..12.
int slopeValueForIndex(float rawIndex);

const juce::StringArray& bandTypeNames();
const juce::StringArray& bandTypeIds();
const juce::StringArray& placementNames();
const juce::StringArray& slopeNames();

// A float parameter that refuses typed texts reading as infinite or not a number.
class FloatParameter : public juce::AudioParameterFloat
{
public:
    FloatParameter(const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                   float defaultValue, const juce::AudioParameterFloatAttributes& attributes);
    float getValueForText(const juce::String& text) const override;

private:
    std::function<float(const juce::String&)> parse;
};
} // namespace dorven
