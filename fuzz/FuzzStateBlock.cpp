// The plug-in state: the input as the XML text of a state block, given to setStateInformation,
// then saved and restored again.
#include "FuzzSupport.h"

#include "engine/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    static auto* processor = new DorvenAudioProcessor();

    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        // The first byte, when present, may make the length lie about the text.
        const int lie = size > 0 && data[0] == 0xff ? 1000 : 0;
        out.writeInt((int) size + lie);
        out.write(data, size);
    }
    processor->setStateInformation(block.getData(), (int) block.getSize());

    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    processor->setStateInformation(saved.getData(), (int) saved.getSize());
    return 0;
}
