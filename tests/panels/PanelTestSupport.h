#pragma once

#include "support/ComponentTestSupport.h"

#include <cstdlib>

// What the panel tests add to the shared component helpers. Message thread.
namespace dorven::paneltest
{
// The component painted over an opaque background, so translucent fills show their blended colour.
inline juce::Image renderOpaque(juce::Component& c, juce::Colour background = juce::Colours::black)
{
    return dorven::test::render(c.getWidth(), c.getHeight(), [&c](juce::Graphics& g) { c.paintEntireComponent(g, true); },
                                background);
}

// Pixels close to a colour (each channel within tolerance, alpha above half).
inline int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return dorven::test::countPixels(image, area, [&](juce::Colour c)
    {
        return c.getAlpha() > 128 && std::abs(c.getRed() - colour.getRed()) <= tolerance
               && std::abs(c.getGreen() - colour.getGreen()) <= tolerance
               && std::abs(c.getBlue() - colour.getBlue()) <= tolerance;
    });
}
} // namespace dorven::paneltest
