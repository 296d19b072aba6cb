/*
 * Paints the handles, band label, badges, status line and tips of the frequency graph on a
 * borrowed Graphics, reading the band curves, selection and processor state as they stand during
 * the paint. The axes are taken once in the constructor, so everything one painter draws shares a
 * single frequency and decibel mapping. Static functions build the texts from plain values, and
 * the paint methods then measure and place them. Callers decide the stacking by the order of their
 * calls, since nothing is sorted here. paintOverlays also hands back the solo badge's rectangle.
 */
#include "graph/GraphOverlayPainter.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "graph/FrequencyGraph.h"
#include "graph/GraphColours.h"
#include "graph/GraphHitTest.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::colourOf;
using theme::Role;

namespace
{
// JUCE's ellipse calls take a bounding box, so centre (100, 50) with radius 7.5 becomes x 92.5, y
// 42.5 and 15 by 15.
juce::Rectangle<float> circle(float x, float y, float radius) { return { x - radius, y - radius, 2.0f * radius, 2.0f * radius }; }
} // namespace

// Both references must outlive the painter. A painter kept across a zoom or resize would go on
// drawing with the old axes, so build a new one for each paint.
GraphOverlayPainter::GraphOverlayPainter(juce::Graphics& graphics, const FrequencyGraph& owner)
    : g(graphics), graph(owner), axes(owner.axes())
{
}

// Layers go from bottom to top: dynamic marks, glow, body, rim, selection ring, solo ring,
// placement letter. The index goes straight into the band and gain arrays, so it must be valid.
void GraphOverlayPainter::paintBandHandle(int b, int soloBand)
{
    const auto& curves = graph.getCurves();
    const auto& band = curves.bands[(size_t) b];
    // Unused slots end here, which lets the caller loop over all band indices without testing
    // them.
    if (! band.used)
        return;
    const auto c = theme::bandColour(b);
    const auto p = handlePoint(band, axes);
    const float x = p.x, y = p.y;
    const auto& selection = graph.getActions().selection;
    const bool sel = selection.isSelected(b);
    // The rings and the letter below are placed relative to r, so they move outwards together when
    // hovering or pressing enlarges the handle.
    const float r = b == graph.getHoverBand() || b == graph.getPressedBand() ? 9.0f : 7.5f;
    // juce::jlimit needs its lower bound not to exceed its upper one. A plot of negative height
    // therefore collapses to its top edge.
    const float top = axes.plot.getY(), bottom = std::max(top, axes.plot.getBottom());

    if (band.enabled && band.dynamic && isGainShape(band.type))
    {
        // Both marks are offsets from the set gain: with gain -2, range -6 and live gain -3, the
        // ring sits at -8 dB and the moving dot at -5 dB. Clamping keeps them inside the plot when
        // the sum leaves the display range.
        const float yr = juce::jlimit(top, bottom, axes.decibelsToY(band.gain + band.range));
        const float yl = juce::jlimit(top, bottom, axes.decibelsToY(band.gain + curves.liveGains[(size_t) b]));
        g.setColour(withAlphaByte(c, 0x59));
        g.drawLine(x, y, x, yr, 1.0f);
        g.setColour(c.brighter(0.3f));
        g.fillEllipse(circle(x, yl, 2.5f));
        g.drawEllipse(circle(x, yr, 3.5f), 1.0f);
    }

    if (band.enabled)
    {
        // The radial gradient reaches zero alpha exactly at this radius, so the glow fades out
        // without a visible edge. For r = 7.5 it is 27 when selected and 19.5 otherwise.
        const float glow = sel ? 3.6f * r : 2.6f * r;
        g.setGradientFill(juce::ColourGradient(c.withAlpha(sel ? 0.55f : 0.35f), x, y, c.withAlpha(0.0f), x + glow, y, true));
        g.fillEllipse(circle(x, y, glow));
        // Light at the upper left, dark at the lower right, and a small highlight shifted by a
        // quarter of the radius make the disc look round.
        g.setGradientFill(juce::ColourGradient(c.brighter(0.5f), x - r, y - r, c.darker(0.2f), x + r, y + r, false));
        g.fillEllipse(circle(x, y, r));
        g.setColour(withAlphaByte(juce::Colours::white, 0xd9));
        g.fillEllipse(circle(x - 0.25f * r, y - 0.25f * r, 0.3f * r));
    }
    else
    {
        // A disabled band loses its colour and glow but still gets the rim, selection, solo and
        // placement marks below, so it stays recognisable while selected.
        g.setColour(colourOf(Role::background));
        g.fillEllipse(circle(x, y, r));
        g.setColour(colourOf(Role::textFaint));
        g.drawEllipse(circle(x, y, r), 1.5f);
    }
    g.setColour(withAlphaByte(colourOf(Role::black), 0x8c));
    g.drawEllipse(circle(x, y, r), 1.2f);

    if (sel)
    {
        // A solid ring marks the primary band and a dashed one the other selected bands.
        const bool primary = selection.primary() == b;
        g.setColour(colourOf(Role::white).withAlpha(primary ? 0.9f : 0.6f));
        if (primary)
            g.drawEllipse(circle(x, y, r + 3.5f), 1.5f);
        else
        {
            juce::Path ring, dashed;
            ring.addEllipse(circle(x, y, r + 3.5f));
            const float dashes[] { 3.0f, 2.5f };
            // createDashedStroke returns the outline of the finished dashes, 1.4 wide, so the
            // result is filled and not stroked again.
            juce::PathStrokeType(1.4f).createDashedStroke(dashed, ring, dashes, 2);
            g.fillPath(dashed);
        }
    }
    // At r + 6 this ring clears the selection ring at r + 3.5, so a band that is both selected and
    // soloed shows both.
    if (b == soloBand)
    {
        g.setColour(colourOf(Role::amber));
        g.drawEllipse(circle(x, y, r + 6.0f), 1.5f);
    }
    static const char* letters[] { "", "L", "R", "M", "S" };
    // The range test comes before the table lookup: stereo gets no letter, and a value above
    // placeSide never reaches the array. The order of the letters has to follow the placement
    // values.
    if (band.placement > placeStereo && band.placement <= placeSide)
    {
        g.setColour(c.brighter(0.4f));
        g.setFont(theme::themeFont(10.5f, juce::Font::bold));
        g.drawText(letters[band.placement], juce::Rectangle<float>(x - 8.0f, y - r - 15.0f, 16.0f, 12.0f),
                   juce::Justification::centred, true);
    }
}

// Bands count from zero inside and from one on screen, so index 2 reads as band 3. The selection
// count is added only when this band belongs to a selection of at least two.
juce::String GraphOverlayPainter::labelTitle(const BandSettings& band, int index, bool partOfMultiSelection, int count)
{
    auto title = i18n::trFormat("Band {n}", { { "n", juce::String(index + 1) } }) + "  " + bandTypeNames()[band.type];
    if (band.placement != placeStereo)
        title << "  " << placementNames()[band.placement];
    if (partOfMultiSelection && count > 1)
        title << "   (" << i18n::trFormat("{n} selected", { { "n", juce::String(count) } }) << ")";
    return title;
}

// A value is listed only if the band's shape uses it, so the line varies in length. The live gain
// is shown by itself, not added to the set gain, and so reads as the current change.
juce::String GraphOverlayPainter::labelDetail(const BandSettings& band, float liveGainDb)
{
    juce::StringArray parts;
    parts.add(formatFrequency(band.freq, true));
    if (isGainShape(band.type))
        parts.add(formatGain(band.gain, 1, true));
    if (bandUsesQ(band.type, band.slope))
        parts.add("Q " + formatQ(band.q));
    if (usesSlope(band.type))
        parts.add(juce::String(band.slope) + " dB/oct");
    if (band.dynamic && isGainShape(band.type))
        parts.add(i18n::tr(band.spectral ? "spectral" : "dyn") + " " + formatGain(liveGainDb, 1, true));
    return parts.joinIntoString("   ");
}

// The used flag is not tested here; the caller must pass a valid index of a band in use.
void GraphOverlayPainter::paintBandLabel(int b)
{
    const auto& curves = graph.getCurves();
    const auto& band = curves.bands[(size_t) b];
    const auto& selection = graph.getActions().selection;
    const auto title = labelTitle(band, b, selection.isSelected(b), selection.count());
    const auto detail = labelDetail(band, curves.liveGains[(size_t) b]);
    const auto plain = theme::themeFont(12.5f);
    // The extra 20 is a margin of 10 on each side, taken off again for the text width below.
    const float w = std::max(plain.getStringWidthFloat(title), plain.getStringWidthFloat(detail)) + 20.0f;
    const auto box = bandLabelBox(handlePoint(band, axes), w, axes.plot);

    g.setColour(withAlphaByte(colourOf(Role::popup), 0xf0));
    g.fillRoundedRectangle(box, 6.0f);
    g.setColour(withAlphaByte(theme::bandColour(b), 0xb2));
    // A stroke is centred on its rectangle, so the half-pixel inset keeps the one-pixel border
    // within the filled box.
    g.drawRoundedRectangle(box.getX() + 0.5f, box.getY() + 0.5f, std::max(0.0f, box.getWidth() - 1.0f),
                           std::max(0.0f, box.getHeight() - 1.0f), 6.0f, 1.0f);

    const float textW = std::max(0.0f, box.getWidth() - 20.0f);
    g.setFont(theme::themeFont(12.5f, juce::Font::bold));
    g.setColour(colourOf(Role::text));
    g.drawText(title, juce::Rectangle<float>(box.getX() + 10.0f, box.getY() + 4.0f, textW,
                                             std::min(16.0f, std::max(0.0f, box.getHeight() - 8.0f))),
               juce::Justification::centredLeft, true);
    g.setFont(plain);
    g.setColour(colourOf(Role::textDim));
    g.drawText(detail, juce::Rectangle<float>(box.getX() + 10.0f, box.getY() + 20.0f, textW,
                                              std::max(0.0f, box.getHeight() - 8.0f - 16.0f)),
               juce::Justification::centredLeft, true);
}

// A corner radius of half the height gives fully rounded ends, 11 for a badge 22 high. One colour
// serves the fill, outline and text; only the fill uses fillAlpha.
void GraphOverlayPainter::paintBadge(juce::Rectangle<float> area, juce::Colour colour, float fillAlpha, bool outline,
                                     const juce::String& text, float fontHeight)
{
    const float corner = area.getHeight() * 0.5f;
    g.setColour(colour.withAlpha(fillAlpha));
    g.fillRoundedRectangle(area, corner);
    if (outline)
    {
        g.setColour(colour);
        g.drawRoundedRectangle(area, corner, 1.0f);
    }
    g.setFont(theme::themeFont(fontHeight, juce::Font::bold));
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, true);
}

void GraphOverlayPainter::paintOverlays(juce::Rectangle<float>& soloBadge)
{
    const auto plot = axes.plot;
    const float x0 = plot.getX(), y0 = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    auto& processor = graph.getProcessor();
    // Cleared before the solo test, so the caller's area from an earlier paint does not survive
    // the end of a solo.
    soloBadge = {};

    // A negative index means no solo. Relaxed loads are enough because the values only choose what
    // is displayed and order no other data.
    const int solo = processor.engine.soloBand.load(std::memory_order_relaxed);
    if (solo >= 0)
    {
        soloBadge = { x0 + w / 2.0f - 100.0f, y0 + 7.0f, 200.0f, 22.0f };
        const float level = processor.engine.soloLevel.load(std::memory_order_relaxed);
        paintBadge(soloBadge, colourOf(Role::amber), 0.18f, true,
                   "SOLO  BAND " + juce::String(solo + 1) + "   " + formatGain(level, 1, true), 12.0f);
    }
    // With a solo badge occupying 7 to 29 below the plot's top, this one moves from 7 down to 35,
    // leaving a gap of 6.
    if (graph.isSketchMode())
        paintBadge({ x0 + w / 2.0f - 150.0f, y0 + (solo >= 0 ? 35.0f : 7.0f), 300.0f, 22.0f }, colourOf(Role::cyan), 0.16f,
                   true, i18n::tr("SKETCH  -  draw the curve you want"), 12.0f);
    if (isZoomedIn(graph.getZoomLow(), graph.getZoomHigh()))
    {
        const juce::Rectangle<float> area(x0 + 8.0f, y0 + h - 28.0f, 170.0f, 20.0f);
        const auto accent = colourOf(Role::accent);
        g.setColour(accent.withAlpha(0.2f));
        g.fillRoundedRectangle(area, 10.0f);
        g.setColour(accent.brighter(0.4f));
        g.setFont(theme::themeFont(11.0f, juce::Font::bold));
        g.drawText("ZOOM  " + formatFrequency(graph.getZoomLow(), true) + " - " + formatFrequency(graph.getZoomHigh(), true),
                   area, juce::Justification::centred, true);
    }
    // Mode 0 suppresses the badge even while the frozen flag remains set.
    if (graph.analyzerFrozen && graph.getAnalyzerMode() != 0)
        paintBadge({ x0 + w - 100.0f, y0 + 8.0f, 90.0f, 20.0f }, colourOf(Role::cyan), 0.15f, false, i18n::tr("FROZEN"), 11.0f);

    // Age is tested only while painting, so an expired message stays on screen until the next
    // repaint.
    if (graph.statusMessage.isNotEmpty() && juce::Time::getMillisecondCounter() - graph.statusTime < 8000u)
    {
        const auto font = theme::themeFont(12.0f, juce::Font::bold);
        // Text 300 wide gets a box of 328 if the plot has room. In a plot 300 wide the box stops
        // at 260, and the text may be squeezed to 80 percent to fit.
        const float bw = std::min(font.getStringWidthFloat(graph.statusMessage) + 28.0f, w - 40.0f);
        const juce::Rectangle<float> box(x0 + w / 2.0f - bw / 2.0f, y0 + 10.0f, bw, 24.0f);
        g.setColour(colourOf(Role::popup).withAlpha(0.92f));
        g.fillRoundedRectangle(box, 12.0f);
        g.setColour(colourOf(Role::amber).withAlpha(0.8f));
        g.drawRoundedRectangle(box, 12.0f, 1.0f);
        g.setColour(colourOf(Role::text));
        g.setFont(font);
        g.drawFittedText(graph.statusMessage,
                         juce::Rectangle<int>(juce::roundToInt(box.getX() + 12.0f), juce::roundToInt(box.getY()),
                                              juce::roundToInt(std::max(0.0f, bw - 24.0f)), 24),
                         juce::Justification::centred, 1, 0.8f);
    }
}

// The player case takes precedence, so its four lines appear even when bands exist. paintTips
// styles lines by position, the first three as steps and the rest as a faint note, so adding or
// reordering lines means changing its threshold too.
juce::StringArray GraphOverlayPainter::tipLines(bool playerCase, bool hasFile, bool anyBandUsed)
{
    juce::StringArray lines;
    if (playerCase)
    {
        lines.add("1   " + (hasFile ? i18n::tr("Press Play (Space) in the bar below to hear the file")
                                    : i18n::tr("Drag an audio file onto this window, or click the folder in the bar below")));
        lines.add("2   " + i18n::tr("Double-click the curve to add a band, then drag it to change the sound"));
        lines.add("3   " + i18n::tr("Bypass (power button, top right) compares with the original"));
        lines.add(i18n::tr("Live input instead of a file: choose \"Live input\" in the bar below"));
    }
    else if (! anyBandUsed)
        lines.add(i18n::tr("Double-click anywhere to add a band"));
    return lines;
}

void GraphOverlayPainter::paintTips()
{
    auto& processor = graph.getProcessor();
    const auto* player = processor.filePlayer.get();
    // The null test must come first, because the later terms call into the player. Starting
    // playback makes this false, and the panel is gone at the next paint.
    const bool playerCase = player != nullptr && processor.liveInput.load(std::memory_order_relaxed) == 0
                            && ! player->isPlaying();
    bool anyUsed = false;
    for (const auto& band : graph.getCurves().bands)
        anyUsed = anyUsed || band.used;
    const auto lines = tipLines(playerCase, player != nullptr && player->hasFile(), anyUsed);
    if (lines.isEmpty())
        return;

    const auto plot = axes.plot;
    const int n = lines.size();
    // Each line takes 24, plus 12 above and below: four lines give 120, a single tip 48.
    const float ph = 24.0f * (float) n + 24.0f;
    // The block is centred at 36 percent of the plot's height. In a plot 500 high, four lines
    // start 180 - 60 = 120 below its top.
    const float top = plot.getY() + 0.36f * plot.getHeight() - ph / 2.0f;
    const float pw = std::min(plot.getWidth() - 40.0f, 620.0f);
    const float left = plot.getX() + plot.getWidth() / 2.0f - pw / 2.0f;
    // The numbered steps get a panel behind them; the single tip is drawn straight onto the graph,
    // centred and dimmer.
    if (playerCase)
    {
        g.setColour(withAlphaByte(colourOf(Role::popup), 0xeb));
        g.fillRoundedRectangle(left, top, pw, ph, 10.0f);
        g.setColour(withAlphaByte(colourOf(Role::accent), 0x80));
        g.drawRoundedRectangle(left, top, pw, ph, 10.0f, 1.0f);
    }
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<int> area(juce::roundToInt(left + 20.0f), juce::roundToInt(top + 12.0f + 24.0f * (float) i),
                                        juce::roundToInt(std::max(0.0f, pw - 40.0f)), 24);
        if (! playerCase)
        {
            g.setFont(theme::themeFont(14.5f));
            g.setColour(colourOf(Role::text).withAlpha(0.6f));
            g.drawFittedText(lines[i], area, juce::Justification::centred, 1, theme::minimumTextScale);
        }
        else if (i < 3)
        {
            g.setFont(theme::themeFont(14.5f, juce::Font::bold));
            g.setColour(colourOf(Role::text).withAlpha(0.95f));
            g.drawFittedText(lines[i], area, juce::Justification::centredLeft, 1, theme::minimumTextScale);
        }
        else
        {
            g.setFont(theme::themeFont(12.5f));
            g.setColour(colourOf(Role::textFaint));
            g.drawFittedText(lines[i], area, juce::Justification::centredLeft, 1, theme::minimumTextScale);
        }
    }
}
} // namespace dorven
