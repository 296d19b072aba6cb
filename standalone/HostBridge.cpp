/*
 * Answers the bar's questions about the audio device and input mute through one installed
 * HolderAccess, with fallbacks when there is none. holder and openDevice turn a missing holder or
 * a closed device into null, so the public functions test a single pointer. Both are looked up
 * anew on each call; only the formatted status line is cached.
 */
#include "standalone/HostBridge.h"

#include "state/Translations.h"

namespace dorven::standalone
{
namespace
{
// Not owned: whoever installs the object must install null or another one before destroying it.
HolderAccess* installedAccess = nullptr;

HolderAccess* holder()
{
    return installedAccess != nullptr && installedAccess->hasHolder() ? installedAccess : nullptr;
}

juce::AudioIODevice* openDevice(HolderAccess& access)
{
    auto* device = access.currentDevice();
    return device != nullptr && device->isOpen() ? device : nullptr;
}
} // namespace

void setHolderAccess(HolderAccess* access)
{
    installedAccess = access;
}

HolderAccess* getHolderAccess()
{
    return installedAccess;
}

bool isStandalone()
{
    return holder() != nullptr;
}

bool isInputMuted()
{
    auto* access = holder();
    if (access == nullptr)
        return true;
    auto* value = access->muteInputValue();
    // A missing value counts as muted, like a missing holder.
    return value == nullptr || (bool) value->getValue();
}

void unmuteInput()
{
    if (auto* access = holder())
        if (auto* value = access->muteInputValue())
            value->setValue(false);
}

bool hasActiveInput()
{
    auto* access = holder();
    if (access == nullptr)
        return false;
    auto* device = openDevice(*access);
    // A device opened for output only has no bits set here and gives false.
    return device != nullptr && device->getActiveInputChannels().countNumberOfSetBits() > 0;
}

juce::String deviceStatusText()
{
    auto* access = holder();
    if (access == nullptr)
        return {};
    auto* device = openDevice(*access);
    if (device == nullptr)
        return i18n::tr("No audio device - open Audio Settings");
    // The bar asks many times a second: the line is formatted again only when a part of it moved.
    struct Line
    {
        juce::String name;
        double rate = 0.0;
        int bufferSize = 0;
        const i18n::Table* language = nullptr;
        juce::String text;
    };
    // Shared by all callers without a lock, so it relies on the message thread. The null language
    // of a fresh Line never equals a table's address, so the first call always formats.
    static Line made;
    const auto name = device->getName();
    const double rate = device->getCurrentSampleRate();
    const int bufferSize = device->getCurrentBufferSizeSamples();
    const auto* language = &i18n::getCurrentTable();
    if (made.language != language || made.name != name || made.rate != rate || made.bufferSize != bufferSize)
        made = { name, rate, bufferSize, language, formatDeviceLine(name, rate, bufferSize) };
    return made.text;
}

void showAudioSettings()
{
    if (auto* access = holder())
        access->showAudioSettingsDialog();
}

juce::String formatDeviceLine(const juce::String& deviceName, double sampleRate, int bufferSize)
{
    // The rate keeps one decimal: 44100 gives 44.1 kHz.
    return deviceName + "  -  " + juce::String(sampleRate / 1000.0, 1) + " kHz  -  " + juce::String(bufferSize)
           + " " + i18n::tr("samples");
}
} // namespace dorven::standalone
