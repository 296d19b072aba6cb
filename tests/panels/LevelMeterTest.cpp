/*
 * Feeds constant sample blocks into an accumulator and lets the meter collect them at each tick,
 * then checks the bars, the peak hold, the clip light and the number. Times are passed in as
 * seconds instead of being read from a clock, so hold times are exact and no test has to wait.
 * Some tests skip the accumulator and call the static advance, layout and text functions directly.
 * The paint test renders the component to an image and looks for colours in known places.
 */
#include "panels/LevelMeter.h"

#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using dorven::LevelAccumulator;
using dorven::LevelMeter;
using namespace dorven::paneltest;
using dorven::test::countPixels;

namespace
{
// Both buffers are always filled; the channel count alone decides whether the accumulator sees a
// mono or a stereo source.
void feed(LevelAccumulator& acc, int channels, float value, int samples = 64)
{
    std::vector<float> left((size_t) samples, value), right((size_t) samples, value);
    const float* data[] = { left.data(), right.data() };
    acc.add(data, channels, samples);
}

constexpr double tickSeconds = 0.033;
} // namespace

TEST(LevelMeter, BarsFallPerTickAndTheHoldWaitsThenFalls)
{
    LevelAccumulator acc;
    LevelMeter meter(acc, "IN");
    feed(acc, 2, 0.5f);
    meter.tick(10.0);
    const float peakDb = LevelMeter::gainToDb(0.5f);
    ASSERT_NEAR(meter.channel(0).shownPeakDb, peakDb, 1e-4);
    ASSERT_NEAR(meter.channel(0).shownRmsDb, peakDb, 1e-4); // a constant: RMS equals the peak
    ASSERT_FLOAT_EQ(meter.channel(0).holdDb, peakDb);

    // Silent ticks: both bars fall 0.8666667 dB per tick; the hold stays for 1.5 s, then falls
    // at the same rate, one step per tick.
    struct Step
    {
        int ticks;
        float peak, hold;
    };
    // The fall is counted in ticks, not in elapsed time; the clock matters only for the length of
    // the hold.
    const float f = LevelMeter::fallPerTick;
    const Step steps[] = {
        { 1, peakDb - f, peakDb },
        { 10, peakDb - 10 * f, peakDb },
        { 45, peakDb - 45 * f, peakDb },      // 1.485 s: still held
        { 46, peakDb - 46 * f, peakDb - f },  // 1.518 s: first fall step
        { 50, peakDb - 50 * f, peakDb - 5 * f },
    };
    // Carried over from row to row, so the tick numbers in the table are totals: the row for 10
    // adds 9 ticks to the first. Tick n runs at 10.0 + n * 0.033 s.
    int done = 0;
    for (const auto& step : steps)
    {
        for (; done < step.ticks; ++done)
            meter.tick(10.0 + (done + 1) * tickSeconds);
        EXPECT_NEAR(meter.channel(0).shownPeakDb, step.peak, 1e-3) << step.ticks;
        EXPECT_NEAR(meter.channel(0).shownRmsDb, step.peak, 1e-3) << step.ticks;
        EXPECT_NEAR(meter.channel(0).holdDb, step.hold, 1e-3) << step.ticks;
        EXPECT_NEAR(meter.channel(0).highestPeakDb, peakDb, 1e-4); // the number keeps the peak
    }
}

TEST(LevelMeter, AnEqualPeakRestartsTheHold)
{
    LevelMeter::ChannelDisplay d;
    // Peak, sum of squares and sample count: the RMS is sqrt(2.5 / 10) = 0.5, equal to the peak.
    LevelAccumulator::Reading r { 0.5f, 0.25f * 10, 10 };
    LevelMeter::advance(d, r, 1.0);
    LevelMeter::advance(d, r, 2.0);        // equal peak: held again from 2.0 s
    LevelMeter::advance(d, {}, 3.4);       // 1.4 s later: still held
    EXPECT_FLOAT_EQ(d.holdDb, LevelMeter::gainToDb(0.5f));
    EXPECT_DOUBLE_EQ(d.holdTime, 2.0);
    // 1.6 s after the second peak the hold has run out. One call gives one fall step, however much
    // time lies between the calls.
    LevelMeter::advance(d, {}, 3.6);
    EXPECT_NEAR(d.holdDb, LevelMeter::gainToDb(0.5f) - LevelMeter::fallPerTick, 1e-4);
}

TEST(LevelMeter, ClipNumberAndResetRules)
{
    struct Case
    {
        float peak;
        bool clipped;
        const char* number;
    };
    // The number covers the highest peak so far and starts at -70. It shows "-inf" up to and
    // including -60 dB, and 0.5 gives 20 * log10(0.5) = -6.02, shown as "-6.0".
    const Case cases[] = {
        { 0.0f, false, "-inf" },      // silence (-200 dB) keeps the start value -70
        { 0.0005f, false, "-inf" },   // -66 dB
        { 0.001f, false, "-inf" },    // -60 dB exactly
        { 0.5f, false, "-6.0" },
        { 1.0f, false, "0.0" },       // full scale is no clip
        { 1.0471285f, true, "0.4" },  // +0.4 dB
    };
    for (const auto& c : cases)
    {
        LevelMeter::ChannelDisplay d;
        // The middle value is the sum of squares of 8 samples that all sit at the peak.
        LevelMeter::advance(d, { c.peak, c.peak * c.peak * 8, 8 }, 0.0);
        EXPECT_EQ(d.clipped, c.clipped) << c.peak;
        EXPECT_EQ(LevelMeter::numberText(d.highestPeakDb), c.number) << c.peak;
    }

    // A reset clears both records, also the one not shown while the source is mono; the bars keep
    // falling from where they were and the accumulator is not touched.
    LevelAccumulator acc;
    LevelMeter meter(acc, "OUT");
    // 1.5 is above full scale, so the tick that follows marks both channels as clipped. The mono
    // block after it hides channel 1 but leaves its record in place, which the ASSERTs confirm.
    feed(acc, 2, 1.5f);
    meter.tick(0.0);
    feed(acc, 1, 0.25f);
    meter.tick(0.033);
    ASSERT_EQ(meter.getNumChannels(), 1);
    ASSERT_TRUE(meter.channel(1).clipped);
    const float shownPeak = meter.channel(0).shownPeakDb;
    // Left without a tick, so these samples are still waiting in the accumulator when the click
    // resets the records; the last check finds them there.
    feed(acc, 1, 0.1f);
    dorven::test::click(meter, { 5, 5 });
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(meter.channel(i).clipped);
        EXPECT_FLOAT_EQ(meter.channel(i).highestPeakDb, -70.0f);
        EXPECT_FLOAT_EQ(meter.channel(i).holdDb, -70.0f);
    }
    EXPECT_FLOAT_EQ(meter.channel(0).shownPeakDb, shownPeak);
    EXPECT_GT(acc.sampleCount[0].load(), 0);
}

TEST(LevelMeter, ChannelCountComesFromTheAccumulator)
{
    LevelAccumulator acc;
    LevelMeter meter(acc, "IN");
    EXPECT_EQ(meter.getNumChannels(), 2);
    for (const auto& [reported, shown] : std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 5, 2 } })
    {
        // Stored directly, so that counts such as 0 and 5 can be reported without matching sample
        // data. The meter limits them to 1..2.
        acc.numChannels.store(reported);
        meter.tick(0.0);
        EXPECT_EQ(meter.getNumChannels(), shown) << reported;
    }
}

TEST(LevelMeter, RowsAreServedCaptionNumberClipGapThenBars)
{
    struct Case
    {
        float h, labelH, numberH, clipH, gap, barsH;
    };
    // Height is handed out in the order of the test's name until none is left. At 36, caption and
    // number take 30, the clip row gets the remaining 6 and the gap nothing. At 200 the fixed rows
    // take 41 and the bars get 159.
    const Case cases[] = {
        { 200, 14, 16, 8, 3, 159 },
        { 41, 14, 16, 8, 3, 0 },
        { 36, 14, 16, 6, 0, 0 },
        { 20, 14, 6, 0, 0, 0 },
        { 10, 10, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto l = LevelMeter::layoutFor(40, c.h);
        EXPECT_FLOAT_EQ(l.labelH, c.labelH) << c.h;
        EXPECT_FLOAT_EQ(l.numberH, c.numberH) << c.h;
        EXPECT_FLOAT_EQ(l.numberY, c.h - c.numberH) << c.h;
        EXPECT_FLOAT_EQ(l.clipH, c.clipH) << c.h;
        EXPECT_FLOAT_EQ(l.gap, c.gap) << c.h;
        EXPECT_FLOAT_EQ(l.barsH, c.barsH) << c.h;
        EXPECT_FLOAT_EQ(l.barsTop, c.labelH + c.clipH + c.gap) << c.h;
    }
    // 66 px for the range from +6 down to -60 dB makes 1 dB one pixel, so 0 dB lies at 100 + 6 =
    // 106. Values beyond either end stay on the edge.
    const juce::Rectangle<float> bars(0, 100, 10, 66);
    EXPECT_FLOAT_EQ(LevelMeter::dbToY(-60, bars), 166);
    EXPECT_FLOAT_EQ(LevelMeter::dbToY(-90, bars), 166);
    EXPECT_FLOAT_EQ(LevelMeter::dbToY(0, bars), 106);
    EXPECT_FLOAT_EQ(LevelMeter::dbToY(12, bars), 100);
}

TEST(LevelMeter, PaintsTheClipLightAndOneColumnForMono)
{
    // Chosen before the colour is looked up, so that the red searched for belongs to the skin
    // being painted.
    dorven::theme::setSkin("classic", false);
    LevelAccumulator acc;
    LevelMeter meter(acc, "IN");
    meter.setSize(40, 200);
    const auto red = dorven::theme::colourOf(dorven::theme::Role::red);
    // The clip row spans y 14 to 22; the rectangle stays inside it so that its edges do not
    // matter.
    const juce::Rectangle<int> clipRow(2, 15, 36, 6);

    feed(acc, 1, 0.5f);
    meter.tick(0.0);
    auto image = renderOpaque(meter);
    EXPECT_EQ(pixelsNear(image, clipRow, red), 0);
    // Mono: one column across the full width, so the RMS bar reaches both halves.
    const int barRow = (int) LevelMeter::dbToY(-20.0f, { 0, 25, 40, 159 });
    // The source is at about -6 dB, so a bar that rises from the bottom covers the -20 dB row. The
    // two samples lie left and right of the middle, x = 20, where a split into two columns would
    // fall.
    EXPECT_GT(countPixels(image, { 8, barRow, 4, 1 }, [](juce::Colour c) { return c.getGreen() > 60; }), 0);
    EXPECT_GT(countPixels(image, { 28, barRow, 4, 1 }, [](juce::Colour c) { return c.getGreen() > 60; }), 0);

    feed(acc, 1, 2.0f);
    meter.tick(0.033);
    image = renderOpaque(meter);
    // The area holds 36 * 6 = 216 pixels, so close to half of it must be red.
    EXPECT_GT(pixelsNear(image, clipRow, red), 100);
}
