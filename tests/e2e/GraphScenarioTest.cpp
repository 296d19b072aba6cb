#include "e2e/AppSession.h"
#include "editor/EditorLayout.h"
#include "editor/theme/DrawingHelpers.h"
#include "graph/GraphGeometry.h"
#include "graph/GraphPanelLayout.h"

#include <gtest/gtest.h>

using namespace dorven;
using e2e::AppSession;

namespace
{
// Pixels of a box around a point whose colour moved by more than a little between two captures.
int changedAround(const juce::Image& a, const juce::Image& b, juce::Point<int> centre, int half = 8)
{
    int n = 0;
    for (int y = centre.y - half; y <= centre.y + half; ++y)
        for (int x = centre.x - half; x <= centre.x + half; ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            n += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen())
                         + std::abs(p.getBlue() - q.getBlue()) > 60
                     ? 1
                     : 0;
        }
    return n;
}

// Pixels of a box around a point that look like band 1's dot (its colour, bright).
int dotPixels(const juce::Image& image, juce::Point<int> centre, int half = 8)
{
    const auto band = theme::bandColour(0);
    int n = 0;
    for (int y = centre.y - half; y <= centre.y + half; ++y)
        for (int x = centre.x - half; x <= centre.x + half; ++x)
        {
            const auto p = image.getPixelAt(x, y);
            n += std::abs(p.getRed() - band.getRed()) + std::abs(p.getGreen() - band.getGreen())
                         + std::abs(p.getBlue() - band.getBlue()) < 150 && e2e::luma(p) > 0.3f
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

// On the graph in the real window: a double-click adds a band, a drag moves it, Ctrl+Z takes the
// drag back. The points lie at -6 dB, below the first-use tips in the middle of the plot.
TEST(E2E, GraphDoubleClickDragAndUndo)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto editor = session.editorArea();
    // The graph's place in the editor: the graph panel's place, then the graph inside the panel
    // (the stand-alone panel shows no "Tracks" button, and "Full range" only while zoomed).
    const auto panel = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true).graph;
    const auto graphBounds = GraphPanelLayout::compute(panel.getWidth(), panel.getHeight(), false, false).graph
                             + panel.getPosition();
    GraphAxes axes;
    axes.plot = computeGraphLayout((float) graphBounds.getWidth(), (float) graphBounds.getHeight(), false).plot
                + graphBounds.getPosition().toFloat();
    const auto at = [&](double hz, double dB)
    { return juce::Point<float>(axes.frequencyToX(hz), axes.decibelsToY(dB)).roundToInt(); };
    const auto first = at(1000.0, -6.0), moved = at(4000.0, -6.0);

    AppSession::settle(1000);
    const auto empty = session.capture("graph-empty").getClippedImage(editor).createCopy();
    session.doubleClick(first);
    AppSession::settle(800);
    const auto added = session.capture("graph-added").getClippedImage(editor).createCopy();
    EXPECT_GT(dotPixels(added, first), 20) << "no band dot where the double-click was";
    EXPECT_LT(dotPixels(added, moved), 5);

    session.drag(first, moved);
    AppSession::settle(800);
    const auto dragged = session.capture("graph-dragged").getClippedImage(editor).createCopy();
    EXPECT_GT(dotPixels(dragged, moved), 20) << "the dot did not follow the drag";
    EXPECT_LT(dotPixels(dragged, first), 5);

    session.key("ctrl+z");
    AppSession::settle(800);
    const auto undone = session.capture("graph-undone").getClippedImage(editor).createCopy();
    EXPECT_GT(dotPixels(undone, first), 20) << "Ctrl+Z did not take the drag back";
    EXPECT_LT(dotPixels(undone, moved), 5);
    EXPECT_GT(changedAround(empty, undone, first), 20);
    EXPECT_LT(changedAround(empty, undone, moved), 20); // nothing left where the drag ended

    // Two more bands for a look at the graph with a few bands.
    session.doubleClick(at(120.0, 6.0));
    AppSession::settle(400);
    session.doubleClick(at(9000.0, -3.0));
    AppSession::settle(800);
    session.capture("graph-bands");
    EXPECT_TRUE(session.appIsRunning());
}
