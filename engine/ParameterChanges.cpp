#include "engine/ParameterChanges.h"

namespace dorven
{
ParameterChanges::ParameterChanges(juce::AudioProcessorValueTreeState& s) : state(s)
{
    for (auto* parameter : state.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            ids.add(withId->paramID);
    for (const auto& id : ids)
        state.addParameterListener(id, this);
}

ParameterChanges::~ParameterChanges()
{
    for (const auto& id : ids)
        state.removeParameterListener(id, this);
}

void ParameterChanges::parameterChanged(const juce::String&, float)
{
    // Release: whoever reads the new count also sees the value stored before it.
    changes.fetch_add(1, std::memory_order_release);
}
} // namespace dorven
