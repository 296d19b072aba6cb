#pragma once

#include "graph/GraphGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
class FrequencyGraph;

// Draws what lies on top of the curves: band handles with their marks, the read-out label of the
// hovered or pressed band, the badges and status line; and the first-use tips, which lie under the
// curves and handles. Message thread.
class GraphOverlayPainter
{
public:
    GraphOverlayPainter(juce::Graphics& g, const FrequencyGraph& graph);

    // One handle; soloBand is the processor's solo band read once per paint.
    void paintBandHandle(int band, int soloBand);
    void paintBandLabel(int band);
    // Badges and status line; soloBadge becomes the solo badge's area (empty without solo).
    void paintOverlays(juce::Rectangle<float>& soloBadge);
    // The first-use tips, when they apply; drawn before the curves so that no band is hidden by them.
    void paintTips();

    // The label's two lines for a band.
    static juce::String labelTitle(const BandSettings& band, int index, bool partOfMultiSelection, int selectedCount);
    static juce::String labelDetail(const BandSettings& band, float liveGainDb);
    // The first-use tip lines: player case (stand-alone, "Audio file", stopped) or the single tip
    // when no band is used; empty otherwise.
    static juce::StringArray tipLines(bool playerCase, bool hasFile, bool anyBandUsed);

private:
    void paintBadge(juce::Rectangle<float> area, juce::Colour colour, float fillAlpha, bool outline,
                    const juce::String& text, float fontHeight);

    juce::Graphics& g;
    const FrequencyGraph& graph;
    GraphAxes axes;
};
} // namespace dorven
