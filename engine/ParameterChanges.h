#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace dorven
{
// Counts the value changes of every parameter of a tree. A reader that finds the same count as
// before knows no parameter value moved in between: the tree stores a value before the count moves,
// so a count read before the values it guards never misses a change. The count moves on whatever
// thread set the value (host automation may set it on the audio thread) and is read on any thread.
class ParameterChanges : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ParameterChanges(juce::AudioProcessorValueTreeState& state);
    ~ParameterChanges() override;

    // Any thread: the number of value changes so far (wraps around).
    std::uint32_t count() const noexcept { return changes.load(std::memory_order_acquire); }

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& state;
    juce::StringArray ids;
    std::atomic<std::uint32_t> changes { 0 };

    JUCE_DECLARE_NON_COPYABLE(ParameterChanges)
};
} // namespace dorven
