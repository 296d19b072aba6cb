#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven
{
// The plot's backdrop as one image: a rounded rectangle (corner 8) filled with the shadow colour
// from alpha 0x29 at the top to 0x57 at the bottom, with a radial wash of the accent colour from
// alpha 0x17 at (0.5 W, 0.4 H) to 0 at the bottom-right corner over it. Computed pixel by pixel in
// one pass (the same picture as the two gradient fills, several times faster). The image covers
// the plot's whole-pixel bounds at the given pixel scale; draw it at getBackdropOrigin. Any thread.
juce::Image renderPlotBackdrop(juce::Rectangle<float> plot, float scale, juce::Colour shadow, juce::Colour accent);

// Where the backdrop image's top-left pixel lies, in the plot's coordinates before scaling.
juce::Point<int> getBackdropOrigin(juce::Rectangle<float> plot, float scale);
} // namespace dorven
