// Compiled into the stand-alone application only (next to JUCE's own wrapper), since the
// holder's type needs the plug-in client's definitions. It installs the holder access that the
// stand-alone bar's functions use.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "standalone/HostBridge.h"

namespace dorven::standalone
{
namespace
{
// The wrapper's holder while it exists: JUCE finds it through the stand-alone window on the desktop.
juce::StandalonePluginHolder* getHolder()
{
    return juce::StandalonePluginHolder::getInstance();
}

class WrapperHolderAccess final : public HolderAccess
{
public:
    bool hasHolder() override { return getHolder() != nullptr; }

    juce::Value* muteInputValue() override
    {
        auto* h = getHolder();
        return h != nullptr ? &h->getMuteInputValue() : nullptr;
    }

    juce::AudioIODevice* currentDevice() override
    {
        auto* h = getHolder();
        return h != nullptr ? h->deviceManager.getCurrentAudioDevice() : nullptr;
    }

    void showAudioSettingsDialog() override
    {
        if (auto* h = getHolder())
            h->showAudioSettingsDialog();
    }
};

WrapperHolderAccess wrapperAccess;

// Installed before main runs; the object lives as long as the program.
const bool installed = [] {
    setHolderAccess(&wrapperAccess);
    return true;
}();
} // namespace
} // namespace dorven::standalone
