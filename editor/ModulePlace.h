#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// Stands where a module's panel goes while that panel is not part of the program: draws the
// module's title (if any) where the panel draws its own, under the card's handle, and nothing
// else. Message thread.
class ModulePlace : public juce::Component
{
public:
    explicit ModulePlace(const juce::String& englishTitle = {}) : title(englishTitle)
    {
        setInterceptsMouseClicks(false, false);
    }

    const juce::String title;

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulePlace)
};
} // namespace dorven
