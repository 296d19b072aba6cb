/*
 * Draws one band's frequency response from the inputs that update last stored. update decides
 * whether anything changed enough to repaint; paint then designs the band's filter anew through
 * responsePath, once for the main curve and, for a dynamic band, once more for the dashed limit
 * curve. Both curves share one dB scale from curveViewScale, so they can be compared by eye.
 */
#include "graph/BandCurveView.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/FilterDesign.h"
#include "graph/BandEditorLayout.h"

#include <cmath>

namespace dorven
{
using theme::Role;

namespace
{
constexpr int numPoints = 90;

// The dynamic flag alone is not enough: for a type without gain there is no gain to move, so
// neither the offset nor the limit curve is used.
bool showsDynamics(const BandSettings& s)
{
    return s.dynamic && isGainType(s.type);
}
} // namespace

bool BandCurveView::update(const BandSettings& effective, int bandIndex, double rate, float dynamicGainDb)
{
    // The gain is compared with the last value taken, not the last one offered, so a slow drift in
    // tiny steps still repaints once it adds up to 0.05 dB.
    if (effective == settings && bandIndex == band && rate == sampleRate
        && std::abs(dynamicGainDb - dynamicGain) < 0.05f)
        return false;
    settings = effective;
    band = bandIndex;
    sampleRate = rate;
    dynamicGain = dynamicGainDb;
    repaint();
    return true;
}

juce::Path BandCurveView::responsePath(const BandSettings& s, float gainOffset, double rate,
                                       juce::Rectangle<float> plot, juce::Rectangle<float> frame, float scaleDb)
{
    auto shifted = s;
    shifted.gain = s.gain + gainOffset;
    const auto cascade = designBandFilter(filterSpecOf(shifted), rate);
    const float middle = plot.getCentreY();
    const float top = frame.getY() + 2.0f, bottom = frame.getBottom() - 2.0f;

    juce::Path path;
    for (int i = 0; i < numPoints; ++i)
    {
        // The points run evenly in log frequency from 20 Hz to 20 kHz. The cap keeps them below
        // half the sample rate: at 32 kHz those past 15968 Hz repeat that frequency and the curve
        // ends flat.
        const double f = std::min(20.0 * std::pow(1000.0, i / (double) (numPoints - 1)), 0.499 * rate);
        const float x = plot.getX() + plot.getWidth() * (float) i / (float) (numPoints - 1);
        const double m = std::abs(cascade.response(juce::MathConstants<double>::twoPi * f / rate));
        // The floor of -240 dB keeps a complete null out of the logarithm of 0.
        const float level = (float) (20.0 * std::log10(std::max(m, 1.0e-12)));
        // The plot's half height stands for scaleDb, so with a scale of 12 a level of +6 dB lies a
        // quarter of the plot height above the middle.
        float y = middle - level / scaleDb * plot.getHeight() * 0.5f;
        // The inner jmax keeps the limits in order when the frame is under 4 px high. A level that
        // is not finite is drawn as 0 dB.
        y = std::isfinite(y) ? juce::jlimit(top, juce::jmax(top, bottom), y) : middle;
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

void BandCurveView::paint(juce::Graphics& g)
{
    const auto frame = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(theme::colourOf(Role::black).withAlpha(0.28f));
    g.fillRoundedRectangle(frame, 10.0f);
    g.setColour(theme::colourOf(Role::white).withAlpha(0.07f));
    g.drawRoundedRectangle(frame, 10.0f, 1.0f);

    if (band < 0 || ! settings.used || ! (sampleRate > 0.0))
        return;

    const auto plot = frame.withTrimmedLeft(8.0f).withTrimmedRight(8.0f).withTrimmedTop(10.0f).withTrimmedBottom(10.0f);
    if (plot.isEmpty())
        return;
    const float scale = curveViewScale(settings.gain, settings.range);
    const float middle = plot.getCentreY();
    const auto grid = theme::colourOf(Role::white).withAlpha(0.08f);
    g.setColour(grid);
    g.fillRect(plot.getX(), middle - 0.5f, plot.getWidth(), 1.0f);
    for (double f : { 100.0, 1000.0, 10000.0 })
    {
        // The inverse of the frequency spacing in responsePath; 1 kHz falls at about 0.57 of the
        // width.
        const float x = plot.getX() + plot.getWidth() * (float) (std::log(f / 20.0) / std::log(1000.0));
        g.fillRect(x - 0.5f, plot.getY(), 1.0f, plot.getHeight());
    }

    const auto colour = theme::bandColour(band);
    const bool dynamicCurve = showsDynamics(settings);
    // A spectral band's main curve stays at its set gain.
    const float offset = dynamicCurve && ! settings.spectral ? dynamicGain : 0.0f;
    const auto main = responsePath(settings, offset, sampleRate, plot, frame, scale);

    if (dynamicCurve)
    {
        // responsePath adds the gain itself, so only the range is passed.
        const auto limit = responsePath(settings, settings.range, sampleRate, plot, frame, scale);
        juce::Path dashed;
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType(1.0f).createDashedStroke(dashed, limit, dashes, 2);
        g.setColour(colour.withAlpha(0.5f));
        g.fillPath(dashed);
    }

    auto fill = main;
    fill.lineTo(plot.getRight(), middle);
    fill.lineTo(plot.getX(), middle);
    fill.closeSubPath();
    // The fill is strongest at the edge the gain points to and fades towards the 0 dB line.
    const bool fromBottom = isGainType(settings.type) && settings.gain < 0.0f;
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.45f), plot.getX(),
                                           fromBottom ? plot.getBottom() : plot.getY(), colour.withAlpha(0.02f),
                                           plot.getX(), middle, false));
    g.fillPath(fill);

    theme::strokeWithGlow(g, main, settings.enabled ? colour : theme::colourOf(Role::textFaint), 1.8f, 6.0f);
}
} // namespace dorven
