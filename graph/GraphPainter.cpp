/*
 * Paints the whole frequency graph: FrequencyGraph::paint sets the stacking order, while
 * GraphPainter draws the backdrop, grid, piano keys and spectra. The backdrop and the band curves
 * go through caches, each given a key of the values its layer depends on; the rest is drawn
 * directly on every paint. Spectrum, tips, curves, handles, lasso and sketch share a clip around
 * the plot, and the badges and label follow once that clip is lifted. Each painter copies the
 * graph's axes when built, so its layers line up only if the graph's zoom and size stay unchanged
 * during the paint.
 */
#include "graph/GraphPainter.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "graph/FrequencyGraph.h"
#include "graph/GraphColours.h"
#include "graph/GraphBackdrop.h"
#include "graph/GraphCurvePainter.h"
#include "graph/GraphHitTest.h"
#include "graph/GraphOverlayPainter.h"
#include "graph/GraphScale.h"

#include <cmath>

namespace dorven
{
using theme::colourOf;
using theme::Role;

void FrequencyGraph::paint(juce::Graphics& g)
{
    // paintBackground draws from the palette, the skin and the plot rectangle, which are the
    // fields set here. If it starts to depend on anything else, add that to the key, or the cached
    // image can go stale.
    BackdropKey backdropKey;
    backdropKey.palette = theme::currentPalette;
    backdropKey.skin = theme::currentSkinIndex;
    backdropKey.plot = plotArea;
    backgroundCache.draw(g, getWidth(), getHeight(), backdropKey,
                         [this](juce::Graphics& layer) { GraphPainter(layer, *this).paintBackground(); });
    // The grid follows zoom, range and sample rate, and the piano lights the hovered or pressed
    // band's note. None of these are in the backdrop key, so both stay outside the cached layer.
    GraphPainter background(g, *this);
    background.paintGrid();
    background.paintPianoKeys();

    {
        juce::Graphics::ScopedSaveState clip(g);
        // The clip reaches 6 pixels past the plot at the top and bottom, hence height + 12, so
        // marks centred on those edges are not cut right at the edge. The sides get no such
        // margin.
        g.reduceClipRegion(juce::roundToInt(plotArea.getX()), juce::roundToInt(plotArea.getY() - 6.0f),
                           juce::roundToInt(std::max(0.0f, plotArea.getWidth())),
                           juce::roundToInt(std::max(0.0f, plotArea.getHeight() + 12.0f)));
        background.paintSpectrum();
        // The tips lie under every curve and handle: a loaded preset's bands stay seen and reachable.
        GraphOverlayPainter(g, *this).paintTips();
        instances.paint(g, axes());
        // Selection is part of the key along with the curve version, zoom and range, so selecting
        // another band counts as a change even when no curve has moved.
        CurvesKey curvesKey;
        curvesKey.curvesVersion = curvesVersion;
        curvesKey.selected = actions.selection.getSelected();
        curvesKey.primary = actions.selection.primary();
        curvesKey.palette = theme::currentPalette;
        curvesKey.zoomLow = zoomLow;
        curvesKey.zoomHigh = zoomHigh;
        curvesKey.range = getDisplayRange();
        curvesCache.draw(g, getWidth(), getHeight(), curvesKey,
                         [this](juce::Graphics& layer)
                         {
                             // The lambda draws on the context it is handed, not on g, so the plot
                             // clip has to be set on that one as well.
                             layer.reduceClipRegion(juce::roundToInt(plotArea.getX()), juce::roundToInt(plotArea.getY() - 6.0f),
                                                    juce::roundToInt(std::max(0.0f, plotArea.getWidth())),
                                                    juce::roundToInt(std::max(0.0f, plotArea.getHeight() + 12.0f)));
                             GraphCurvePainter(layer, *this).paintCurves();
                         });
        // Drawn outside the curve cache, so the preview can change from paint to paint without
        // touching the key, and it lies over the cached curves.
        GraphCurvePainter(g, *this).paintPreview();

        GraphOverlayPainter overlay(g, *this);
        const int solo = processor.engine.soloBand.load(std::memory_order_relaxed);
        const int primary = actions.selection.primary();
        // The primary band is left out of the loop and drawn afterwards, which puts it on top
        // where handles overlap. Drawing it in both places would double its translucent glow.
        for (int b = 0; b < numBands; ++b)
            if (b != primary)
                overlay.paintBandHandle(b, solo);
        if (primary >= 0)
            overlay.paintBandHandle(primary, solo);

        if (lassoActive)
        {
            g.setColour(withAlphaByte(colourOf(Role::cyan), 0x14));
            g.fillRoundedRectangle(lassoRect, 3.0f);
            g.setColour(withAlphaByte(colourOf(Role::cyan), 0xb2));
            g.drawRoundedRectangle(lassoRect, 3.0f, 1.0f);
        }
        // A line needs two points, and this test also guards front() against an empty list.
        if (sketchPoints.size() >= 2)
        {
            juce::Path stroke;
            stroke.startNewSubPath(sketchPoints.front());
            for (size_t i = 1; i < sketchPoints.size(); ++i)
                stroke.lineTo(sketchPoints[i]);
            theme::strokeWithGlow(g, stroke, colourOf(Role::white), 2.0f, 6.0f);
        }
    }

    // The clip ended with the block above, so badges and label may extend past the plot. The label
    // comes last and covers any badge it meets.
    GraphOverlayPainter overlay(g, *this);
    overlay.paintOverlays(soloBadgeArea);
    // A pressed band wins over a hovered one, so the label stays with the dragged band when the
    // pointer passes another handle. paintBandLabel relies on the range and used tests that
    // follow.
    const int b = pressedBand >= 0 ? pressedBand : hoverBand;
    if (b >= 0 && b < numBands && curves.bands[(size_t) b].used)
        overlay.paintBandLabel(b);
}

GraphPainter::GraphPainter(juce::Graphics& graphics, const FrequencyGraph& owner)
    : g(graphics), graph(owner), axes(owner.axes())
{
}

// Runs inside the cache's lambda, so g is the layer's context here. Nothing that varies from paint
// to paint, such as hover state, belongs in it.
void GraphPainter::paintBackground()
{
    const auto plot = axes.plot;
    const float x0 = plot.getX(), y0 = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    {
        // The shadow gradient and the accent wash in one pass, drawn as an image at the pixel scale.
        const float scale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto image = renderPlotBackdrop(plot, scale, colourOf(Role::black), colourOf(Role::accent));
        const auto origin = getBackdropOrigin(plot, scale).toFloat();
        juce::Graphics::ScopedSaveState state(g);
        // Images are drawn with the opacity of the current colour, so an opaque one is set first.
        g.setColour(juce::Colours::black);
        // The origin is in image pixels: the shift is applied first and the scaling second. At
        // scale 2 an origin of (20, 40) lands at (10, 20), and 200 image pixels cover 100 units.
        // The lower limit on scale keeps the division finite.
        g.drawImageTransformed(image, juce::AffineTransform::translation(origin.x, origin.y).scaled(1.0f / scale));
    }

    if (! theme::currentSkin().starfield)
        return;
    juce::Graphics::ScopedSaveState state(g);
    // The outer glows are wider than the space beside them: the first spans -0.04 to 0.40 of the
    // width and the last 0.62 to 1.10, so they must be clipped.
    g.reduceClipRegion(plot.toNearestInt());
    // Radius r and centre c are fractions of the plot's width, so the glows keep their layout at
    // any size.
    struct Glow
    {
        Role role;
        float r, c;
    };
    static constexpr Glow glows[] { { Role::teal, 0.22f, 0.18f }, { Role::accent, 0.30f, 0.42f },
                                    { Role::teal, 0.20f, 0.64f }, { Role::magenta, 0.24f, 0.86f } };
    for (const auto& glow : glows)
    {
        const auto colour = colourOf(glow.role);
        const float cx = x0 + glow.c * w;
        g.setGradientFill(juce::ColourGradient(withAlphaByte(colour, 0x29), cx, y0 + 0.08f * h,
                                               withAlphaByte(colour, 0), cx + glow.r * w, y0 + 0.08f * h, true));
        // Each ellipse runs from 0.22 of the height above the plot to 0.48 below its top, so the
        // light appears to fall in from the upper edge.
        g.fillEllipse(cx - glow.r * w, y0 + 0.13f * h - 0.35f * h, 2.0f * glow.r * w, 0.7f * h);
    }
}

void GraphPainter::paintGrid()
{
    const auto plot = axes.plot;
    const float x0 = plot.getX(), y0 = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const double fs = graph.getProcessor().currentSampleRate();

    // Shades the part of the plot above half the sample rate, from 22050 Hz at 44100. The lower
    // limit of 1 keeps the frequency positive if the rate is zero.
    const float xn = axes.frequencyToX(std::max(1.0, fs / 2.0));
    if (xn < x0 + w)
    {
        g.setColour(withAlphaByte(colourOf(Role::black), 0x59));
        // When the zoom lies wholly above that frequency, xn falls left of the plot and the clamp
        // shades exactly the full width.
        const float left = std::max(xn, x0);
        g.fillRect(left, y0, x0 + w - left, h);
    }

    for (const auto& line : frequencyLines(axes))
    {
        g.setColour(colourOf(line.decade ? Role::gridMajor : Role::gridMinor));
        // Rounding to a whole position keeps the one-unit line from being smeared over two columns
        // at normal scale.
        g.fillRect((float) juce::roundToInt(axes.frequencyToX(line.frequency)), y0, 1.0f, h);
    }

    const auto scale = graph.getScaleArea();
    g.setFont(theme::themeFont(11.5f));
    g.setColour(colourOf(Role::textFaint));
    for (const auto& label : frequencyLabels(axes))
        g.drawText(label.text, juce::Rectangle<float>(label.x - 20.0f, scale.getCentreY() - 9.0f, 40.0f, 18.0f),
                   juce::Justification::centred, true);

    const double range = axes.range;
    for (double t : decibelLineValues(range))
    {
        const float y = axes.decibelsToY(t);
        // The values are doubles, so zero and the top of the range are matched with a small
        // tolerance. With range 12, a line at 12 gets an amber label, zero a bright one and the
        // others a dim one.
        const bool zero = std::abs(t) < 1.0e-6;
        g.setColour(zero ? alphaTimes(colourOf(Role::gridMajor), 2.2f) : alphaTimes(colourOf(Role::gridMinor), 1.5f));
        g.fillRect(x0, (float) juce::roundToInt(y), w, 1.0f);
        g.setColour(zero ? withAlphaByte(colourOf(Role::text), 0xd9)
                         : std::abs(t - range) < 1.0e-6 ? colourOf(Role::amber)
                                                        : colourOf(Role::textDim));
        g.drawText(decibelLabelText(t), juce::Rectangle<float>(x0 + w + 4.0f, y - 8.0f, 26.0f, 16.0f),
                   juce::Justification::centredLeft, true);
    }

    if (graph.getAnalyzerMode() != 0)
    {
        g.setColour(withAlphaByte(colourOf(Role::textFaint), 0xcc));
        const float floor = axes.spectrumFloor;
        // The level's share of the floor is its share of the height: with a floor of -90, the
        // label -30 sits a third of the way down. This column starts 30 right of the plot, just
        // where the decibel labels end.
        for (int t : analyserLabelValues(floor))
            g.drawText(juce::String(t), juce::Rectangle<float>(x0 + w + 30.0f, y0 + h * (float) t / floor - 8.0f, 30.0f, 16.0f),
                       juce::Justification::centredLeft, true);
    }

    g.setColour(withAlphaByte(colourOf(Role::white), 0x12));
    g.drawRoundedRectangle(plot, 8.0f, 1.0f);
}

// Equal temperament with note 69 at 440 Hz, so 880 Hz gives 69 + 12 = 81, rounded to the nearest
// semitone. The frequency must be positive, since the logarithm has no finite value at zero.
int GraphPainter::noteOfFrequency(double hz) { return juce::roundToInt(12.0 * std::log2(hz / 440.0) + 69.0); }

void GraphPainter::paintPianoKeys()
{
    const auto piano = graph.getPianoArea();
    // Negating the whole test makes a NaN size return as well, not just a zero or negative one.
    if (! (piano.getWidth() > 0.0f && piano.getHeight() > 0.0f))
        return;
    const float px = piano.getX(), py = piano.getY(), pw = piano.getWidth(), ph = piano.getHeight();

    // A pressed band comes before a hovered one, and the primary selection is the fallback. The
    // result can still be negative, which the test below catches.
    int h = graph.pressedBand >= 0 ? graph.pressedBand : graph.hoverBand >= 0 ? graph.hoverBand
                                                                                : graph.getActions().selection.primary();
    const auto& bands = graph.getCurves().bands;
    // Lies far outside the notes of the loop, so no key matches when there is no band to show.
    int lit = -1000;
    if (h >= 0 && h < numBands && bands[(size_t) h].used)
        lit = noteOfFrequency(bands[(size_t) h].freq);

    g.setColour(withAlphaByte(colourOf(Role::black), 0x59));
    g.fillRoundedRectangle(piano, 3.0f);
    const auto labelFont = theme::themeFont(9.0f, juce::Font::bold);
    // Note 135 is about 19.9 kHz, so the keys continue past the MIDI limit of 127 to near the top
    // of hearing.
    for (int n = 0; n <= 135; ++n)
    {
        // Edges lie half a semitone either side of the note, so neighbouring keys meet without
        // gaps. Note 69 spans roughly 427.5 to 452.9 Hz.
        const float xa = axes.frequencyToX(midiNoteToHz(n - 0.5));
        const float xb = axes.frequencyToX(midiNoteToHz(n + 0.5));
        if (xb < px || xa > px + pw)
            continue;
        const float left = std::max(px, xa);
        const float width = std::min(px + pw, xb) - left;
        const bool black = isBlackKey(n);
        const bool highlighted = n == lit;
        g.setColour(highlighted ? withAlphaByte(theme::bandColour(h), 0xe6)
                    : black     ? juce::Colour(0xff0d0f22)
                                : withAlphaByte(juce::Colours::white, 0x8c));
        // A highlighted black key takes the full height like a white one, which makes the lit note
        // easier to spot.
        if (black && ! highlighted)
            g.fillRect(left, py, width, std::max(0.0f, 0.65f * ph));
        else
            g.fillRect(left, py + 0.5f, width, std::max(0.0f, ph - 1.0f));
        // Multiples of 12 are the C keys, and 60 / 12 - 1 names note 60 C4. The name is dropped
        // when the key is 5 wide or less; that test uses the unclipped width, so a C cut off at
        // the edge is judged like the others.
        if (n % 12 == 0)
        {
            g.setColour(withAlphaByte(juce::Colours::black, 0x99));
            g.fillRect(left, py, 1.0f, ph);
            if (xb - xa > 5.0f)
            {
                g.setFont(labelFont);
                g.drawText("C" + juce::String(n / 12 - 1), juce::Rectangle<float>(left + 2.0f, py, 24.0f, ph),
                           juce::Justification::centredLeft, false);
            }
        }
    }
}

// Samples one point every 2 pixels. Live levels take the maximum from one pixel left to one pixel
// right, so adjacent spans meet and a narrow peak between two points is not lost; hold levels are
// read at the single frequency.
juce::Path GraphPainter::spectrumPath(const SpectrumAnalyser& analyser, bool hold) const
{
    juce::Path path;
    bool started = false;
    const double nyquist = graph.getProcessor().currentSampleRate() / 2.0;
    const auto plot = axes.plot;
    const bool tilt = graph.analyzerTilt;
    for (float x = plot.getX(); x <= plot.getRight(); x += 2.0f)
    {
        const double f = axes.xToFrequency(x);
        // Nothing above half the sample rate is drawn, so the path may stop short of the right
        // edge. It stays empty if the view starts above that limit, which is why callers test
        // isEmpty.
        if (f > nyquist)
            break;
        float v = hold ? analyser.holdLevelAt(f)
                       : analyser.maxLevelIn(axes.xToFrequency(x - 1.0f), axes.xToFrequency(x + 1.0f));
        v = tiltedLevel(v, f, tilt);
        float y = axes.spectrumToY(v);
        // A level that is infinite or not a number goes to the bottom edge; a NaN would pass
        // through jlimit unchanged and spoil the path.
        y = std::isfinite(y) ? juce::jlimit(plot.getY(), std::max(plot.getY(), plot.getBottom()), y) : plot.getBottom();
        if (started)
            path.lineTo(x, y);
        else
            path.startNewSubPath(x, y);
        started = true;
    }
    return path;
}

// Mode 1 shows the pre spectrum, 2 the post and 3 both, with the pre line fainter so the filled
// post spectrum stands out. Hold and sidechain lines come last and lie on top.
void GraphPainter::paintSpectrum()
{
    const int mode = graph.getAnalyzerMode();
    const auto plot = axes.plot;
    if (mode == 1 || mode == 3)
    {
        const auto pre = spectrumPath(graph.getPreAnalyser(), false);
        if (! pre.isEmpty())
        {
            g.setColour(colourOf(Role::textDim).withAlpha(mode == 3 ? 0.32f : 0.6f));
            g.strokePath(pre, juce::PathStrokeType(1.0f));
        }
    }
    if (mode == 2 || mode == 3)
    {
        const auto post = spectrumPath(graph.getPostAnalyser(), false);
        if (! post.isEmpty())
        {
            // The area is closed on a copy, so the later stroke follows just the curve and not the
            // bottom and sides. The drop starts at the path's last point because that may lie left
            // of the plot's right edge.
            auto fill = post;
            fill.lineTo(fill.getCurrentPosition().x, plot.getBottom());
            fill.lineTo(plot.getX(), plot.getBottom());
            fill.closeSubPath();
            g.setGradientFill(juce::ColourGradient(withAlphaByte(colourOf(Role::accent), 0x52), 0.0f,
                                                   plot.getY() + 0.2f * plot.getHeight(),
                                                   withAlphaByte(colourOf(Role::blue), 0x08), 0.0f, plot.getBottom(), false));
            g.fillPath(fill);
            g.setColour(withAlphaByte(colourOf(Role::spectrum), 0x73));
            g.strokePath(post, juce::PathStrokeType(1.1f));
        }
    }
    // The post analyser's hold flag decides for every mode, while the levels come from the pre
    // analyser in mode 1 and from the post analyser otherwise.
    if (mode != 0 && graph.getPostAnalyser().isHoldEnabled())
    {
        const auto hold = spectrumPath(mode == 1 ? graph.getPreAnalyser() : graph.getPostAnalyser(), true);
        if (! hold.isEmpty())
        {
            g.setColour(withAlphaByte(colourOf(Role::amber), 0x59));
            g.strokePath(hold, juce::PathStrokeType(1.0f));
        }
    }
    // Does not depend on the analyser mode, so the sidechain spectrum can appear even in mode 0.
    // It needs both the user-side flag and an active sidechain in the processor.
    if (graph.analyzerSidechain && graph.getProcessor().sidechainActive.load(std::memory_order_relaxed))
    {
        const auto sc = spectrumPath(graph.getSidechainAnalyser(), false);
        if (! sc.isEmpty())
        {
            g.setColour(withAlphaByte(colourOf(Role::red), 0xa6));
            g.strokePath(sc, juce::PathStrokeType(1.2f));
        }
    }
}
} // namespace dorven
