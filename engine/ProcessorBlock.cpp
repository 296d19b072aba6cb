#include "engine/PluginProcessor.h"

#include "engine/SignalGuards.h"

void DorvenAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Main view: the first n channels of the buffer. An empty block does nothing at all.
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin(2, getMainBusNumOutputChannels(), buffer.getNumChannels());
    if (numSamples <= 0 || numChannels <= 0)
        return;

    // The stand-alone file replaces the live input.
    if (filePlayer != nullptr && liveInput.load(std::memory_order_relaxed) == 0)
        filePlayer->renderBlock(buffer, numChannels, numSamples);

    // Sidechain view: input bus 1, when it is enabled and the buffer carries its channels.
    int sidechainChannels = 0;
    const float* sidechain[2] = { nullptr, nullptr };
    if (getBusCount(true) >= 2)
    {
        const int mainInputs = getChannelCountOfBus(true, 0);
        const int k = getChannelCountOfBus(true, 1);
        if (k > 0 && mainInputs + k <= buffer.getNumChannels())
        {
            sidechainChannels = juce::jmin(k, 2);
            for (int c = 0; c < sidechainChannels; ++c)
                sidechain[c] = buffer.getReadPointer(mainInputs + c);
        }
    }
    sidechainActive.store(sidechainChannels > 0, std::memory_order_relaxed);

    // A NaN or infinite sample from the host is silence before any meter, tap, filter, detector
    // or transform sees it (one would stay in their states for good).
    for (int c = 0; c < numChannels; ++c)
        dorven::zeroNonFinite(buffer.getWritePointer(c), numSamples);
    for (int c = 0; c < sidechainChannels; ++c)
        dorven::zeroNonFinite(const_cast<float*>(sidechain[c]), numSamples);

    updateEngineParameters(numSamples);

    // Before the equaliser: input meter, then the pre, EQ-match input and resonance taps; with a
    // sidechain the sidechain and EQ-match sidechain taps.
    {
        const float* const* mainView = buffer.getArrayOfReadPointers();
        inputLevels.add(mainView, numChannels, numSamples);
        preTap.pushMono(mainView, numChannels, numSamples);
        matchInputTap.pushMono(mainView, numChannels, numSamples);
        resonanceTap.pushMono(mainView, numChannels, numSamples);
        if (sidechainChannels > 0)
        {
            sidechainTap.pushMono(sidechain, sidechainChannels, numSamples);
            matchSidechainTap.pushMono(sidechain, sidechainChannels, numSamples);
        }
    }

    engine.process(buffer.getArrayOfWritePointers(), numChannels, numSamples,
                   sidechainChannels > 0 ? sidechain : nullptr, sidechainChannels);

    // The equalised signal for the other instances, before the reference track.
    instanceTap.pushMono(buffer.getArrayOfReadPointers(), numChannels, numSamples);

    // The reference track is pulled in every block so it stays in step with the file player;
    // it replaces the output only while it is listened to.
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

    // What is heard: post tap, output meter, loudness meter, in this order.
    {
        const float* const* heard = buffer.getArrayOfReadPointers();
        postTap.pushMono(heard, numChannels, numSamples);
        outputLevels.add(heard, numChannels, numSamples);
        loudnessMeter.process(heard, numChannels, numSamples);
    }

    for (int ch = numChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, numSamples);
}
