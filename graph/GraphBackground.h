#pragma once

#include "editor/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
class FrequencyGraph;

// The graph's static layers (plot background, wash, starfield glows, grid, scale and analyser
// labels) kept as one image and redrawn only when something they show changed: size, pixel
// scale, skin, zoom, display range, sample rate or the analyser's floor. Message thread.
class GraphBackground
{
public:
    // Draws the layers into g, re-rendering them first when their inputs changed.
    void draw(juce::Graphics& g, const FrequencyGraph& graph);
    // The next draw renders again.
    void invalidate() { image = {}; }
    // Renders made so far (a steady graph renders once).
    int getRenderCount() const { return renders; }

private:
    struct Key
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        theme::Palette palette;
        int skin = -1;
        double zoomLow = 0.0, zoomHigh = 0.0, range = 0.0, sampleRate = 0.0;
        bool analyser = false;
        float spectrumFloor = 0.0f;

        bool operator==(const Key& o) const;
    };

    juce::Image image;
    Key key;
    int renders = 0;
};
} // namespace dorven
