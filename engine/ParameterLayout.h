#pragma once

#include "engine/BandParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace dorven
{
inline constexpr int numGlobalParameters = 11;
inline constexpr int numParameters = numGlobalParameters + numBands * numBandParameters; // 467

// The full parameter layout: eleven globals, then 24 band groups.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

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
