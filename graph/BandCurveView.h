#pragma once

#include "engine/BandSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The band editor's small response view of one band: its effective curve from 20 Hz to 20 kHz,
// the curve at GAIN + RANGE dashed when the band is dynamic, and the current dynamic gain.
// Recomputed only when its inputs change. Message thread only.
class BandCurveView : public juce::Component
{
public:
    // Takes new inputs (effective settings, band, sample rate in Hz, dynamic gain in dB) and repaints
    // when the settings, band or rate differ or the gain moved by 0.05 dB or more; true then.
    bool update(const BandSettings& effective, int bandIndex, double rate, float dynamicGainDb);

    void paint(juce::Graphics& g) override;

    // The response of the settings with gain + offset, as y positions of 90 points in the plot area
    // (log frequency 20 Hz..20 kHz, scale dB at the plot edges), kept 2 px inside the frame.
    static juce::Path responsePath(const BandSettings& settings, float gainOffset, double rate,
                                   juce::Rectangle<float> plot, juce::Rectangle<float> frame, float scaleDb);

    const BandSettings& getSettings() const { return settings; }
    int getBand() const { return band; }
    double getSampleRate() const { return sampleRate; }
    float getDynamicGain() const { return dynamicGain; }

private:
    BandSettings settings;
    int band = -1;
    double sampleRate = 0.0;
    float dynamicGain = 0.0f;
};
} // namespace dorven
