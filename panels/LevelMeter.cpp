/*
 * Turns level readings into falling bars, hold marks and a peak number. Each tick passes one
 * reading per channel to advance, which updates that channel's record. drawnState then reduces the
 * records to what would be visible, and a repaint follows only if that differs from lastDrawn.
 * paint reads the records themselves through the same layoutFor and dbToY, so whatever else it
 * comes to draw from them must also enter Drawn, or its changes will not trigger a repaint.
 */
#include "panels/LevelMeter.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

#include <cmath>

namespace dorven
{
using theme::Role;

LevelMeter::LevelMeter(LevelAccumulator& accumulator, const juce::String& caption)
    : source(accumulator), label(caption)
{
    setTooltip("Peak (bar) and RMS (inner bar). The number is the highest peak; click to reset.");
    startTimer(33);
}

LevelMeter::~LevelMeter() { stopTimer(); }

void LevelMeter::timerCallback() { tick(juce::Time::getMillisecondCounterHiRes() / 1000.0); }

void LevelMeter::advance(ChannelDisplay& d, const LevelAccumulator::Reading& r, double now)
{
    float peakDb = silenceDb, rmsDb = silenceDb;
    // A reading without samples counts as silence: the bars go on falling, and the mean is not
    // divided by zero.
    if (r.sampleCount > 0)
    {
        peakDb = gainToDb(r.peak);
        rmsDb = gainToDb(std::sqrt(r.sumSquares / (float) r.sampleCount));
    }

    // A louder reading shows at once, a quieter one only pulls the bar down by one step: from -10
    // dB with a new peak of -30 dB the bar goes to about -10.87 dB.
    d.shownPeakDb = juce::jmax(d.shownPeakDb - fallPerTick, peakDb);
    d.shownRmsDb = juce::jmax(d.shownRmsDb - fallPerTick, rmsDb);

    // An equal peak also renews the hold time. Once holdSeconds have passed without one, the mark
    // sinks at the speed of the bars until a peak reaches it.
    if (peakDb >= d.holdDb)
    {
        d.holdDb = peakDb;
        d.holdTime = now;
    }
    else if (now - d.holdTime > holdSeconds)
    {
        d.holdDb -= fallPerTick;
    }

    d.highestPeakDb = juce::jmax(d.highestPeakDb, peakDb);
    // Stays set until reset. A peak of exactly 1.0 is full scale and does not count as clipping.
    d.clipped = d.clipped || r.peak > 1.0f;
}

void LevelMeter::tick(double now)
{
    // The limit matches the two records in channels; a source that reports 0 channels still gets
    // one column.
    numChannels = juce::jlimit(1, 2, source.numChannels.load(std::memory_order_relaxed));
    for (int i = 0; i < numChannels; ++i)
        advance(channels[(size_t) i], source.take(i), now);

    const auto drawn = drawnState();
    if (! (drawn == lastDrawn))
    {
        lastDrawn = drawn;
        repaint();
    }
}

// The peak and RMS bars are left alone and keep falling from where they are.
void LevelMeter::reset()
{
    for (auto& d : channels)
    {
        d.clipped = false;
        d.highestPeakDb = -70.0f;
        d.holdDb = -70.0f;
    }
    // Records the cleared state as drawn, so the next tick does not repaint for the reset a second
    // time.
    lastDrawn = drawnState();
    repaint();
}

void LevelMeter::mouseDown(const juce::MouseEvent&) { reset(); }

float LevelMeter::dbToY(float dB, juce::Rectangle<float> r)
{
    // Levels outside the scale stop at its edges. In an area 132 px high, 0 dB lies 60 / 66 * 132
    // = 120 px above the bottom.
    return r.getBottom() - (juce::jlimit(-60.0f, 6.0f, dB) + 60.0f) / 66.0f * r.getHeight();
}

// Heights are granted in the order caption, number, clip light, gap, and the bars get the rest, so
// they are the first to vanish in a short meter. A height of 200 leaves 200 - 14 - 16 - 8 - 3 =
// 159 for the bars, starting at 25.
LevelMeter::Layout LevelMeter::layoutFor(float, float h)
{
    Layout l;
    l.labelH = juce::jmin(h, 14.0f);
    float left = h - l.labelH;
    l.numberH = juce::jmin(left, 16.0f);
    l.numberY = h - l.numberH;
    left -= l.numberH;
    l.clipH = juce::jmin(left, 8.0f);
    left -= l.clipH;
    l.gap = juce::jmin(left, 3.0f);
    left -= l.gap;
    l.barsTop = l.labelH + l.clipH + l.gap;
    l.barsH = juce::jmax(0.0f, left);
    return l;
}

juce::String LevelMeter::numberText(float highestPeakDb)
{
    return highestPeakDb <= -60.0f ? juce::String("-inf") : juce::String(highestPeakDb, 1);
}

bool LevelMeter::Drawn::operator==(const Drawn& o) const
{
    return columns == o.columns && peakY == o.peakY && rmsY == o.rmsY && holdY == o.holdY && number == o.number
           && clip == o.clip && red == o.red;
}

LevelMeter::Drawn LevelMeter::drawnState() const
{
    const auto l = layoutFor((float) getWidth(), (float) getHeight());
    const juce::Rectangle<float> bars(0.0f, l.barsTop, 1.0f, l.barsH);
    // Quarter pixels: the bars are drawn anti-aliased, so sub-pixel moves show.
    auto quarter = [&bars](float dB) { return juce::roundToInt(4.0f * dbToY(dB, bars)); };

    Drawn d;
    d.columns = numChannels;
    float highest = -70.0f;
    for (int i = 0; i < numChannels; ++i)
    {
        const auto& c = channels[(size_t) i];
        d.peakY[(size_t) i] = quarter(c.shownPeakDb);
        d.rmsY[(size_t) i] = quarter(c.shownRmsDb);
        // Packs position and colour into one number: the position is doubled, and the low bit
        // tells a red mark above 0 dB from a normal one. Positions are not negative, so -1 is free
        // to mean that no mark is shown.
        d.holdY[(size_t) i] = c.holdDb > -60.0f ? quarter(c.holdDb) * 2 + (c.holdDb > 0.0f ? 1 : 0) : -1;
        highest = juce::jmax(highest, c.highestPeakDb);
        d.clip = d.clip || c.clipped;
    }
    d.number = numberText(highest);
    d.red = highest > 0.0f;
    return d;
}

void LevelMeter::paint(juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto l = layoutFor(W, H);

    g.setFont(theme::themeFont(10.5f, juce::Font::bold));
    g.setColour(theme::colourOf(Role::textDim));
    g.drawText(label, juce::Rectangle<float>(0.0f, 0.0f, W, l.labelH), juce::Justification::centred, true);

    const float barsBottom = l.barsTop + l.barsH;
    const int n = numChannels;
    // Columns are 3 px apart: a width of 23 gives two of 10, at x = 0 and 13.
    const float barW = (W - 3.0f * (float) (n - 1)) / (float) n;

    const auto a = theme::colourOf(outputColours ? Role::blue : Role::green);
    const auto b = outputColours ? theme::colourOf(Role::cyan) : juce::Colour(0xffe8e23au);
    juce::ColourGradient gradient(a.darker(0.3f), 0.0f, barsBottom, theme::colourOf(Role::red), 0.0f, l.barsTop,
                                  false);
    // The stops are shares of the 66 dB scale: 36 / 66 is -24 dB, 54 / 66 is -6 dB and 59 / 66 is
    // -1 dB. The gradient spans the full bar area, so a colour belongs to a level and not to the
    // height of a bar.
    gradient.addColour(0.5454545, a);
    gradient.addColour(0.8181818, b);
    gradient.addColour(0.8939394, theme::colourOf(Role::amber));

    const juce::Rectangle<float> barArea(0.0f, l.barsTop, W, l.barsH);
    float highest = -70.0f;
    bool anyClip = false;
    for (int i = 0; i < n; ++i)
    {
        const auto& c = channels[(size_t) i];
        const float x = (float) i * (barW + 3.0f);
        const juce::Rectangle<float> column(x, l.barsTop, barW, l.barsH);

        g.setColour(theme::colourOf(Role::black).withAlpha(0.35f));
        g.fillRoundedRectangle(column, 2.5f);
        g.setColour(theme::colourOf(Role::white).withAlpha(0.05f));
        g.drawRoundedRectangle(column, 2.5f, 1.0f);

        g.setGradientFill(gradient);
        // The opacity applies to the current fill, so it has to follow setGradientFill. The peak
        // bar is drawn faint, and the RMS bar on top of it at full strength and 70 % of the width.
        g.setOpacity(0.4f);
        const float peakY = dbToY(c.shownPeakDb, barArea);
        g.fillRoundedRectangle(x, peakY, barW, juce::jmax(barsBottom - peakY, 0.0f), 2.0f);

        g.setOpacity(1.0f);
        const float rmsY = dbToY(c.shownRmsDb, barArea);
        g.fillRoundedRectangle(x + 0.15f * barW, rmsY, juce::jmax(0.7f * barW, 0.0f),
                               juce::jmax(barsBottom - rmsY, 0.0f), 1.5f);

        // At or below -60 dB the mark is left out, as it would otherwise rest on the bottom edge.
        if (c.holdDb > -60.0f)
        {
            g.setColour(theme::colourOf(c.holdDb > 0.0f ? Role::red : Role::text));
            g.fillRect(x, dbToY(c.holdDb, barArea) - 1.0f, barW, 1.5f);
        }
        highest = juce::jmax(highest, c.highestPeakDb);
        anyClip = anyClip || c.clipped;
    }

    g.setColour(theme::colourOf(Role::text).withAlpha(0.35f));
    // Rounded to a whole pixel so that the 0 dB line stays sharp.
    g.fillRect(-2.0f, std::round(dbToY(0.0f, barArea)), W + 4.0f, 1.0f);

    // One light serves both columns and turns red if either has clipped.
    g.setColour(theme::colourOf(anyClip ? Role::red : Role::surface));
    g.fillRoundedRectangle(2.0f, l.labelH + 1.0f, juce::jmax(W - 4.0f, 0.0f), juce::jmax(l.clipH - 2.0f, 0.0f), 2.0f);

    g.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 10.5f, juce::Font::plain));
    g.setColour(theme::colourOf(highest > 0.0f ? Role::red : Role::textDim));
    g.drawText(numberText(highest), juce::Rectangle<float>(0.0f, l.numberY, W, l.numberH),
               juce::Justification::centred, true);
}
} // namespace dorven
