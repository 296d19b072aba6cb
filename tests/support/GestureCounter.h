#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>

namespace dorven::test
{
// Counts change gestures of every parameter of a processor and which parameters were changed.
struct GestureCounter : juce::AudioProcessorListener
{
    int begun = 0;
    int ended = 0;
    std::set<int> changedIndexes;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changedIndexes.insert(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++ended; }
    void clear()
    {
        begun = ended = 0;
        changedIndexes.clear();
    }
};
} // namespace dorven::test
