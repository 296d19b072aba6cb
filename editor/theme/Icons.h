#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// Number of vector icons of drawIcon (ids 0 to 31).
constexpr int iconCount = 32;

// Draws icon id (0 to 31; other ids draw nothing) in the largest square centred in the area.
void drawIcon(juce::Graphics& g, int id, juce::Rectangle<float> area, juce::Colour colour);

// Draws the small icon of a preset category by its English name (a filled heart for others).
void drawCategoryIcon(juce::Graphics& g, const juce::String& category, juce::Rectangle<float> area,
                      juce::Colour colour);

// The square drawIcon and drawCategoryIcon draw into: side min(width, height), centred.
juce::Rectangle<float> iconSquare(juce::Rectangle<float> area);

// Pen width drawIcon uses for an icon square of side d.
float iconStrokeWidth(float d);
} // namespace dorven::theme
