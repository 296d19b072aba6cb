/*
 * Draws the plot's background twice, once as two plain gradient fills and once through
 * renderPlotBackdrop, then compares the two pixel by pixel at scales 1 and 2, keeping the worst
 * channel difference for the side strips apart from the rest.
 */
#include "graph/GraphBackdrop.h"
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace dorven;

// The one-pass backdrop is the picture of the two gradient fills it stands for.
TEST(GraphBackdrop, MatchesTheGradientFills)
{
    const juce::Colour shadow(0xff000000u), accent(0xff9b5cffu);
    for (float scale : { 1.0f, 2.0f })
    {
        const juce::Rectangle<float> plot(6.0f, 6.0f, 300.0f, 160.0f);
        // The canvas is larger than the plot, which ends at x 306 and y 166, so pixels outside it
        // are compared too.
        const int w = (int) (320 * scale), h = (int) (180 * scale);
        const auto reference = test::render(w, h, [&](juce::Graphics& g)
        {
            g.addTransform(juce::AffineTransform::scale(scale));
            const float x0 = plot.getX(), y0 = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight();
            g.setGradientFill(juce::ColourGradient(shadow.withAlpha((juce::uint8) 0x29), 0.0f, y0,
                                                   shadow.withAlpha((juce::uint8) 0x57), 0.0f, y0 + ph, false));
            g.fillRoundedRectangle(plot, 8.0f);
            // The glow is radial: centred at (156, 70), it fades to nothing at the bottom right
            // corner, about 178 px away.
            g.setGradientFill(juce::ColourGradient(accent.withAlpha((juce::uint8) 0x17), x0 + 0.5f * pw, y0 + 0.4f * ph,
                                                   accent.withAlpha((juce::uint8) 0), x0 + pw, y0 + ph, true));
            g.fillRoundedRectangle(plot, 8.0f);
        });
        const auto image = renderPlotBackdrop(plot, scale, shadow, accent);
        const auto origin = getBackdropOrigin(plot, scale);
        int worst = 0, worstEdge = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = reference.getPixelAt(x, y);
                const int ix = x - origin.x, iy = y - origin.y;
                // Pixels the backdrop image does not cover count as transparent, so an image cut
                // too small shows up as a difference.
                const auto b = ix >= 0 && iy >= 0 && ix < image.getWidth() && iy < image.getHeight()
                                   ? image.getPixelAt(ix, iy) : juce::Colour();
                const int d = std::max({ std::abs(a.getAlpha() - b.getAlpha()), std::abs(a.getRed() - b.getRed()),
                                         std::abs(a.getGreen() - b.getGreen()), std::abs(a.getBlue() - b.getBlue()) });
                // Only x is tested, in unscaled pixels, so both strips run the full height: at
                // scale 2, x 30 is 9 px from the left edge and gets the looser limit, x 32 does
                // not.
                const bool nearCorner = std::abs((float) x / scale - plot.getX()) < 10.0f || std::abs((float) x / scale - plot.getRight()) < 10.0f;
                (nearCorner ? worstEdge : worst) = std::max(nearCorner ? worstEdge : worst, d);
            }
        EXPECT_LE(worst, 8) << scale;      // inside: the same colours (within 8-bit gradient tables)
        EXPECT_LE(worstEdge, 40) << scale; // the anti-aliased corners may differ a little
    }
}
