// Clipboard texts: the input as the system's clipboard text (bytes as they came), read as a band
// and as settings, and pasted into a processor.
#include "FuzzSupport.h"

#include "engine/PluginProcessor.h"
#include "state/Clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    static auto* processor = new DorvenAudioProcessor();

    const auto copy = dorven::fuzz::exactCopy(data, size);
    const auto text = juce::String::fromUTF8(copy.get(), (int) size);
    if (const auto band = dorven::bandFromClipboardText(text))
        dorven::bandFromClipboardText(dorven::bandClipboardText(*band));
    if (dorven::clipboardMayHoldSettings(text))
    {
        juce::String error;
        if (processor->presetLibrary.pasteSettings(text, &error))
            processor->presetLibrary.pasteSettings(processor->presetLibrary.copySettings(), &error);
    }
    return 0;
}
