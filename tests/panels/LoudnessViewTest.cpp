/*
 * Stores loudness values directly in a meter's atomics, lets the view copy them with tick, and
 * checks the copies and the painted image. No audio is involved. A reset takes several steps: a
 * click raises a flag in the meter, the meter's reset restores its values, and the next tick
 * brings them into the view.
 */
#include "panels/LoudnessView.h"

#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using dorven::LoudnessMeter;
using dorven::LoudnessView;
using namespace dorven::paneltest;
using dorven::test::countPixels;

TEST(LoudnessView, CopiesChangedValuesAndAClickOnlyRequestsAReset)
{
    LoudnessMeter meter;
    LoudnessView view(meter);
    // -200 stands for nothing measured, both before the first tick and after a reset.
    EXPECT_FLOAT_EQ(view.getShownIntegrated(), -200.0f);

    meter.momentary.store(-12.0f);
    meter.shortTerm.store(-14.0f);
    meter.integrated.store(-16.0f);
    view.tick();
    EXPECT_FLOAT_EQ(view.getShownMomentary(), -12.0f);
    EXPECT_FLOAT_EQ(view.getShownShortTerm(), -14.0f);
    EXPECT_FLOAT_EQ(view.getShownIntegrated(), -16.0f);

    meter.shortTerm.store(std::numeric_limits<float>::quiet_NaN());
    view.tick();
    // NaN compares unequal even to itself, so the check has to use isnan.
    EXPECT_TRUE(std::isnan(view.getShownShortTerm()));

    // The click only raises the flag; the shown values wait for the meter's reset values.
    dorven::test::click(view, { 5, 5 });
    EXPECT_TRUE(meter.resetRequested.load());
    EXPECT_FLOAT_EQ(view.getShownIntegrated(), -16.0f);
    // The test performs the reset itself, since the click has changed nothing but the flag.
    meter.reset();
    view.tick();
    EXPECT_FLOAT_EQ(view.getShownIntegrated(), -200.0f);
    EXPECT_FLOAT_EQ(view.getShownMomentary(), -200.0f);
}

TEST(LoudnessView, NumberTicksAndMarksFollowTheThresholds)
{
    EXPECT_EQ(LoudnessView::numberText(-200.0f), "-inf");
    EXPECT_EQ(LoudnessView::numberText(-65.0f), "-65.0");
    EXPECT_EQ(LoudnessView::numberText(-14.04f), "-14.0");

    // The rows add up to the full height: 25 + 159 = 184 for the number, and 16 more make 200.
    const auto l = LoudnessView::layoutFor(34, 200);
    EXPECT_FLOAT_EQ(l.barX, 10);
    EXPECT_FLOAT_EQ(l.barW, 14);
    EXPECT_FLOAT_EQ(l.barTop, 25);
    EXPECT_FLOAT_EQ(l.barH, 159);
    EXPECT_FLOAT_EQ(l.numberY, 184);
    // Below the usual 14 px the bar narrows to the width there is.
    EXPECT_FLOAT_EQ(LoudnessView::layoutFor(8, 200).barW, 8);
    const juce::Rectangle<float> bar(0, 0, 10, 60);
    // The scale runs from 0 down to -60 LUFS, here one pixel each, so -23 lies at y = 23 and +6 is
    // held at the top.
    EXPECT_FLOAT_EQ(LoudnessView::lufsToY(-23, bar), 23);
    EXPECT_FLOAT_EQ(LoudnessView::lufsToY(6, bar), 0);

    dorven::theme::setSkin("classic", false);
    const auto amber = dorven::theme::colourOf(dorven::theme::Role::amber);
    const auto dim = dorven::theme::colourOf(dorven::theme::Role::textDim);
    // The marks lie right of the bar, from x = 10 + 14 = 24. The bar area is inset by 2 px on each
    // side, so the bar's side edges are not counted.
    const juce::Rectangle<int> markColumn(24, 25, 4, 159), numberRow(0, 184, 34, 16), barInside(12, 25, 10, 159);

    struct Case
    {
        float integrated, shortTerm;
        bool mark, amberNumber, bar;
    };
    const Case cases[] = {
        { -200.0f, -200.0f, false, false, false }, // nothing measured: "-inf", dim, empty column
        { -65.0f, -65.0f, false, false, false },   // a number in the dim colour, no mark
        { -59.9f, -30.0f, true, true, true },      // amber number and a mark at the bottom
        { -10.0f, 3.0f, true, true, true },        // above 0 LUFS the bar fills the column
    };
    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        LoudnessView view(meter);
        view.setSize(34, 200);
        meter.integrated.store(c.integrated);
        meter.shortTerm.store(c.shortTerm);
        // The momentary value is left at its start value: the number and mark are checked against
        // the integrated value, the bar against the short-term one.
        view.tick();
        const auto image = renderOpaque(view);
        EXPECT_EQ(pixelsNear(image, markColumn, amber) > 0, c.mark) << c.integrated;
        EXPECT_EQ(pixelsNear(image, numberRow, amber, 30) > 0, c.amberNumber) << c.integrated;
        if (! c.amberNumber)
        {
            EXPECT_GT(pixelsNear(image, numberRow, dim, 30), 0) << c.integrated;
        }
        // Brightness is tested instead of one colour, so the check does not depend on the exact
        // colour of the fill.
        const int barPixels = countPixels(image, barInside, [](juce::Colour p) { return p.getBrightness() > 0.3f; });
        EXPECT_EQ(barPixels > 0, c.bar) << c.integrated;
        if (c.shortTerm > 0.0f)
        {
            // The area has 10 * 159 = 1590 pixels; asking for more than 1500 leaves room for a few
            // dark rows.
            EXPECT_GT(barPixels, 10 * 150) << "full column";
        }
    }
}
