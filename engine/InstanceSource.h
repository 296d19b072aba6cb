#pragma once

#include "engine/AudioTap.h"
#include "engine/BandSettings.h"

#include <juce_graphics/juce_graphics.h>

namespace dorven
{
// What an instance offers to the instance registry. The registry calls these on the message thread.
struct InstanceSource
{
    virtual ~InstanceSource() = default;

    // The host's track name; may be empty.
    virtual juce::String getTrackName() const = 0;
    // The host's track colour; alpha 0 means none.
    virtual juce::Colour getTrackColour() const = 0;
    // The tap of the instance's equalised output (mono, the mean of the channels).
    virtual AudioTap& getAudioTap() = 0;
    // The instance's sample rate in Hz.
    virtual double currentSampleRate() const = 0;
    // Writes the instance's 24 effective bands into consecutive records; returns destination.
    virtual BandSettings* getBandSnapshot(BandSettings* destination) const = 0;
};
} // namespace dorven
