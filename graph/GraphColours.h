#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven
{
// The colour with its alpha byte replaced (0..255, clamped); red, green and blue are kept.
inline juce::Colour withAlphaByte(juce::Colour c, int alpha) { return c.withAlpha((juce::uint8) juce::jlimit(0, 255, alpha)); }

// The colour with its alpha multiplied by a factor (rounded, at most 255).
inline juce::Colour alphaTimes(juce::Colour c, float factor)
{
    return withAlphaByte(c, std::min(255, juce::roundToInt((float) c.getAlpha() * factor)));
}
} // namespace dorven
