/*
 * Polls the three loudness values of a meter and paints them as one narrow column. A timer runs
 * tick(), which copies the values into the shown fields and asks for a repaint when one differs;
 * paint() reads those copies and not the meter, so bar, line, mark and number of one repaint
 * belong together. layoutFor() places the rows and lufsToY() turns a level into a height inside
 * the bar. A click goes the other way, as a flag set in the meter.
 */
#include "panels/LoudnessView.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

namespace dorven
{
using theme::Role;

LoudnessView::LoudnessView(LoudnessMeter& m) : meter(m)
{
    setTooltip("Loudness of the output (ITU-R BS.1770-4, EBU R128). Bar: short-term (3 s). Line: momentary "
               "(400 ms). Number and amber mark: integrated since the last reset. Click to reset.");
    startTimer(66);
}

LoudnessView::~LoudnessView() { stopTimer(); }

void LoudnessView::tick()
{
    // The three loads are independent, so one tick may mix values of two meter updates; a later
    // tick picks up the rest.
    const float m = meter.momentary.load(std::memory_order_relaxed);
    const float s = meter.shortTerm.load(std::memory_order_relaxed);
    const float i = meter.integrated.load(std::memory_order_relaxed);
    if (m == shownMomentary && s == shownShortTerm && i == shownIntegrated)
        return;
    shownMomentary = m;
    shownShortTerm = s;
    shownIntegrated = i;
    repaint();
}

void LoudnessView::mouseDown(const juce::MouseEvent&)
{
    // Clicks made before the flag is cleared merge into one request. The shown values stay until a
    // later tick reads different ones.
    meter.resetRequested.exchange(true, std::memory_order_relaxed);
}

float LoudnessView::lufsToY(float lufs, juce::Rectangle<float> r)
{
    // Levels outside the range stick to the edges. In a bar 120 high, -23 LUFS lies 37 / 60 * 120
    // = 74 above the bottom.
    return r.getBottom() - (juce::jlimit(-60.0f, 0.0f, lufs) + 60.0f) / 60.0f * r.getHeight();
}

// Height is handed out in order of importance: caption, number, gap, and the bar gets what is
// left. A height of 100 gives 14, 16, 11 and 59, with the bar from 25 to 84; at 40 the gap shrinks
// to 10 and the bar to 0.
LoudnessView::Layout LoudnessView::layoutFor(float w, float h)
{
    Layout l;
    l.labelH = juce::jmin(h, 14.0f);
    float left = h - l.labelH;
    l.numberH = juce::jmin(left, 16.0f);
    l.numberY = l.labelH + left - l.numberH;
    left -= l.numberH;
    const float gap = juce::jmin(left, 11.0f); // as high as a level meter's clip row and gap
    left -= gap;
    l.barTop = l.labelH + gap;
    l.barH = juce::jmax(0.0f, left);
    l.barW = juce::jmin(w, 14.0f);
    l.barX = (w - l.barW) / 2.0f;
    return l;
}

juce::String LoudnessView::numberText(float integrated)
{
    // A NaN fails the comparison as well and reads "-inf".
    return integrated > LoudnessMeter::noMeasurement ? juce::String(integrated, 1) : juce::String("-inf");
}

void LoudnessView::paint(juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto l = layoutFor(W, H);
    const juce::Rectangle<float> bar(l.barX, l.barTop, l.barW, l.barH);
    const float barBottom = bar.getBottom();

    g.setFont(theme::themeFont(10.5f, juce::Font::bold));
    g.setColour(theme::colourOf(Role::textDim));
    g.drawText("LUFS", juce::Rectangle<float>(0.0f, 0.0f, W, l.labelH), juce::Justification::centred, false);

    g.setColour(theme::colourOf(Role::black).withAlpha(0.35f));
    g.fillRoundedRectangle(bar, 2.5f);
    g.setColour(theme::colourOf(Role::white).withAlpha(0.05f));
    g.drawRoundedRectangle(bar, 2.5f, 1.0f);

    g.setColour(theme::colourOf(Role::white).withAlpha(0.25f));
    for (float level : { -23.0f, -14.0f })
        g.fillRect(l.barX - 3.0f, lufsToY(level, bar), 3.0f, 1.0f);

    if (shownShortTerm > -60.0f)
    {
        // The gradient spans the whole bar and not the filled part, so a colour stands for a
        // level: the stop at 0.6 is -24 LUFS however high the fill reaches.
        juce::ColourGradient fill(theme::colourOf(Role::accent).darker(0.2f), 0.0f, barBottom,
                                  theme::colourOf(Role::amber), 0.0f, l.barTop, false);
        fill.addColour(0.6, theme::colourOf(Role::cyan));
        g.setGradientFill(fill);
        const float y = lufsToY(shownShortTerm, bar);
        g.fillRoundedRectangle(l.barX + 2.0f, y, juce::jmax(l.barW - 4.0f, 0.0f), juce::jmax(barBottom - y, 0.0f),
                               1.5f);
    }
    if (shownMomentary > -60.0f)
    {
        g.setColour(theme::colourOf(Role::text));
        g.fillRect(l.barX, lufsToY(shownMomentary, bar) - 0.75f, l.barW, 1.5f);
    }
    if (shownIntegrated > -60.0f)
    {
        g.setColour(theme::colourOf(Role::amber));
        g.fillRect(l.barX + l.barW, lufsToY(shownIntegrated, bar) - 1.0f, 4.0f, 2.0f);
    }

    g.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 10.5f, juce::Font::plain));
    g.setColour(theme::colourOf(shownIntegrated > -60.0f ? Role::amber : Role::textDim));
    g.drawText(numberText(shownIntegrated), juce::Rectangle<float>(0.0f, l.numberY, W, l.numberH),
               juce::Justification::centred, true);
}
} // namespace dorven
