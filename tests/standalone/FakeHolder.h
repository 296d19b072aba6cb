/*
 * Stands in for the standalone app's holder and its audio device, so tests can set the mute value,
 * sample rate, buffer size and active inputs without hardware. Creating a FakeHolder registers it
 * through setHolderAccess, and code that asks for the holder then reads the members the test
 * changes. It starts without a device; a test puts a FakeDevice into it when it needs one.
 * Destroying the holder sets the access to null rather than to an earlier holder, so use one at a
 * time.
 */
#pragma once

#include "standalone/HostBridge.h"

namespace dorven::test
{
// An audio device that only reports what a test sets.
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice(const juce::String& name, double rate, int buffer) : juce::AudioIODevice(name, "JACK"), rate(rate), buffer(buffer) {}

    juce::StringArray getOutputChannelNames() override { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "in 1", "in 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { buffer }; }
    int getDefaultBufferSize() override { return buffer; }
    // The empty string is JUCE's sign for success. The arguments are ignored and opened is not
    // set, so after close() a test has to set opened itself.
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is dropped, so no audio is ever pulled through this device.
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return opened; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return buffer; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask: 3 is binary 11, both outputs on.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    double rate;
    int buffer;
    bool opened = true;
    // Bit 0 only, so the first of the two inputs is active until a test changes it.
    juce::BigInteger inputs { 1 };
};

// A holder with a mute value and an optional device; installs itself while it lives.
class FakeHolder : public standalone::HolderAccess
{
public:
    FakeHolder() { standalone::setHolderAccess(this); }
    ~FakeHolder() override { standalone::setHolderAccess(nullptr); }

    bool hasHolder() override { return true; }
    // Points into this object, so it must not be used after the holder is gone.
    juce::Value* muteInputValue() override { return &mute; }
    // Null until a test sets device.
    juce::AudioIODevice* currentDevice() override { return device.get(); }
    void showAudioSettingsDialog() override { ++settingsShown; }

    juce::Value mute { juce::var(true) };
    std::unique_ptr<FakeDevice> device;
    int settingsShown = 0;
};
} // namespace dorven::test
