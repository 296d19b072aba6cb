#pragma once

#include "graph/GraphGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace dorven
{
class FrequencyGraph;

// Draws the band curves with their dynamic and trigger decorations, the summed curves with their
// legend, and the add-band preview. Reads the graph; writes nothing. Message thread.
class GraphCurvePainter
{
public:
    GraphCurvePainter(juce::Graphics& g, const FrequencyGraph& graph);

    // Band curves, trigger range, sums and legend (the add-band preview is drawn apart).
    void paintCurves();
    // The dashed response of the band a press would create, with its marker and text.
    void paintPreview();
    void paintBandCurve(int band);
    juce::ColourGradient sumCurveGradient(float alpha) const;

    // Line through a curve on the grid (point i at x0 + i W / (n - 1)), y kept 4 px around the plot;
    // empty for fewer than two values.
    static juce::Path curvePath(const std::vector<float>& dB, const GraphAxes& axes);
    // Closed area between a curve and base (same size), or the 0 dB line when base is null.
    static juce::Path curveAreaPath(const std::vector<float>& dB, const std::vector<float>* base, const GraphAxes& axes);
    // The legend's first entry for the sums: with or without a contributing Mid band.
    static juce::String mainLegendName(bool midContributes);

private:
    void paintTriggerRange(int primary);
    void paintLegend();

    juce::Graphics& g;
    const FrequencyGraph& graph;
    GraphAxes axes;
};
} // namespace dorven
