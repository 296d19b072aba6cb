/*
 * Turns response curves in decibels into paths and paints them in layers. The static path builders
 * map each value with clampedY and thin the points with addSimplifiedLine; the paint methods
 * colour the resulting lines and areas. paintCurves sets the stacking: other bands, the primary
 * band with its trigger range, the side, left and right sums, the legend, and the main sum on top.
 * paintPreview is separate and depends on the graph's hover state.
 */
#include "graph/GraphCurvePainter.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/ParameterLayout.h"
#include "engine/ValueTexts.h"
#include "graph/FrequencyGraph.h"
#include "graph/GraphColours.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::colourOf;
using theme::Role;

namespace
{
// Keeps far values from stretching paths over huge distances, and puts a value without a finite
// position on the 0 dB line. That fallback isn't clamped.
float clampedY(const GraphAxes& axes, float dB)
{
    const float y = axes.decibelsToY(dB);
    const float top = axes.plot.getY() - 4.0f, bottom = axes.plot.getBottom() + 4.0f;
    return std::isfinite(y) ? juce::jlimit(top, std::max(top, bottom), y) : axes.decibelsToY(0.0);
}

// The dashed stroke comes back as an outline, so it is filled, not stroked. on and off are lengths
// along the path; the 2 is the number of entries in dashes.
void fillDashed(juce::Graphics& g, const juce::Path& path, float thickness, float on, float off)
{
    juce::Path dashed;
    const float dashes[] { on, off };
    juce::PathStrokeType(thickness).createDashedStroke(dashed, path, dashes, 2);
    g.fillPath(dashed);
}

const juce::Colour rightSumColour { 0xfff47c6a };
} // namespace

// axes is a copy taken here; a later change of zoom or layout needs a new painter.
GraphCurvePainter::GraphCurvePainter(juce::Graphics& graphics, const FrequencyGraph& owner)
    : g(graphics), graph(owner), axes(owner.axes())
{
}

namespace
{
// Appends the points first..last of a curve (x0 + i dx, y[i]) as lines, leaving out every point
// that lies within a tenth of a pixel of the straight line drawn instead (a swing-door
// simplification: long flat or straight stretches become one segment, the picture stays the same).
template <typename YOf>
void addSimplifiedLine(juce::Path& path, size_t first, size_t last, int step, float x0, float dx, YOf yOf)
{
    constexpr float tolerance = 0.1f;
    auto anchor = first;
    float anchorY = yOf(anchor);
    // Slopes, in pixels per point, that a line from the anchor may have and still pass every point
    // since within the tolerance; at first any slope will do.
    float low = -1.0e30f, high = 1.0e30f;
    // The path must already stand at first, and step must lead exactly to last, since the loop
    // ends on equality.
    for (auto i = first; i != last;)
    {
        const auto next = (size_t) ((long) i + step);
        // Absolute, so the slopes work the same way when step is -1.
        const float distance = (float) std::abs((long) next - (long) anchor);
        const float y = yOf(next);
        const float newLow = std::max(low, (y - tolerance - anchorY) / distance);
        const float newHigh = std::min(high, (y + tolerance - anchorY) / distance);
        // No slope fits all points any more, so the line ends at i, the last point that did. For
        // heights 0, 0, 0, 5 the range after two steps is -0.05 to 0.05; the third needs at least
        // 4.9 / 3 = 1.63, so point 2 becomes the anchor.
        if (newLow > newHigh)
        {
            path.lineTo(x0 + (float) i * dx, yOf(i));
            anchor = i;
            anchorY = yOf(i);
            const float d = (float) std::abs((long) next - (long) anchor);
            low = (y - tolerance - anchorY) / d;
            high = (y + tolerance - anchorY) / d;
        }
        else
        {
            low = newLow;
            high = newHigh;
        }
        i = next;
    }
    // Written without a test, so the curve reaches its end even after a long straight stretch.
    path.lineTo(x0 + (float) last * dx, yOf(last));
}
} // namespace

juce::Path GraphCurvePainter::curvePath(const std::vector<float>& dB, const GraphAxes& axes)
{
    juce::Path path;
    const size_t n = dB.size();
    if (n < 2)
        return path;
    const float x0 = axes.plot.getX(), dx = axes.plot.getWidth() / (float) (n - 1);
    path.startNewSubPath(x0, clampedY(axes, dB[0]));
    addSimplifiedLine(path, 0, n - 1, 1, x0, dx, [&](size_t i) { return clampedY(axes, dB[i]); });
    return path;
}

// Runs along the curve to the right and back to the left, so that the closed outline surrounds the
// area between.
juce::Path GraphCurvePainter::curveAreaPath(const std::vector<float>& dB, const std::vector<float>* base,
                                            const GraphAxes& axes)
{
    auto path = curvePath(dB, axes);
    if (path.isEmpty())
        return path;
    const size_t n = dB.size();
    const float x0 = axes.plot.getX(), w = axes.plot.getWidth();
    // A base of another length can't be matched point by point and is treated like no base.
    if (base != nullptr && base->size() == n)
    {
        const float dx = w / (float) (n - 1);
        // Go to the base's right end first: the helper takes its first point as already drawn.
        path.lineTo(x0 + w, clampedY(axes, (*base)[n - 1]));
        addSimplifiedLine(path, n - 1, 0, -1, x0, dx, [&](size_t i) { return clampedY(axes, (*base)[i]); });
    }
    else
    {
        const float zero = clampedY(axes, 0.0f);
        path.lineTo(x0 + w, zero);
        path.lineTo(x0, zero);
    }
    path.closeSubPath();
    return path;
}

juce::String GraphCurvePainter::mainLegendName(bool midContributes)
{
    return midContributes ? "STEREO + MID" : "STEREO / MID";
}

// The colours run across the plot only, so a point's colour follows its frequency, not its level.
// An alpha of 0.05 becomes 12.75, rounded to the byte 13.
juce::ColourGradient GraphCurvePainter::sumCurveGradient(float alpha) const
{
    const auto a = juce::roundToInt(juce::jlimit(0.0f, 1.0f, alpha) * 255.0f);
    const float x0 = axes.plot.getX();
    juce::ColourGradient gradient(withAlphaByte(colourOf(Role::curveLow), a), x0, 0.0f,
                                  withAlphaByte(colourOf(Role::curveHigh), a), x0 + axes.plot.getWidth(), 0.0f, false);
    gradient.addColour(0.5, withAlphaByte(colourOf(Role::curveMid), a));
    return gradient;
}

void GraphCurvePainter::paintBandCurve(int b)
{
    const auto& curves = graph.getCurves();
    const auto& band = curves.bands[(size_t) b];
    const auto& curve = curves.bandCurves[(size_t) b];
    if (! band.used || curve.empty())
        return;
    const auto c = theme::bandColour(b);
    const bool sel = graph.getActions().selection.isSelected(b);
    const auto path = curvePath(curve, axes);

    // Leaves before the fill and the dynamic parts, so a disabled band shows only its dashed line.
    if (! band.enabled)
    {
        g.setColour(withAlphaByte(colourOf(Role::textFaint), 0x99));
        fillDashed(g, path, 1.0f, 4.0f, 4.0f);
        return;
    }

    // The value furthest from 0 dB, with its sign: of +3 and -6 it is -6, so a cut has its
    // strongest colour at its lowest point.
    float peak = 0.0f;
    for (float v : curve)
        if (std::abs(v) > std::abs(peak))
            peak = v;
    const float yz = axes.decibelsToY(0.0);
    const float yp = juce::jlimit(axes.plot.getY(), std::max(axes.plot.getY(), axes.plot.getBottom()), axes.decibelsToY(peak));
    // A flat curve would put both ends of the gradient at one height; moving the end by 1 px keeps
    // them apart.
    const float end = std::abs(yp - yz) < 1.0f ? yz + 1.0f : yz;
    juce::ColourGradient fill(c.withAlpha(sel ? 0.66f : 0.36f), 0.0f, yp, withAlphaByte(c, 0x08), 0.0f, end, false);
    fill.addColour(0.55, c.withAlpha(sel ? 0.30f : 0.14f));
    g.setGradientFill(fill);
    g.fillPath(curveAreaPath(curve, nullptr, axes));

    if (sel)
        theme::strokeWithGlow(g, path, withAlphaByte(c, 0xf2), 1.8f, 6.0f);
    else
    {
        g.setColour(withAlphaByte(c, 0x99));
        g.strokePath(path, juce::PathStrokeType(1.3f));
    }

    // Range and live curves are drawn only at the same length as the band's own curve, since the
    // area between them pairs the points by index.
    const auto& range = curves.rangeCurves[(size_t) b];
    if (band.dynamic && isGainShape(band.type) && range.size() == curve.size())
    {
        g.setColour(c.withAlpha(sel ? 0.14f : 0.06f));
        g.fillPath(curveAreaPath(range, &curve, axes));
        g.setColour(withAlphaByte(c, 0x80));
        fillDashed(g, curvePath(range, axes), 1.0f, 2.0f, 3.0f);
        const auto& live = curves.liveCurves[(size_t) b];
        if (live.size() == curve.size())
        {
            g.setColour(withAlphaByte(c.brighter(0.4f), 0xf2));
            g.strokePath(curvePath(live, axes), juce::PathStrokeType(1.6f));
        }
    }
}

void GraphCurvePainter::paintTriggerRange(int p)
{
    const auto& band = graph.getCurves().bands[(size_t) p];
    if (! band.used || ! band.dynamic || ! isGainShape(band.type) || band.spectral || ! band.freeTrigger)
        return;
    const auto plot = axes.plot;
    const auto clampX = [&](float x) { return juce::jlimit(plot.getX(), std::max(plot.getX(), plot.getRight()), x); };
    const float xl = clampX(axes.frequencyToX(std::min(band.triggerLow, band.triggerHigh)));
    const float xh = clampX(axes.frequencyToX(std::max(band.triggerLow, band.triggerHigh)));
    const auto c = theme::bandColour(p);
    // At least 2 px wide, so that equal edges, or a range wholly outside the zoom and clamped to
    // one side, still leave a mark.
    const juce::Rectangle<float> strip(xl, plot.getBottom() - 18.0f, std::max(2.0f, xh - xl), 18.0f);
    g.setColour(c.withAlpha(0.18f));
    g.fillRect(strip);
    g.setColour(withAlphaByte(c, 0x73));
    for (float x : { xl, xh })
    {
        juce::Path line;
        line.startNewSubPath(x, plot.getY());
        line.lineTo(x, plot.getBottom());
        fillDashed(g, line, 1.0f, 3.0f, 4.0f);
    }
    g.setColour(c.brighter(0.3f));
    g.setFont(theme::themeFont(10.0f, juce::Font::bold).withExtraKerningFactor(0.1f));
    g.drawText("TRIGGER", strip, juce::Justification::centred, false);
}

void GraphCurvePainter::paintLegend()
{
    // Mid has no row of its own: it brings up the legend and changes the first name.
    const auto& flags = graph.getCurves().sumFlags;
    if (! (flags.side || flags.left || flags.right || flags.mid))
        return;
    const bool on[] { true, flags.side, flags.left, flags.right };
    const juce::Colour colours[] { colourOf(Role::curveLow), colourOf(Role::magenta), colourOf(Role::blue), rightSumColour };
    const juce::String names[] { mainLegendName(flags.mid), "SIDE", "LEFT", "RIGHT" };
    g.setFont(theme::themeFont(10.5f, juce::Font::bold));
    const float x = axes.plot.getX() + 12.0f;
    float y = axes.plot.getY() + 10.0f;
    for (int k = 0; k < 4; ++k)
    {
        // A missing entry takes no space: with side and right only, the rows start 10, 26 and 42
        // px below the plot's top.
        if (! on[k])
            continue;
        g.setColour(colours[k]);
        g.fillRoundedRectangle(x, y + 6.0f, 14.0f, 2.5f, 1.0f);
        g.setColour(colourOf(Role::textDim));
        g.drawText(names[k], juce::Rectangle<float>(x + 20.0f, y, 100.0f, 14.0f), juce::Justification::centredLeft, true);
        y += 16.0f;
    }
}

void GraphCurvePainter::paintPreview()
{
    const auto& preview = graph.previewCurve;
    // The size test skips a preview that doesn't match the present grid; a pressed band or a lasso
    // hides it too.
    if (graph.getHoverTarget() == FrequencyGraph::PressTarget::empty || graph.getPressedBand() >= 0
        || graph.isLassoActive() || preview.size() != graph.getGrid().size() || preview.size() < 2)
        return;
    const auto white = colourOf(Role::white);
    g.setColour(withAlphaByte(white, 0x8c));
    fillDashed(g, curvePath(preview, axes), 1.4f, 4.0f, 3.0f);

    const auto& candidate = graph.hoverCandidate;
    const bool peak = graph.getHoverTarget() == FrequencyGraph::PressTarget::spectrumPeak;
    const float x = axes.frequencyToX(candidate.freq);
    // A peak is marked on the 0 dB line, other candidates at the mouse's height; x comes from the
    // candidate's frequency, not the mouse.
    const float y = peak ? axes.decibelsToY(0.0) : graph.lastMousePos.y;
    g.setColour(withAlphaByte(white, 0x2e));
    g.fillEllipse(x - 7.0f, y - 7.0f, 14.0f, 14.0f);
    g.setColour(withAlphaByte(white, 0xcc));
    g.drawEllipse(x - 7.0f, y - 7.0f, 14.0f, 14.0f, 1.2f);
    g.drawLine(x - 3.5f, y, x + 3.5f, y, 1.2f);
    g.drawLine(x, y - 3.5f, x, y + 3.5f, 1.2f);

    const auto shape = bandTypeNames()[candidate.type];
    const auto text = peak ? i18n::trFormat("Grab peak: {shape} at {freq}",
                                            { { "shape", shape }, { "freq", formatFrequency(candidate.freq, true) } })
                           : i18n::trFormat("Drag to add {shape}", { { "shape", shape } });
    const float x0 = axes.plot.getX(), w = axes.plot.getWidth();
    // Beside the marker, but moved left to end inside the plot: with x0 = 0, w = 800 and x = 700,
    // 712 is cut to 610.
    const float bx = x0 > x + 12.0f ? x0 : std::min(x0 + w - 190.0f, x + 12.0f);
    g.setColour(withAlphaByte(colourOf(Role::popup), 0xd9));
    g.fillRoundedRectangle(bx, y - 26.0f, 190.0f, 18.0f, 6.0f);
    g.setColour(colourOf(Role::text));
    g.setFont(theme::themeFont(11.5f, juce::Font::bold));
    g.drawText(text, juce::Rectangle<float>(bx + 8.0f, y - 26.0f, 174.0f, 18.0f), juce::Justification::centredLeft, true);
}

void GraphCurvePainter::paintCurves()
{
    const int primary = graph.getActions().selection.primary();
    // The primary band is left for last so that no other band covers it.
    for (int b = 0; b < numBands; ++b)
        if (b != primary)
            paintBandCurve(b);
    if (primary >= 0 && primary < numBands)
    {
        paintBandCurve(primary);
        paintTriggerRange(primary);
    }

    const auto& curves = graph.getCurves();
    const auto& flags = curves.sumFlags;
    // Index k also selects the curve in sumCurves; entry 0 is a filler, as the loop starts at 1
    // and the main sum is drawn below.
    const bool extra[] { false, flags.side, flags.left, flags.right };
    const juce::Colour colours[] { {}, colourOf(Role::magenta), colourOf(Role::blue), rightSumColour };
    for (int k = 1; k < 4; ++k)
        if (extra[k] && ! curves.sumCurves[(size_t) k].empty())
        {
            g.setColour(withAlphaByte(colours[k], 0xe6));
            g.strokePath(curvePath(curves.sumCurves[(size_t) k], axes), juce::PathStrokeType(1.5f));
        }
    paintLegend();

    const auto& main = curves.sumCurves[GraphCurves::sumMain];
    if (main.size() >= 2)
    {
        const auto path = curvePath(main, axes);
        const auto rounded = [](float thickness)
        { return juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
        // Widest and faintest first, the solid line last, or the glow would tint it. Where the
        // first three overlap they cover about 1 - 0.95 * 0.90 * 0.80 = 32 percent.
        const std::pair<float, float> passes[] { { 14.0f, 0.05f }, { 8.0f, 0.10f }, { 4.5f, 0.20f }, { 2.2f, 1.0f } };
        for (const auto& [thickness, alpha] : passes)
        {
            g.setGradientFill(sumCurveGradient(alpha));
            g.strokePath(path, rounded(thickness));
        }
    }
}
} // namespace dorven
