#pragma once

#include "engine/BandSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace dorven
{
class BandActions;

// Carries one continuous edit of the primary band (a drag, a wheel step, a knob drag) over to the
// other selected bands: frequencies, Q and times by the same ratio, gains and levels by the same
// offset. It never writes the primary band itself. Every gesture opened by begin is closed by end,
// a new begin or the destructor. Message thread only.
class LinkedEdit
{
public:
    // One other band and parameter that follows the edit.
    struct Target
    {
        int band = -1;
        juce::String suffix;
        float startValue = 0.0f;                         // plain value when the edit began
        juce::RangedAudioParameter* parameter = nullptr; // owned by the processor
    };

    explicit LinkedEdit(BandActions& actions);
    ~LinkedEdit();

    // Starts a linked edit of these parameter suffixes when the band is part of a multi-selection,
    // opening a change gesture on every following parameter; otherwise stays idle.
    void begin(int primaryBand, const juce::StringArray& suffixes);
    // Moves every target of the suffix after the primary's new plain value. Non-finite: nothing.
    void apply(const juce::String& suffix, float newPrimaryValue);
    // Closes the gestures and returns to idle; harmless when idle.
    void end();

    bool isActive() const { return primaryBand >= 0; }
    int getPrimaryBand() const { return primaryBand; }
    const std::vector<Target>& getTargets() const { return targets; }

    // Whether the parameter has an effect on a band of these settings.
    static bool parameterApplies(const BandSettings& band, const juce::String& suffix);
    // The ratio rule for "freq", "q", "att", "rel", "tlo", "thi" (when the primary started above 0),
    // the offset rule otherwise.
    static float linkedValue(const juce::String& suffix, float primaryStart, float targetStart, float newPrimary);

private:
    BandActions& actions;
    int primaryBand = -1;
    std::map<juce::String, float> startValues;
    std::vector<Target> targets;

    JUCE_DECLARE_NON_COPYABLE(LinkedEdit)
};
} // namespace dorven
