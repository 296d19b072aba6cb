/*
 * Checks the global panel against a real processor, with parameters, undo history and audio engine
 * in place. Clicks and selections go in through the widgets, and the results are read from the raw
 * parameters, the undo step count and the button texts. Changes made behind the panel's back are
 * expected in its widgets after timerCallback, which the tests call themselves. Undo counts are
 * compared with a baseline taken just before the action.
 */
#include "panels/GlobalPanel.h"

#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "graph/editing/BandActions.h"

#include <gtest/gtest.h>

using dorven::GlobalPanel;

namespace
{
// Gives the parameter in its own units, not normalised to 0..1: the third character choice reads
// 2.0.
float raw(DorvenAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue(id)->load(); }

struct Rig
{
    // The processor must stay the first member: the other two are built from it, and members are
    // destroyed in reverse order, so it goes last.
    DorvenAudioProcessor processor;
    dorven::BandActions actions { processor };
    GlobalPanel panel { processor };
    Rig() { panel.setSize(420, 200); }
    // A click as the button delivers it (posted, then run by the message loop).
    void clickOn(juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
};
} // namespace

TEST(GlobalPanel, ScaleIsEnabledOnlyWithAUsedSwitchedOnGainBand)
{
    const auto reason = juce::String("Gain scale affects Bell, Shelf and Tilt bands. There are none at the moment.");
    struct Case
    {
        int type;
        bool enabled;
        bool expected;
    };
    const Case cases[] = {
        { -1, true, false }, // no band at all
        { dorven::lowCut, true, false },   { dorven::highCut, true, false }, { dorven::notch, true, false },
        { dorven::bandPass, true, false }, { dorven::allPass, true, false }, { dorven::bell, false, false },
        { dorven::bell, true, true },      { dorven::lowShelf, true, true }, { dorven::highShelf, true, true },
        { dorven::tiltShelf, true, true }, { dorven::flatTilt, true, true },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        if (c.type >= 0)
        {
            dorven::BandSettings b;
            b.type = c.type;
            b.enabled = c.enabled;
            rig.actions.addBand(b);
        }
        // The knob state is checked after a tick, once the band is in place.
        rig.panel.timerCallback();
        EXPECT_EQ(rig.panel.scaleKnob.isEnabled(), c.expected) << c.type << " " << c.enabled;
        EXPECT_EQ(rig.panel.scaleKnob.slider.getTooltip(),
                  c.expected ? juce::String("Gain scale: scales the gain of every Bell, Shelf and Tilt band (100 % = "
                                            "as set, 0 % = flat)")
                             : reason)
            << c.type;
    }
}

TEST(GlobalPanel, AutoGainTakesOneUndoStepAndFollowsTheParameter)
{
    Rig rig;
    auto& processor = rig.processor;
    EXPECT_EQ(rig.panel.autoGainSwitch.getButtonText(), "Auto Gain");

    // The history may already hold steps, so the test looks at the difference.
    const int steps = processor.stateManager.getNumUndoSteps();
    rig.clickOn(rig.panel.autoGainSwitch);
    EXPECT_FLOAT_EQ(raw(processor, "autoGain"), 1.0f);
    EXPECT_TRUE(rig.panel.autoGainSwitch.getToggleState());
    // No audio has been processed yet, so the make-up gain reads 0.0.
    EXPECT_EQ(rig.panel.autoGainSwitch.getButtonText(), "Auto 0.0 dB");
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps + 1);

    // The new value comes from the parameter even when the switch still shows the old state.
    dorven::setParameterValue(processor.apvts, "autoGain", 0.0f);
    // Makes sure the switch really is out of date: the parameter is 0 while the switch shows on.
    // Inverting the parameter gives 1, whereas inverting the shown state would give 0 and fail
    // below.
    ASSERT_TRUE(rig.panel.autoGainSwitch.getToggleState());
    rig.clickOn(rig.panel.autoGainSwitch);
    EXPECT_FLOAT_EQ(raw(processor, "autoGain"), 1.0f);
    processor.stateManager.undo();
    EXPECT_FLOAT_EQ(raw(processor, "autoGain"), 0.0f);

    // A boost gives a negative make-up gain, shown with its sign.
    processor.prepareToPlay(48000.0, 512);
    // Set before the audio runs, so that the blocks below are processed with a 12 dB boost at 1
    // kHz.
    rig.actions.addBandAt(1000.0, 12.0);
    dorven::setParameterValue(processor.apvts, "autoGain", 1.0f);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // 50 blocks of 512 samples are about 0.53 s at 48 kHz. The input is silence throughout, so the
    // negative gain expected below cannot come from the level of a signal.
    for (int i = 0; i < 50; ++i)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
    rig.panel.timerCallback();
    // No block runs between the tick and this read, so the button text and this value describe the
    // same state.
    const float db = processor.engine.getAutoGainDb();
    EXPECT_LT(db, -0.5f);
    EXPECT_EQ(rig.panel.autoGainSwitch.getButtonText(), "Auto " + dorven::formatGain(db, 1, true));
    EXPECT_TRUE(rig.panel.autoGainSwitch.getButtonText().contains("-"));
    processor.releaseResources();
}

TEST(GlobalPanel, LevelMatchTakesNoUndoStep)
{
    Rig rig;
    auto& processor = rig.processor;
    rig.actions.addBandAt(1000.0, 3.0);
    // Counted after the band was added, which leaves that band as the newest undo step.
    const int steps = processor.stateManager.getNumUndoSteps();
    rig.clickOn(rig.panel.levelMatchSwitch);
    EXPECT_TRUE(processor.levelMatch.load());
    EXPECT_TRUE(rig.panel.levelMatchSwitch.getToggleState());
    EXPECT_EQ(rig.panel.levelMatchSwitch.getButtonText(), "Match 0.0 dB");
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps);

    processor.stateManager.undo(); // takes back the band, not level match
    EXPECT_EQ(rig.actions.countUsedBands(), 0);
    EXPECT_TRUE(processor.levelMatch.load());
    rig.clickOn(rig.panel.levelMatchSwitch);
    EXPECT_FALSE(processor.levelMatch.load());
    EXPECT_EQ(rig.panel.levelMatchSwitch.getButtonText(), "Level Match");
}

TEST(GlobalPanel, CharacterBoxWritesWithUndoAndFollowsChangesMadeElsewhere)
{
    Rig rig;
    auto& processor = rig.processor;
    EXPECT_EQ(rig.panel.characterBox.getText(), "Clean");
    // Advanced by the ++ below, so the last check compares with the count after the user's own
    // pick.
    int steps = processor.stateManager.getNumUndoSteps();
    rig.panel.characterBox.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(raw(processor, "character"), 2.0f);
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), ++steps);

    dorven::setParameterValue(processor.apvts, "character", 1.0f); // preset, undo or host
    // The box must be updated without running its change handler, or this tick would add an undo
    // step of its own.
    rig.panel.timerCallback();
    EXPECT_EQ(rig.panel.characterBox.getText(), "Subtle");
    EXPECT_EQ(processor.stateManager.getNumUndoSteps(), steps) << "showing it is no user change";
}

TEST(GlobalPanel, Layout)
{
    const auto l = GlobalPanel::layoutFor({ 0, 0, 420, 200 });
    EXPECT_EQ(l.title, juce::Rectangle<int>(18, 12, 80, 22));
    EXPECT_EQ(l.character, juce::Rectangle<int>(292, 12, 96, 22));
    // Without caption widths the buttons share the row evenly: (420 - 3 * 6) / 2 = 201, and the
    // second starts at 6 + 201 + 6 = 213.
    EXPECT_EQ(l.autoGain, juce::Rectangle<int>(6, 165, 201, 22));
    EXPECT_EQ(l.levelMatch, juce::Rectangle<int>(213, 165, 201, 22));

    // Captions of 60 and 120 px share what the two tracks (43 px each at 22 high) leave: 316 px.
    const auto shared = GlobalPanel::layoutFor({ 0, 0, 420, 200 }, 60, 120);
    // The spare width is split in the ratio of the captions: 60 of 180 is a third, and 316 / 3 =
    // 105 in whole pixels, so the button is 148 wide.
    EXPECT_EQ(shared.autoGain, juce::Rectangle<int>(6, 165, 43 + 316 / 3, 22));
    // The row still ends 6 px before the panel edge, whatever the division above rounds away.
    EXPECT_EQ(shared.levelMatch.getRight(), 414);
    // The three knobs split the width inside 18 px margins: (420 - 36) / 3 = 128.
    EXPECT_EQ(l.in, juce::Rectangle<int>(18, 36, 128, 124));
    EXPECT_EQ(l.out, juce::Rectangle<int>(146, 36, 128, 124));
    EXPECT_EQ(l.scale, juce::Rectangle<int>(274, 36, 128, 124));
}
