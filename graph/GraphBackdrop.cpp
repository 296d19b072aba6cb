/*
 * Fills a software image with the plot's backdrop row by row, as premultiplied pixels.
 * getBackdropOrigin gives the whole pixel that image pixel (0, 0) stands for, and
 * renderPlotBackdrop adds it to each column and row so that distances are measured in scaled plot
 * coordinates. A row's shadow alpha and wash samples are worked out first, then its inner span and
 * its two ends are shaded from them.
 */
#include "graph/GraphBackdrop.h"

#include <cmath>
#include <vector>

namespace dorven
{
// Floor rather than a plain cast keeps a partly covered first pixel at negative positions too:
// -0.5 gives -1, where a cast would give 0.
juce::Point<int> getBackdropOrigin(juce::Rectangle<float> plot, float scale)
{
    return { (int) std::floor(plot.getX() * scale), (int) std::floor(plot.getY() * scale) };
}

juce::Image renderPlotBackdrop(juce::Rectangle<float> plot, float scale, juce::Colour shadow, juce::Colour accent)
{
    const auto origin = getBackdropOrigin(plot, scale);
    const float x0 = plot.getX() * scale, y0 = plot.getY() * scale;
    const float x1 = plot.getRight() * scale, y1 = plot.getBottom() * scale;
    // Rounding outwards keeps pixels the plot only partly covers: edges at 15.75 and 165.75 give
    // origin 15 and width 166 - 15 = 151.
    const int w = std::max(1, (int) std::ceil(x1) - origin.x), h = std::max(1, (int) std::ceil(y1) - origin.y);
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    if (! (plot.getWidth() > 0.0f && plot.getHeight() > 0.0f))
        return image;

    // Half of the shorter side is the limit, so opposite corners can't overlap.
    const float corner = std::min({ 8.0f * scale, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f });
    const float cx = x0 + 0.5f * (x1 - x0), cy = y0 + 0.4f * (y1 - y0);
    const float radius = std::max(1.0e-3f, std::hypot(x1 - cx, y1 - cy));
    const float sr = shadow.getFloatRed(), sg = shadow.getFloatGreen(), sb = shadow.getFloatBlue();
    const float ar = accent.getFloatRed(), ag = accent.getFloatGreen(), ab = accent.getFloatBlue();
    const float topAlpha = 0x29 / 255.0f, bottomAlpha = 0x57 / 255.0f, washAlpha = 0x17 / 255.0f;

    // The wash is a smooth cone: it is evaluated every 8 pixels along a row and interpolated.
    const int samples = w / 8 + 2;
    std::vector<float> washRow((size_t) samples + 1);
    const float invRadius = 1.0f / radius;
    // Colour channels must arrive already multiplied by alpha, the form JUCE's ARGB pixels use;
    // adding 0.5 rounds to nearest.
    const auto pack = [](float a, float r, float g, float b)
    {
        return (juce::uint32) ((int) (a * 255.0f + 0.5f) << 24 | (int) (r * 255.0f + 0.5f) << 16
                               | (int) (g * 255.0f + 0.5f) << 8 | (int) (b * 255.0f + 0.5f));
    };

    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < h; ++j)
    {
        const float py = (float) (origin.y + j) + 0.5f;
        // Share of this pixel row inside the plot: with y0 = 15.75, row 15 spans 15 to 16 and gets
        // 0.25.
        const float coverY = juce::jlimit(0.0f, 1.0f, std::min(py + 0.5f, y1) - std::max(py - 0.5f, y0));
        if (coverY <= 0.0f)
            continue;
        const float bgAlpha = topAlpha + (bottomAlpha - topAlpha) * juce::jlimit(0.0f, 1.0f, (py - y0) / (y1 - y0));
        const float dy2 = (py - cy) * (py - cy);
        for (int k = 0; k <= samples; ++k)
        {
            const float dx = (float) (origin.x + 8 * k) + 0.5f - cx;
            washRow[(size_t) k] = washAlpha * std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy2) * invRadius);
        }
        // How far the row lies into a corner band; 0 between the bands, where no rounding applies.
        const float ey = py < y0 + corner ? y0 + corner - py : (py > y1 - corner ? py - (y1 - corner) : 0.0f);
        auto* row = reinterpret_cast<juce::uint32*>(data.getLinePointer(j));
        const auto shade = [&](int i, float cover)
        {
            const int k = i >> 3;
            // Column 13 lies in block 1 and takes 5/8 of the way from sample 1 to sample 2.
            const float wash = washRow[(size_t) k] + (washRow[(size_t) k + 1] - washRow[(size_t) k]) * (float) (i & 7) * 0.125f;
            const float under = bgAlpha * (1.0f - wash);
            row[i] = pack((wash + under) * cover, (ar * wash + sr * under) * cover, (ag * wash + sg * under) * cover,
                          (ab * wash + sb * under) * cover);
        };
        // Columns wholly inside and clear of the corners take the plain path.
        const int inner0 = juce::jlimit(0, w, (int) std::ceil(x0 + corner) - origin.x);
        const int inner1 = juce::jlimit(inner0, w, (int) std::floor(x1 - corner) - origin.x);
        for (int i = inner0; i < inner1; ++i)
            shade(i, coverY);
        for (int i = 0; i < w; ++i)
        {
            // The inner span is already shaded; jump over it, possibly straight to the end of the
            // row.
            if (i == inner0)
                i = inner1;
            if (i >= w)
                break;
            // Edges and rounded corners: coverage from the edges and the corner circle.
            const float px = (float) (origin.x + i) + 0.5f;
            float cover = coverY * juce::jlimit(0.0f, 1.0f, std::min(px + 0.5f, x1) - std::max(px - 0.5f, x0));
            const float ex = px < x0 + corner ? x0 + corner - px : (px > x1 - corner ? px - (x1 - corner) : 0.0f);
            // Fades over one pixel around the arc: with corner 8, a distance of 7.5 gives 1, 8
            // gives 0.5 and 8.5 gives 0.
            if (ex > 0.0f && ey > 0.0f)
                cover *= juce::jlimit(0.0f, 1.0f, corner + 0.5f - std::sqrt(ex * ex + ey * ey));
            shade(i, cover);
        }
    }
    return image;
}
} // namespace dorven
