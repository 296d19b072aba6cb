/*
 * Paints the background and grid through a cached image. draw collects the inputs in a Key, has
 * GraphPainter render into the image when the Key differs or the image is invalid, and then copies
 * the image into g. An input that those layers start to use must be added to both Key and
 * operator==, or the old picture stays.
 */
#include "graph/GraphBackground.h"

#include "engine/PluginProcessor.h"
#include "graph/FrequencyGraph.h"
#include "graph/GraphPainter.h"

#include <cmath>

namespace dorven
{
bool GraphBackground::Key::operator==(const Key& o) const
{
    return width == o.width && height == o.height && scale == o.scale && palette == o.palette && skin == o.skin
           && zoomLow == o.zoomLow && zoomHigh == o.zoomHigh && range == o.range && sampleRate == o.sampleRate
           && analyser == o.analyser && spectrumFloor == o.spectrumFloor;
}

void GraphBackground::draw(juce::Graphics& g, const FrequencyGraph& graph)
{
    Key now;
    now.width = graph.getWidth();
    now.height = graph.getHeight();
    // The scale sets the image size: 800 by 400 at 1.5 needs 1200 by 600 pixels, so its limits
    // also bound the memory used.
    now.scale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    now.palette = theme::currentPalette;
    now.skin = theme::currentSkinIndex;
    now.zoomLow = graph.getZoomLow();
    now.zoomHigh = graph.getZoomHigh();
    now.range = graph.getDisplayRange();
    now.sampleRate = graph.getProcessor().currentSampleRate();
    // Only on or off counts, so a change between two non-zero modes keeps the image.
    now.analyser = graph.getAnalyzerMode() != 0;
    now.spectrumFloor = graph.getSpectrumFloor();
    if (now.width <= 0 || now.height <= 0)
        return;

    if (! image.isValid() || ! (now == key))
    {
        key = now;
        const int w = std::max(1, (int) std::ceil((float) now.width * now.scale));
        const int h = std::max(1, (int) std::ceil((float) now.height * now.scale));
        image = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(now.scale));
        GraphPainter painter(ig, graph);
        painter.paintBackground();
        painter.paintGrid();
        ++renders;
    }
    // The image holds physical pixels, so 1 / scale brings it back to component size.
    if (key.scale == 1.0f)
        g.drawImageAt(image, 0, 0);
    else
        g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / key.scale));
}
} // namespace dorven
