// The fuzz targets link the processor without its interface: no editor is ever made here.
#include "engine/PluginProcessor.h"

juce::AudioProcessorEditor* DorvenAudioProcessor::createEditor()
{
    return nullptr;
}
