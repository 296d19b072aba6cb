#pragma once

#include "graph/GraphGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
class FrequencyGraph;
class SpectrumAnalyser;

// Draws the frequency graph's background layers: plot background and wash, starfield glows,
// the grid with its labels, the piano strip and the spectra. Reads the graph; writes nothing.
// Message thread.
class GraphPainter
{
public:
    GraphPainter(juce::Graphics& g, const FrequencyGraph& graph);

    void paintBackground();
    void paintGrid();
    void paintPianoKeys();
    void paintSpectrum();
    // The line of one analyser across the plot, every 2 px up to half the sample rate.
    juce::Path spectrumPath(const SpectrumAnalyser& analyser, bool hold) const;

    // The piano key lit for a band: MIDI note of the frequency, rounded.
    static int noteOfFrequency(double hz);

private:
    juce::Graphics& g;
    const FrequencyGraph& graph;
    GraphAxes axes;
};
} // namespace dorven
