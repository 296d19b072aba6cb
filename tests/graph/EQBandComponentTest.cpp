/*
 * Exercises the band editor through its public controls: which controls are enabled for a shape,
 * what its hints and tooltips say, and how edits reach the selected bands. A test places band
 * settings, shows a band and calls refresh(), which stands in for the editor's timer tick. Edits
 * go through the shared actions object, so their result is read from the parameters and the undo
 * count, while wishes to show another band end up in requests. The layout test at the end needs no
 * editor, since it calls a function that returns plain rectangles.
 */
#include "BandEditorFixture.h"

#include "engine/ParameterLayout.h"

using namespace dorven;
namespace t = dorven::test;

namespace
{
class EQBandComponentTest : public t::BandEditorFixture
{};

// The default gain of 3 dB keeps the "Gain is 0 dB" hint away from rows that are about something
// else.
BandSettings bandOf(int type, int slope = 12, float gain = 3.0f, bool enabled = true, bool dynamic = false)
{
    BandSettings b;
    b.used = true;
    b.type = type;
    b.slope = slope;
    b.gain = gain;
    b.enabled = enabled;
    b.dynamic = dynamic;
    return b;
}
} // namespace

TEST_F(EQBandComponentTest, EnableStatesAndHintsByShape)
{
    struct Case
    {
        const char* what;
        BandSettings band;
        bool gainEnabled, qEnabled, slopeEnabled;
        const char* qTip;     // tooltip of the Q knob
        const char* slopeTip; // tooltip of the slope box
        const char* hint;
    };
    const auto gainTip = "Gain of the band: boost or cut";
    // The rows sit where rules meet. A shelf at 6 dB/oct has no Q, but at 12 it does. A gain of
    // 0.04 dB still counts as 0 for the hint, unless the band is dynamic, because then its gain
    // can move. The bell that is off also has 0 dB, which shows that the "off" hint wins.
    const Case cases[] = {
        { "low shelf 6", bandOf(lowShelf, 6), true, false, true, "Q has no effect on this shape at 6 dB/oct",
          "Slope of cut and shelf filters", "" },
        { "low shelf 12", bandOf(lowShelf, 12), true, true, true, "Q: the width of the band, higher is narrower",
          "Slope of cut and shelf filters", "" },
        { "low cut brickwall", bandOf(lowCut, 1000), false, false, true, "Brickwall has a fixed shape: Q has no effect",
          "Slope of cut and shelf filters", "" },
        { "flat tilt", bandOf(flatTilt), true, false, false,
          "Flat Tilt has no Q: it tilts the whole spectrum, GAIN / 10 dB per octave", "Flat Tilt has no slope setting",
          "" },
        { "notch", bandOf(notch), false, true, false, "Q: the width of the band, higher is narrower",
          "Notch has no slope setting", "" },
        { "bell at 0.04 dB", bandOf(bell, 12, 0.04f), true, true, false, "Q: the width of the band, higher is narrower",
          "Bell has no slope setting", "Gain is 0 dB: this band does not change the sound yet" },
        { "dynamic bell at 0 dB", bandOf(bell, 12, 0.0f, true, true), true, true, false,
          "Q: the width of the band, higher is narrower", "Bell has no slope setting", "" },
        { "bell off", bandOf(bell, 12, 0.0f, false), true, true, false, "Q: the width of the band, higher is narrower",
          "Bell has no slope setting", "Band is off: switch it on with the power button" },
        { "all pass", bandOf(allPass), false, true, false, "Q: the width of the band, higher is narrower",
          "All Pass has no slope setting", "All Pass changes only the phase, not the level" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        place(0, c.band);
        show(0);
        editor.refresh();
        EXPECT_EQ(editor.gainKnob.isEnabled(), c.gainEnabled);
        EXPECT_EQ(editor.qKnob.isEnabled(), c.qEnabled);
        EXPECT_EQ(editor.slopeBox.isEnabled(), c.slopeEnabled);
        EXPECT_TRUE(editor.freqKnob.isEnabled());
        EXPECT_EQ(editor.qKnob.slider.getTooltip(), c.qTip);
        EXPECT_EQ(editor.slopeBox.getTooltip(), c.slopeTip);
        EXPECT_EQ(editor.getHint(), c.hint);
        // The tooltip begins with text that varies by shape, so only its common ending is
        // compared.
        if (! c.gainEnabled)
        {
            EXPECT_TRUE(
                editor.gainKnob.slider.getTooltip().endsWith("has no gain: it only removes or isolates frequencies"));
        }
        else
        {
            EXPECT_EQ(editor.gainKnob.slider.getTooltip(), gainTip);
        }
        // Item ids are the type plus 1, because a JUCE combo box uses id 0 for "nothing selected".
        EXPECT_EQ(editor.shapeBox.getSelectedId(), c.band.type + 1);
        EXPECT_EQ(editor.powerButton.getToggleState(), c.band.enabled);
        // Every row uses slot 0, and showing the band already shown does nothing; going through -1
        // makes the next show() a real change.
        editor.setBand(-1);
    }

    // Off beats solo; solo beats the 0 dB hint.
    place(0, bandOf(bell, 12, 0.0f));
    show(0);
    editor.soloButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(processor->engine.soloBand.load(), 0);
    EXPECT_EQ(editor.getHint(), "Solo: you hear only the region of this band");
    set(0, "on", 0.0f);
    editor.refresh();
    EXPECT_EQ(editor.getHint(), "Band is off: switch it on with the power button");
}

TEST_F(EQBandComponentTest, SlopeItemsByShape)
{
    // Item id i + 1 stands for slopeValues[i], so the enabled ids translate straight back to
    // slopes.
    auto enabledSlopes = [&] {
        std::vector<int> result;
        for (int i = 0; i < (int) slopeValues.size(); ++i)
            if (editor.slopeBox.isItemEnabled(i + 1))
                result.push_back(slopeValues[(size_t) i]);
        return result;
    };
    place(0, bandOf(highShelf, 24));
    show(0);
    EXPECT_EQ(enabledSlopes(), (std::vector<int> { 6, 12, 18, 24, 30, 36, 48, 72, 96 }));
    // 24 dB/oct is the fourth enabled slope but has id 7: disabled items stay in the list and keep
    // their ids.
    EXPECT_EQ(editor.slopeBox.getSelectedId(), 7);
    set(0, "type", (float) highCut);
    editor.refresh();
    // A cut offers every slope, including those the shelf had disabled.
    EXPECT_EQ(enabledSlopes().size(), slopeValues.size());
}

TEST_F(EQBandComponentTest, ShowingBandsAndStepping)
{
    for (int b : { 5, 9, 14 })
        place(b, bandOf(bell));
    // Before a band is shown the controls are hidden and no knob is attached to a parameter.
    EXPECT_FALSE(editor.shapeBox.isVisible());
    EXPECT_FALSE(editor.freqKnob.isAttached());

    show(14);
    EXPECT_TRUE(editor.shapeBox.isVisible());
    EXPECT_TRUE(editor.freqKnob.isAttached());
    EXPECT_TRUE(editor.previousButton.isVisible()); // 720 px: the header has room
    editor.nextButton.triggerClick();
    editor.previousButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // Next wraps from 14 to 5. Previous then gives 9, the neighbour of 14, because the editor only
    // asks its owner and still shows 14 itself.
    EXPECT_EQ(requests, (std::vector<int> { 5, 9 }));

    actions.clearBands();
    place(14, bandOf(bell));
    requests.clear();
    // With one used band there is no other to step to, so neither direction makes a request.
    editor.stepBand(1);
    editor.stepBand(-1);
    EXPECT_TRUE(requests.empty());

    // A narrow header hides previous and next.
    editor.setSize(640, 220);
    EXPECT_FALSE(editor.previousButton.isVisible());
    EXPECT_FALSE(editor.nextButton.isVisible());

    editor.setBand(-1);
    EXPECT_FALSE(editor.deleteButton.isVisible());
    EXPECT_FALSE(editor.freqKnob.isAttached());
    EXPECT_FALSE(editor.thresholdKnob.isVisible());
}

TEST_F(EQBandComponentTest, ShowingTheSameBandAgainDoesNothing)
{
    place(3, bandOf(bell, 12, 2.0f, true, true));
    show(3);
    editor.toggleLearn();
    ASSERT_EQ(editor.getLearningBand(), 3);
    // A full switch would drop the running learn, as it does when another band is shown, so a
    // repeated setBand() must leave it alone.
    editor.setBand(3);
    EXPECT_EQ(editor.getLearningBand(), 3);
    EXPECT_TRUE(monitor(3).isLearning());
}

TEST_F(EQBandComponentTest, ThreeBandSelectionEditsAllOfThem)
{
    for (int b : { 1, 4, 7 })
        place(b, bandOf(bell, 12, 2.0f));
    actions.selection.set({ 1, 4, 7 }, 4);
    // setBand() is called directly because show() would first reduce the selection to this one
    // band.
    editor.setBand(4);
    EXPECT_EQ(editor.getEditCount(), 3);
    EXPECT_EQ(editor.deleteButton.getTooltip(), "Delete the 3 selected bands");

    // The synchronous notification runs the change handler inside this call, so no message loop is
    // needed here.
    editor.shapeBox.setSelectedId(lowShelf + 1, juce::sendNotificationSync);
    for (int b : { 1, 4, 7 })
        EXPECT_EQ(band(b).type, lowShelf) << b;
    // Three bands changed, yet one undo takes it all back.
    EXPECT_EQ(undoSteps(), 1);

    // A typed frequency on the shown band moves the others by the same ratio.
    set(1, "freq", 100.0f);
    // The slider's text box is a child Label; changing its text with a notification takes the same
    // path as typing.
    for (auto* child : editor.freqKnob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            label->setText("2k", juce::sendNotificationSync);
    EXPECT_NEAR(band(4).freq, 2000.0f, 0.5f);
    // Band 4 went from 1000 to 2000 Hz, a ratio of 2, so band 1 goes from 100 to 200 Hz instead of
    // jumping to 2000.
    EXPECT_NEAR(band(1).freq, 200.0f, 0.05f);
    EXPECT_NEAR(band(7).freq, 2000.0f, 0.5f);
    EXPECT_EQ(undoSteps(), 2);

    // The strip and its pill.
    const auto image = t::snapshot(editor);
    const auto cyan = theme::colourOf(theme::Role::cyan);
    // Accepts near-cyan pixels that are mostly opaque; each channel may be off by less than 40.
    auto cyanish = [&](juce::Colour c) {
        return c.getAlpha() > 150 && std::abs(c.getBlue() - cyan.getBlue()) < 40
               && std::abs(c.getGreen() - cyan.getGreen()) < 40 && std::abs(c.getRed() - cyan.getRed()) < 40;
    };
    // Must match the badge rectangle of layoutBandEditor(), because the pill's place is worked out
    // from it. The badge's centre is (37, 29), so the pill lies at (42, 9) and is 22 x 15 px. It
    // is reduced before counting to stay off its edges.
    const auto badge = juce::Rectangle<int>(18, 12, 38, 34);
    const auto pill = juce::Rectangle<int>(badge.getCentreX() - 15 + 20, badge.getCentreY() - 15 - 5, 22, 15);
    EXPECT_GT(t::countPixels(image, pill.reduced(3, 2), cyanish), 10);

    actions.selection.selectOnly(4);
    // The shown band is the same as before, so refresh() has to pick up the smaller selection by
    // itself.
    editor.refresh();
    EXPECT_EQ(editor.getEditCount(), 1);
    EXPECT_EQ(editor.deleteButton.getTooltip(), "Delete band");
    const auto single = t::snapshot(editor);
    // The same spot without any cyan shows that the pill is drawn only for a multiple selection.
    EXPECT_EQ(t::countPixels(single, pill.reduced(3, 2), cyanish), 0);

    // Delete on a three-band selection frees all three and clears the shown band.
    actions.selection.set({ 1, 4, 7 }, 4);
    editor.deleteButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(actions.countUsedBands(), 0);
    // The editor asks its owner to show no band after deleting the one on display.
    EXPECT_EQ(requests, (std::vector<int> { -1 }));
}

TEST_F(EQBandComponentTest, AComboPickSurvivesATimerTickBeforeItArrives)
{
    place(0, bandOf(bell));
    show(0);
    // The user's pick: the box shows it at once, onChange follows asynchronously.
    editor.shapeBox.setSelectedId(notch + 1, juce::sendNotificationAsync);
    // The parameter still says bell at this moment. If refresh() copied it into the box, the
    // pending handler would find bell there and the user's pick would be lost.
    editor.refresh(); // a timer tick in between
    EXPECT_EQ(editor.shapeBox.getSelectedId(), notch + 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(band(0).type, notch);
    EXPECT_EQ(undoSteps(), 1);
    // Afterwards the box follows the parameters again.
    set(0, "type", (float) highShelf);
    // Once the pick has been delivered, refresh() must follow outside changes again.
    editor.refresh();
    EXPECT_EQ(editor.shapeBox.getSelectedId(), highShelf + 1);
}

TEST_F(EQBandComponentTest, PowerSoloAndClosingTheEditor)
{
    place(0, bandOf(bell));
    place(1, bandOf(bell));
    actions.selection.set({ 0, 1 }, 0);
    editor.setBand(0);
    editor.powerButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // The button on the shown band switches the whole selection off.
    EXPECT_FALSE(band(0).enabled);
    EXPECT_FALSE(band(1).enabled);
    EXPECT_TRUE(editor.powerButton.getToggleState()); // the button never flips itself
    editor.refresh();
    EXPECT_FALSE(editor.powerButton.getToggleState());

    processor->engine.soloBand = 0;
    processor->engine.listenBand = 0;
    {
        // The inner scope destroys this second editor. Listening belongs to an open editor and has
        // to end with it, while solo stays as it was.
        EQBandComponent other(*processor, actions);
        other.setBand(0);
    }
    EXPECT_EQ(processor->engine.listenBand.load(), -1);
    EXPECT_EQ(processor->engine.soloBand.load(), 0);
}

TEST(BandEditorLayout, PiecesForWidths)
{
    // The header runs from x = 18 to 32 px before the right edge, so it is 50 px narrower than the
    // editor. Buttons are placed from the right, the badge and the boxes from the left.
    const auto l = layoutBandEditor(620, 200, true);
    EXPECT_EQ(l.deleteButton, juce::Rectangle<int>(554, 12, 34, 34));
    EXPECT_EQ(l.powerButton, juce::Rectangle<int>(510, 12, 34, 34));
    EXPECT_EQ(l.soloButton, juce::Rectangle<int>(470, 12, 34, 34));
    EXPECT_FALSE(l.stepButtonsVisible); // the header is 570 px
    EXPECT_EQ(l.badge, juce::Rectangle<int>(18, 12, 38, 34));
    EXPECT_EQ(l.shapeBox, juce::Rectangle<int>(66, 12, 142, 34));
    EXPECT_EQ(l.placementBox, juce::Rectangle<int>(216, 12, 105, 34));
    EXPECT_EQ(l.slopeBox, juce::Rectangle<int>(329, 12, 122, 34));
    EXPECT_EQ(l.hint, juce::Rectangle<int>(22, 170, 580, 18));
    // The knob row is 118 px high, from 52 to 170, and the knob width is 118 + 10 = 128. The third
    // knob therefore starts at 18 + 2 * 128 = 274.
    EXPECT_EQ(l.freqKnob, juce::Rectangle<int>(18, 52, 128, 118));
    EXPECT_EQ(l.qKnob, juce::Rectangle<int>(274, 52, 128, 118));
    EXPECT_EQ(l.curveView, juce::Rectangle<int>(416, 56, 186, 110));
    EXPECT_TRUE(l.curveVisible);

    const auto wide = layoutBandEditor(720, 200, true);
    EXPECT_TRUE(wide.stepButtonsVisible);
    EXPECT_EQ(wide.nextButton, juce::Rectangle<int>(614, 12, 30, 34));
    EXPECT_EQ(wide.previousButton, juce::Rectangle<int>(582, 12, 30, 34));
    // The last argument can hide previous and next even where the width has room for them.
    EXPECT_FALSE(layoutBandEditor(720, 200, false).stepButtonsVisible);

    // Knob width: row height + 10 within 90..130; the curve needs more than 100 px.
    EXPECT_EQ(layoutBandEditor(620, 150, true).freqKnob.getWidth(), 90);
    // The knobs end at 18 + 3 * 128 = 402 and the curve starts at 416. With an 18 px margin on the
    // right only 16 px remain, so it is hidden.
    EXPECT_FALSE(layoutBandEditor(450, 200, true).curveVisible);
    // Nothing negative on a tiny editor.
    const auto tiny = layoutBandEditor(20, 10, true);
    for (const auto& r : { tiny.shapeBox, tiny.slopeBox, tiny.freqKnob, tiny.curveView, tiny.hint })
        EXPECT_GE(r.getWidth(), 0);
}
