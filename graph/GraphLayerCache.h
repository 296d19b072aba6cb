#pragma once

#include "editor/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <vector>

namespace dorven
{
// One layer of the frequency graph kept as an image at the device's pixel scale and rendered
// again only when its key changes (the key holds everything the layer shows). Drawing the image
// is the same as drawing the layer: both are composited over what lies below. Message thread.
template <typename Key>
class GraphLayerCache
{
public:
    // Draws the layer into g at the component's size. A layer seen for the first time is drawn
    // straight into g; when the next paint finds it unchanged it is rendered into the image, and
    // from then on the image is drawn until the key changes. So a layer that changes at every
    // paint (a moving dynamic band) costs no more than drawing it.
    void draw(juce::Graphics& g, int width, int height, const Key& key, const std::function<void(juce::Graphics&)>& render)
    {
        if (width <= 0 || height <= 0)
            return;
        const float scale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const bool same = key == stored && scale == storedScale && width == storedWidth && height == storedHeight;
        if (! same || ! seen)
        {
            stored = key;
            storedScale = scale;
            storedWidth = width;
            storedHeight = height;
            seen = true;
            valid = false;
            juce::Graphics::ScopedSaveState state(g);
            render(g);
            ++renders;
            return;
        }
        if (! valid)
        {
            const int w = std::max(1, (int) std::ceil((float) width * scale));
            const int h = std::max(1, (int) std::ceil((float) height * scale));
            if (image.isValid() && image.getWidth() == w && image.getHeight() == h)
                image.clear(image.getBounds());
            else
                image = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            juce::Graphics ig(image);
            ig.addTransform(juce::AffineTransform::scale(scale));
            render(ig);
            valid = true;
            ++renders;
        }
        // Images are drawn at the opacity of the current colour: make it opaque.
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(juce::Colours::black);
        if (storedScale == 1.0f)
            g.drawImageAt(image, 0, 0);
        else
            g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / storedScale));
    }

    // The next draw renders again, straight into its target.
    void invalidate() { seen = valid = false; }
    // Renders made so far, direct or into the image.
    int getRenderCount() const { return renders; }
    // Whether the next draw of an unchanged key only draws the image.
    bool isCached() const { return valid; }

private:
    juce::Image image;
    bool seen = false, valid = false;
    Key stored {};
    float storedScale = 0.0f;
    int storedWidth = 0, storedHeight = 0;
    int renders = 0;
};

// What the backdrop shows: the plot background, its wash and the starfield glows (their place
// follows the component's size, their colours the skin).
struct BackdropKey
{
    theme::Palette palette;
    int skin = -1;
    juce::Rectangle<float> plot;

    bool operator==(const BackdropKey& o) const { return palette == o.palette && skin == o.skin && plot == o.plot; }
};

// What the curve layer shows: the curves (by their version), the selection, the colours and
// the axes.
struct CurvesKey
{
    juce::uint64 curvesVersion = 0;
    std::vector<int> selected;
    int primary = -1;
    theme::Palette palette;
    double zoomLow = 0.0, zoomHigh = 0.0, range = 0.0;

    bool operator==(const CurvesKey& o) const
    {
        return curvesVersion == o.curvesVersion && selected == o.selected && primary == o.primary
               && palette == o.palette && zoomLow == o.zoomLow && zoomHigh == o.zoomHigh && range == o.range;
    }
};
} // namespace dorven
