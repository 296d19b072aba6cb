#include "engine/PluginProcessor.h"

void DorvenAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin(2, getMainBusNumOutputChannels(), buffer.getNumChannels());
    if (numSamples <= 0 || numChannels <= 0)
        return;

    if (filePlayer != nullptr && liveInput.load(std::memory_order_relaxed) == 0)
        filePlayer->renderBlock(buffer, numChannels, numSamples);

    auto sidechainBus = getBusBuffer(buffer, true, 1);
    const int sidechainChannels = juce::jmin(2, sidechainBus.getNumChannels());
    sidechainActive.store(sidechainChannels > 0, std::memory_order_relaxed);

    updateEngineParameters();
    engine.process(buffer.getArrayOfWritePointers(), numChannels, numSamples,
                   sidechainChannels > 0 ? sidechainBus.getArrayOfReadPointers() : nullptr, sidechainChannels);

    if (referencePlayer != nullptr && referencePlayer->hasFile())
    {
        const bool listen = referenceListen.load(std::memory_order_relaxed);
        const float gain = referenceGain.load(std::memory_order_relaxed);
        const int chunk = juce::jmin(maxBlockSize, referenceBuffer.getNumSamples());
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = juce::jmin(chunk, numSamples - start);
            referencePlayer->renderBlock(referenceBuffer, numChannels, n);
            if (listen)
                for (int ch = 0; ch < numChannels; ++ch)
                    juce::FloatVectorOperations::copyWithMultiply(buffer.getWritePointer(ch, start),
                                                                  referenceBuffer.getReadPointer(ch), gain, n);
        }
    }

    for (int ch = numChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, numSamples);
}
