#pragma once

#include "editing/BandEditingFixture.h"
#include "engine/UiProperties.h"
#include "graph/FrequencyGraph.h"
#include "support/ComponentTestSupport.h"

#include <memory>

namespace dorven::test
{
// A frequency graph of the editor's size on a processor, with helpers to find points on it.
class GraphFixture : public BandEditingFixture
{
protected:
    std::unique_ptr<FrequencyGraph> graph;

    void SetUp() override
    {
        // No analyser by default: a silent spectrum cannot make peaks or repaints in the tests.
        ui::setInt(processor->uiState, ui::analyzerMode, 0);
        makeGraph();
    }
    void TearDown() override { graph.reset(); }

    void makeGraph(int w = 1112, int h = 386)
    {
        graph.reset();
        graph = std::make_unique<FrequencyGraph>(*processor, actions);
        graph->setBounds(0, 0, w, h);
    }

    // The graph picks up parameter changes made outside it, as its timer would.
    void tick() { graph->timerCallback(); }

    juce::Point<int> pointAt(double hz, double dB) const
    {
        return { juce::roundToInt(graph->frequencyToX(hz)), juce::roundToInt(graph->decibelsToY(dB)) };
    }
    juce::Point<int> handleOf(int band) const { return graph->handlePosition(band).roundToInt(); }
    juce::Image shot() { return snapshot(*graph); }
};
} // namespace dorven::test
