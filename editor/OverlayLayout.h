#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven::overlay
{
// Geometry of the help and about overlays for an overlay of width x height (the editor's whole
// area): pure arithmetic in whole pixels, any thread. No rectangle gets a negative size.

struct HelpGeometry
{
    juce::Rectangle<int> panel;       // at most 860 x 720, 30 px clear of every edge, centred
    juce::Rectangle<int> titleRow;    // the top 54 px of the inner area
    juce::Rectangle<int> closeButton; // 30 x 30, centred in the title row's right-most 34 px
    juce::Rectangle<int> body;        // the inner area below the title row, less 18 px at the bottom
};

HelpGeometry helpGeometry(int width, int height);

struct AboutGeometry
{
    juce::Rectangle<int> panel;       // 480 x 364, centred
    juce::Rectangle<int> closeButton;
    juce::Rectangle<int> content;     // 416 x 312 inside the panel
    juce::Rectangle<int> websiteLink;
    juce::Rectangle<int> supportLink;
    juce::Rectangle<int> footer;
};

AboutGeometry aboutGeometry(int width, int height);
} // namespace dorven::overlay
