#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven
{
// Where the graph panel puts its toolbar, status line, meters and graph for a size; a pure function.
struct GraphPanelLayout
{
    bool compact = false;
    int buttonWidth = 66;
    juce::Rectangle<int> range, status, fullRange, tracks, resonances, match, sketch, piano, analyzerLabel, analyzer,
        freeze, fullScreen, inMeter, outMeter, loudness, graph;

    // Full layout unless the toolbar would not fit: compact when the width left beside the range
    // control is under 720 px (820 while "Full range" is shown). Hidden buttons take no space.
    static GraphPanelLayout compute(int width, int height, bool fullRangeVisible, bool tracksVisible);
};
} // namespace dorven
