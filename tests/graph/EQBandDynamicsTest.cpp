/*
 * Covers the dynamic section of the band editor: its switches, the threshold learn, listening, the
 * gain meter and the small curve. The tests play the audio side themselves by feeding levels or a
 * gain into the band's monitor, and refresh() then moves that state into the controls. A learn
 * runs from toggleLearn() until refresh() finds 6 s collected, a second toggle finishes it early,
 * or another band is shown. The tests at the end check the meter, layout and curve functions
 * without an editor.
 */
#include "BandEditorFixture.h"

using namespace dorven;
namespace t = dorven::test;

namespace
{
class EQBandDynamicsTest : public t::BandEditorFixture
{
protected:
    // Type, threshold and range keep the BandSettings defaults; some tests rely on the default
    // threshold of -30 dB.
    BandSettings dynamicBell(float gain = 2.0f) const
    {
        BandSettings b;
        b.used = true;
        b.gain = gain;
        b.dynamic = true;
        return b;
    }
};
} // namespace

TEST_F(EQBandDynamicsTest, EnableMatrix)
{
    const auto wrongShape = "Dynamics work on Bell, Shelf and Tilt bands";
    const auto switchOn = "Switch Dynamic EQ on to use this control";
    const auto autoOn = "AUTO timing is on: attack and release follow the material";
    struct Case
    {
        const char* what;
        int type;
        bool dynamic, autoTiming, spectral;
        bool switchEnabled, learnEnabled, thresholdEnabled, attackEnabled, freeEnabled;
        const char* thresholdTip;
        const char* attackTip;
        const char* status;
    };
    // Each condition builds on the one before. The switch, learn and listen need a shape that
    // supports dynamics. Threshold, range and the three mode buttons also need dynamics on. Attack
    // and release further need AUTO off, and the free trigger needs spectral off. Learn works with
    // dynamics off because a finished learn switches them on.
    const Case cases[] = {
        { "low cut", lowCut, false, false, false, false, false, false, false, false, wrongShape, wrongShape,
          "Not available for Low Cut (Bell, Shelf and Tilt only)" },
        { "bell, dynamics off", bell, false, false, false, true, true, false, false, false, switchOn, switchOn,
          "Off. Switch on to make this band react to the level." },
        { "bell, dynamics on", bell, true, false, false, true, true, true, true, true,
          "Threshold: the level in the band's region where the dynamics start to act",
          "Attack: how fast the dynamics react when the level goes over the threshold",
          "No gain change: the signal is below THRESH (or nothing is playing)" },
        { "auto timing", highShelf, true, true, false, true, true, true, false, true,
          "Threshold: the level in the band's region where the dynamics start to act", autoOn,
          "No gain change: the signal is below THRESH (or nothing is playing)" },
        { "spectral", tiltShelf, true, false, true, true, true, true, true, false,
          "Threshold: the level in the band's region where the dynamics start to act",
          "Attack: how fast the dynamics react when the level goes over the threshold",
          "No gain change: the signal is below THRESH (or nothing is playing)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BandSettings b;
        b.used = true;
        b.type = c.type;
        b.dynamic = c.dynamic;
        b.autoTiming = c.autoTiming;
        b.spectral = c.spectral;
        place(2, b);
        show(2);
        editor.refresh();
        EXPECT_EQ(editor.dynamicSwitch.isEnabled(), c.switchEnabled);
        EXPECT_EQ(editor.dynamicSwitch.getToggleState(), c.dynamic);
        EXPECT_EQ(editor.learnButton.isEnabled(), c.learnEnabled);
        EXPECT_EQ(editor.listenButton.isEnabled(), c.learnEnabled);
        // Range, AUTO, spectral and sidechain share the threshold column, and release shares the
        // attack column, so each pair or group must change together.
        EXPECT_EQ(editor.thresholdKnob.isEnabled(), c.thresholdEnabled);
        EXPECT_EQ(editor.rangeKnob.isEnabled(), c.thresholdEnabled);
        EXPECT_EQ(editor.attackKnob.isEnabled(), c.attackEnabled);
        EXPECT_EQ(editor.releaseKnob.isEnabled(), c.attackEnabled);
        EXPECT_EQ(editor.autoButton.isEnabled(), c.thresholdEnabled);
        EXPECT_EQ(editor.spectralButton.isEnabled(), c.thresholdEnabled);
        EXPECT_EQ(editor.sidechainButton.isEnabled(), c.thresholdEnabled);
        EXPECT_EQ(editor.freeButton.isEnabled(), c.freeEnabled);
        EXPECT_EQ(editor.thresholdKnob.slider.getTooltip(), c.thresholdTip);
        EXPECT_EQ(editor.attackKnob.slider.getTooltip(), c.attackTip);
        EXPECT_EQ(editor.getDynamicStatus(), c.status);
        // Compared in both directions: the special tooltip must appear for the spectral row and be
        // absent from the others.
        EXPECT_EQ(editor.freeButton.getTooltip().startsWith("Spectral bands always react"), c.spectral);
        editor.setBand(-1);
    }
}

TEST_F(EQBandDynamicsTest, SwitchesReachTheWholeSelection)
{
    place(0, dynamicBell());
    place(1, dynamicBell());
    actions.selection.set({ 0, 1 }, 0);
    // setBand() instead of show(), which would drop band 1 from the selection.
    editor.setBand(0);
    for (auto* button : { &editor.autoButton, &editor.spectralButton, &editor.sidechainButton })
        button->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    for (int b : { 0, 1 })
    {
        EXPECT_TRUE(band(b).autoTiming);
        EXPECT_TRUE(band(b).spectral);
        EXPECT_TRUE(band(b).sidechain);
    }
    // One step for each button, although each press changed two bands.
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_FALSE(editor.autoButton.getToggleState()); // shown only after the refresh
    editor.refresh();
    EXPECT_TRUE(editor.autoButton.getToggleState());

    // EXT SC without a sidechain arriving: amber, and the tooltip says why.
    EXPECT_EQ(editor.sidechainButton.findColour(juce::TextButton::buttonOnColourId),
              theme::colourOf(theme::Role::amber));
    // No block was processed with a sidechain input, so the editor has to report the signal as
    // missing even though the button is on.
    EXPECT_TRUE(editor.sidechainButton.getTooltip().startsWith("No sidechain signal is routed"));
}

TEST_F(EQBandDynamicsTest, FreeTriggerMakesRoomForLowAndHigh)
{
    place(0, dynamicBell());
    show(0);
    EXPECT_FALSE(editor.triggerLowKnob.isVisible());
    // Four knobs share the 400 px panel less 20 px on each side: 360 / 4 = 90. The free trigger
    // adds two, and 360 / 6 = 60.
    EXPECT_EQ(editor.thresholdKnob.getWidth(), 90);
    editor.freeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // The click changes the parameter; the new layout follows with the refresh.
    editor.refresh();
    EXPECT_TRUE(editor.isLayoutFreeTrigger());
    EXPECT_TRUE(editor.triggerLowKnob.isVisible());
    EXPECT_TRUE(editor.triggerHighKnob.isVisible());
    EXPECT_EQ(editor.thresholdKnob.getWidth(), 60);
    EXPECT_NEAR(band(0).triggerLow, 500.0f, 0.05f);

    // Listening names the lower frequency first.
    set(0, "tlo", 5000.0f);
    set(0, "thi", 200.0f);
    editor.listenButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(processor->engine.listenBand.load(), 0);
    // The low end was set to 5000 Hz and the high end to 200 Hz, so the text has to order them
    // itself.
    EXPECT_EQ(editor.getDynamicStatus(), "Listening to the trigger range 200 Hz - 5.00 kHz");

    set(0, "tfree", 0.0f);
    editor.refresh();
    EXPECT_FALSE(editor.triggerLowKnob.isVisible());
    EXPECT_EQ(editor.thresholdKnob.getWidth(), 90);
    // Switching the free trigger off changes the wording, but listening goes on.
    EXPECT_EQ(editor.getDynamicStatus(), "Listening to what the dynamics react to");
    // Another band shown: listening stops.
    place(1, dynamicBell());
    show(1);
    // Listening is tied to the band on display and must not carry on unseen for band 0.
    EXPECT_EQ(processor->engine.listenBand.load(), -1);
}

TEST_F(EQBandDynamicsTest, LearnSetsThresholdBetweenTypicalAndLoud)
{
    // Dynamics stay off here, so that the learn can be seen switching them on.
    place(0, [] {
        BandSettings b;
        b.used = true;
        return b;
    }());
    show(0);
    editor.learnButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_TRUE(monitor(0).isLearning());
    EXPECT_TRUE(editor.learnButton.getToggleState());

    feed(0, -40.0, 1.15);
    feed(0, -20.0, 1.15);
    editor.refresh();
    // 1.15 s at each of two levels makes 2.3 s, and 2.3 / 6 is 38%.
    EXPECT_EQ(editor.learnButton.getButtonText(), "LEARN 38%");
    EXPECT_EQ(editor.getDynamicStatus(), "Learning: keep playing the material (2.3 of 6 s)");

    feed(0, -40.0, 1.85);
    feed(0, -20.0, 1.85);
    // Feeding only collects levels; the refresh notices that 2.3 + 3.7 = 6 s are reached and
    // applies the result.
    editor.refresh(); // 6 s reached
    EXPECT_FALSE(monitor(0).isLearning());
    EXPECT_EQ(editor.getLearningBand(), -1);
    EXPECT_EQ(editor.learnButton.getButtonText(), "LEARN");
    // Equal time at -40 and -20 dB puts the threshold halfway between them.
    EXPECT_FLOAT_EQ(band(0).threshold, -30.0f);
    EXPECT_TRUE(band(0).dynamic);
    // Threshold and dynamics switch are written as one step, so a single undo reverts both.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor.getDynamicStatus(), "THRESH set to -30.0 dB from 6.0 s of audio");
    processor->stateManager.undo();
    EXPECT_FLOAT_EQ(band(0).threshold, -30.0f); // the default happens to be -30 too
    // The threshold looks the same before and after the undo, so this flag is what shows that it
    // worked.
    EXPECT_FALSE(band(0).dynamic);
}

TEST_F(EQBandDynamicsTest, LearnResultsAndRefusals)
{
    struct Case
    {
        const char* what;
        double level, seconds;
        bool applied;
        float threshold;
    };
    // A refused learn leaves the band as it was, so the last column counts only where applied is
    // true. Half a second is under the 1 s minimum, silence adds no time at all, and a level of 6
    // dB is limited to a threshold of 0.
    const Case cases[] = {
        { "half a second", -30.0, 0.5, false, 0.0f },
        { "silence", -120.0, 3.0, false, 0.0f }, // nothing at or below -80 dB is counted
        { "above 0 dB", 6.0, 2.0, true, 0.0f },
        { "just above -80 dB", -79.9, 2.0, true, -80.0f },
    };
    const auto needsMore = "Learn needs at least 1 s of audio in this band's range. Start playback and try again.";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BandSettings b;
        b.used = true;
        // -12 dB differs from the default and from every learned result, so an untouched threshold
        // can be recognised.
        b.threshold = -12.0f;
        place(0, b);
        show(0);
        // Undo steps add up over the rows, so each row compares with its own starting count.
        const int steps = undoSteps();
        editor.toggleLearn();
        feed(0, c.level, c.seconds);
        // The second toggle ends the learn before 6 s and evaluates what was collected so far.
        editor.toggleLearn(); // finish early
        EXPECT_FALSE(monitor(0).isLearning());
        if (c.applied)
        {
            EXPECT_FLOAT_EQ(band(0).threshold, c.threshold);
            EXPECT_EQ(undoSteps(), steps + 1);
            EXPECT_TRUE(editor.getDynamicStatus().startsWith("THRESH set to"));
        }
        else
        {
            EXPECT_FLOAT_EQ(band(0).threshold, -12.0f);
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor.getDynamicStatus(), needsMore);
        }
        editor.setBand(-1);
    }

    // A band without a recorded rate never counts seconds.
    place(0, dynamicBell());
    show(0);
    monitor(0).setSampleRate(0.0);
    editor.toggleLearn();
    // 9000 steps of 32 samples would be 6 s at 48 kHz and end the learn; at rate 0 they add no
    // time. feed() is no use here, as it works out its step count from the monitor's rate.
    for (int i = 0; i < 9000; ++i)
        monitor(0).addLearnedLevel(-20.0, 32);
    editor.refresh();
    EXPECT_EQ(editor.getLearningBand(), 0);
    editor.toggleLearn();
    EXPECT_EQ(editor.getDynamicStatus(), needsMore);
    // The rate is put back because the part below needs seconds to count again.
    monitor(0).setSampleRate(48000.0);

    // Showing another band drops a learn silently.
    place(1, dynamicBell());
    editor.toggleLearn();
    // 2 s would be enough for a result, so an unchanged threshold proves that the learn was
    // dropped rather than finished.
    feed(0, -20.0, 2.0);
    show(1);
    EXPECT_FALSE(monitor(0).isLearning());
    EXPECT_EQ(editor.learnButton.getButtonText(), "LEARN");
    EXPECT_FALSE(editor.getDynamicStatus().startsWith("THRESH set"));
    // Still the default; a learn fed with -20 dB alone would have moved it.
    EXPECT_FLOAT_EQ(band(0).threshold, -30.0f);
}

TEST_F(EQBandDynamicsTest, MeterAndStatusFollowThePublishedGain)
{
    auto b = dynamicBell();
    b.range = -6.0f;
    place(0, b);
    show(0);
    // Stands in for the audio side, which reports the gain that the dynamics currently apply.
    monitor(0).publishGain(-3.0f);
    editor.refresh();
    EXPECT_TRUE(editor.isMeterActive());
    EXPECT_FLOAT_EQ(editor.getMeterGain(), -3.0f);
    // Half of the -6 dB range is in use, so half of the 110 px bar is filled.
    EXPECT_FLOAT_EQ(meterBarWidth(editor.getMeterGain(), editor.getMeterRange(), true), 55.0f);
    EXPECT_EQ(editor.getDynamicStatus(), "Cutting +3.0 dB");
    // The curve receives the same gain as the meter, so the two displays agree.
    EXPECT_FLOAT_EQ(editor.getCurveView().getDynamicGain(), -3.0f);

    set(0, "spec", 1.0f);
    monitor(0).publishGain(2.5f);
    editor.refresh();
    // The word follows the sign of the gain, not of the range, which is still -6 dB here.
    EXPECT_EQ(editor.getDynamicStatus(), "Boosting +2.5 dB where single frequencies pass THRESH");

    monitor(0).publishGain(std::numeric_limits<float>::quiet_NaN());
    editor.refresh();
    // A NaN from the monitor has to show as 0 and not reach the drawing.
    EXPECT_FLOAT_EQ(editor.getMeterGain(), 0.0f);
    set(0, "dyn", 0.0f);
    monitor(0).publishGain(-4.0f);
    editor.refresh();
    // With dynamics off a gain that is still being published must not move the meter.
    EXPECT_FALSE(editor.isMeterActive());
    EXPECT_FLOAT_EQ(editor.getMeterGain(), 0.0f);
}

TEST(BandEditorMeter, BarLengthsAndCurveScale)
{
    struct Bar
    {
        float gain, range;
        bool active;
        float width;
    };
    // The width is 110 px times gain over range, with a cap: 9 of 6 dB stays at 110. A range as
    // small as 0.005 dB counts as none, which also avoids dividing by almost zero.
    const Bar bars[] = { { -3.0f, -6.0f, true, 55.0f },
                         { 9.0f, 6.0f, true, 110.0f },
                         { -3.0f, -6.0f, false, 0.0f },
                         { -3.0f, 0.005f, true, 0.0f },
                         { 0.0f, -6.0f, true, 0.0f } };
    for (const auto& c : bars)
        EXPECT_FLOAT_EQ(meterBarWidth(c.gain, c.range, c.active), c.width) << c.gain << " " << c.range;

    // The values fit the larger of the static gain and gain plus range, both without sign, plus 3
    // dB and at least 12. For -5 and -15 that is 20 + 3 = 23; for 0 and -6 it is 9, raised to 12.
    EXPECT_FLOAT_EQ(curveViewScale(20.0f, -30.0f), 23.0f);
    EXPECT_FLOAT_EQ(curveViewScale(0.0f, -6.0f), 12.0f);
    EXPECT_FLOAT_EQ(curveViewScale(-5.0f, -15.0f), 23.0f);
}

TEST(BandEditorMeter, DynamicPanelLayout)
{
    const auto l = layoutDynamicPanel(400, 260, false);
    EXPECT_EQ(l.title, juce::Rectangle<int>(20, 12, 100, 34));
    EXPECT_EQ(l.dynamicSwitch, juce::Rectangle<int>(120, 17, 48, 24));
    EXPECT_EQ(l.sidechainButton, juce::Rectangle<int>(294, 15, 72, 28));
    EXPECT_EQ(l.learnButton, juce::Rectangle<int>(20, 46, 84, 26));
    EXPECT_EQ(l.listenButton, juce::Rectangle<int>(332, 46, 30, 26));
    // The knobs are 90 px wide and start at 20, which puts the fourth, release, at 20 + 3 * 90 =
    // 290.
    EXPECT_EQ(l.threshold, juce::Rectangle<int>(20, 76, 90, 148));
    EXPECT_EQ(l.release, juce::Rectangle<int>(290, 76, 90, 148));
    // Without the free trigger its two knobs get empty rectangles.
    EXPECT_TRUE(l.triggerLow.isEmpty());
    EXPECT_EQ(l.meter, juce::Rectangle<int>(20, 230, 110, 20));
    EXPECT_EQ(l.status, juce::Rectangle<int>(142, 230, 258, 20));

    // A longer title (another language) pushes the switch along, as far as SC leaves room.
    EXPECT_EQ(layoutDynamicPanel(400, 260, false, 130).title, juce::Rectangle<int>(20, 12, 138, 34));
    // The title takes its text width plus 8 px, 138 here, and the switch starts right after it at
    // 20 + 138.
    EXPECT_EQ(layoutDynamicPanel(400, 260, false, 130).dynamicSwitch.getX(), 158);
    // A title that is too long stops at 218 px. The 48 px switch then ends at 286, 8 px before the
    // sidechain button at 294.
    EXPECT_EQ(layoutDynamicPanel(400, 260, false, 400).title.getWidth(), 360 - 142);

    const auto free = layoutDynamicPanel(400, 260, true);
    EXPECT_EQ(free.threshold.getWidth(), 60);
    EXPECT_EQ(free.triggerHigh, juce::Rectangle<int>(320, 76, 60, 148));
}

TEST(BandEditorCurve, RepaintsOnlyOnARealChange)
{
    BandCurveView view;
    BandSettings b;
    b.used = true;
    // The first call has nothing drawn to compare with, so it reports a change.
    EXPECT_TRUE(view.update(b, 0, 48000.0, 0.0f));
    EXPECT_FALSE(view.update(b, 0, 48000.0, 0.04f));
    // Gain is compared with the last accepted value, 0. Had the refused 0.04 been stored, this
    // step of 0.02 would be refused too, and a slow drift would never repaint.
    EXPECT_TRUE(view.update(b, 0, 48000.0, 0.06f));
    EXPECT_TRUE(view.update(b, 1, 48000.0, 0.06f));
    EXPECT_TRUE(view.update(b, 1, 44100.0, 0.06f));
    b.gain = 0.01f;
    // The settings have no such tolerance: 0.01 dB of static gain already counts.
    EXPECT_TRUE(view.update(b, 1, 44100.0, 0.06f));

    // The response: a +6 dB bell peaks 6 dB over the middle at its frequency; points stay in the frame.
    b.gain = 6.0f;
    const juce::Rectangle<float> frame(0, 0, 200, 120), plot(8, 10, 184, 100);
    const auto path = BandCurveView::responsePath(b, 0.0f, 48000.0, plot, frame, 12.0f);
    // The axis is logarithmic from 20 Hz to 20 kHz: 1000 / 20 = 50 and 20000 / 20 = 1000, so 1 kHz
    // lies about 57% across, near x = 112.
    const float x1k = plot.getX() + plot.getWidth() * (float) (std::log(50.0) / std::log(1000.0));
    juce::Point<float> nearest;
    // The search starts at the top edge above 1 kHz, so the nearest point of the path is the peak.
    path.getNearestPoint({ x1k, 0.0f }, nearest);
    // The plot's centre is y = 60 and 12 dB span 50 px, so 6 dB put the peak at 60 - 25 = 35.
    EXPECT_NEAR(nearest.y, plot.getCentreY() - 6.0f / 12.0f * 50.0f, 1.5f);
    const auto huge = BandCurveView::responsePath(b, 60.0f, 48000.0, plot, frame, 12.0f);
    // 60 dB of extra gain would lie far above the frame; the points are held 2 px inside its top
    // edge, less a small rounding allowance.
    EXPECT_GE(huge.getBounds().getY(), 2.0f - 0.01f);
}
