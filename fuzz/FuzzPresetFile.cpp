// A preset file: the input written as a file in the preset folder, loaded, and the folder listed.
#include "FuzzSupport.h"

#include "engine/PluginProcessor.h"
#include "state/PresetLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    static auto* processor = new DorvenAudioProcessor();
    auto& library = processor->presetLibrary;

    const auto file = dorven::fuzz::writeInput(dorven::getPresetFolder().getChildFile("Fuzz.dvnpreset"), data, size);
    juce::String error;
    library.loadFromFile(file, &error);
    library.refresh();
    const int index = library.indexOfId("user:Fuzz.dvnpreset");
    library.load(index, &error);
    library.duplicate(index, &error);
    for (auto& other : dorven::getPresetFolder().findChildFiles(juce::File::findFiles, false))
        if (other != file)
            other.deleteFile();
    return 0;
}
