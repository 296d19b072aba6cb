#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

namespace dorven::standalone
{
// What the stand-alone bar needs of JUCE's stand-alone wrapper and its holder. The wrapper's
// side is installed by the application (it is the only code that sees the holder's type); tests
// install their own. Message thread.
class HolderAccess
{
public:
    virtual ~HolderAccess() = default;
    // A holder exists now.
    virtual bool hasHolder() = 0;
    // The holder's mute-input value; null without a holder.
    virtual juce::Value* muteInputValue() = 0;
    // The holder's current audio device; null without a holder or device.
    virtual juce::AudioIODevice* currentDevice() = 0;
    // Opens the holder's audio settings dialog; nothing without a holder.
    virtual void showAudioSettingsDialog() = 0;
};

// Installs the access used by every function below (null: no holder anywhere). The caller keeps
// the object alive while it is installed. Message thread.
void setHolderAccess(HolderAccess* access);
HolderAccess* getHolderAccess();

// A holder exists.
bool isStandalone();
// The holder's mute-input value; true without a holder.
bool isInputMuted();
// Clears the holder's mute-input value; nothing without a holder.
void unmuteInput();
// The current device is open and has at least one active input channel.
bool hasActiveInput();
// The bar's device line: empty without a holder, the no-device text without an open device
// (JACK closes its device when the server goes away), else name, rate and buffer size.
juce::String deviceStatusText();
// Opens the wrapper's audio settings dialog; nothing without a holder.
void showAudioSettings();

// "name  -  48.0 kHz  -  480 samples" ("samples" translated, the name never).
juce::String formatDeviceLine(const juce::String& deviceName, double sampleRate, int bufferSize);
} // namespace dorven::standalone
