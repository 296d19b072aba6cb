/*
 * Tests the search for resonances from sound to finished cuts, and the conversion from heard band
 * values to stored ones. A rig feeds made-up audio into the processor's tap and steps a clock and
 * the tool's timer by hand, so eight seconds of listening need no real waiting. Toggling starts
 * the listening; a second toggle, or reaching the time limit, ends it and turns what was found
 * into bands. Results are read from the bands, the selection, the undo count and the status texts,
 * whose exact wording is part of the checks.
 */
#include "panels/ResonanceTool.h"

#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"
#include "panels/HeardBands.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using dorven::BandActions;
using dorven::BandSettings;
using dorven::ResonanceTool;

namespace
{
// The members are built in the order written: the actions need the processor, and the tool needs
// both. The hooks set in the constructor refer to this object, so a rig must not be copied or
// moved.
struct Rig
{
    DorvenAudioProcessor processor;
    BandActions actions { processor };
    ResonanceTool tool { processor, actions };
    juce::StringArray statuses;
    // The tool's time in milliseconds. It stands still unless a test moves it, which makes the
    // waiting periods exact.
    juce::uint32 now = 1000;
    int stateChanges = 0;
    dorven::test::NoiseSource noise;
    // Seconds played so far. It carries over between calls of play, so the sines continue without
    // a jump that would spread energy over other frequencies.
    double phase = 0.0;

    Rig()
    {
        tool.onStatus = [this](const juce::String& s) { statuses.add(s); };
        tool.onStateChange = [this] { ++stateChanges; };
        tool.clock = [this] { return now; };
    }

    // Noise with sines standing out at the given frequencies, pushed as the audio thread does,
    // then one timer tick 100 ms later.
    void play(double seconds, std::vector<double> tones = {}, float toneLevel = 0.3f)
    {
        const int total = (int) (seconds * 48000.0);
        // 4800 samples are 100 ms at 48 kHz, the same amount by which the clock moves per block.
        // Three seconds thus make 30 blocks and 30 ticks, and sound and clock stay in step.
        std::vector<float> block(4800);
        for (int done = 0; done < total; done += (int) block.size())
        {
            for (size_t i = 0; i < block.size(); ++i)
            {
                float v = 0.05f * noise.next();
                const double t = phase + (double) i / 48000.0;
                for (double f : tones)
                    v += toneLevel * (float) std::sin(2.0 * juce::MathConstants<double>::pi * f * t);
                block[i] = v;
            }
            phase += (double) block.size() / 48000.0;
            const float* channels[] = { block.data() };
            // The last block is cut to what remains, so a duration that is not a multiple of 100
            // ms does not push too many samples.
            processor.resonanceTap.pushMono(channels, 1, juce::jmin((int) block.size(), total - done));
            now += 100;
            tool.timerCallback();
        }
    }

    int usedBands() const { return actions.countUsedBands(); }
};
} // namespace

TEST(ResonanceTool, CutDepthsAreScaledOnceAndLimited)
{
    struct Case
    {
        double depth, cut;
    };
    // The cut is 0.7 times the depth, up to 9 dB: 5 gives 3.5, while 20 would give 14 and is
    // limited to 9. Applying the factor twice would turn 5 into 2.45, which these numbers would
    // catch.
    const Case cases[] = { { 20.0, -9.0 }, { 5.0, -3.5 }, { 12.0, -8.4 }, { 4.5, -3.15 } };
    for (const auto& c : cases)
    {
        const auto cuts = ResonanceTool::cutsFor({ { 2500.0, c.depth, 8.0 } });
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_NEAR(cuts[0].gain, c.cut, 1e-5) << c.depth;
        EXPECT_EQ(cuts[0].type, dorven::bell);
        EXPECT_FLOAT_EQ(cuts[0].q, 8.0f);
        EXPECT_FLOAT_EQ(cuts[0].freq, 2500.0f);
        EXPECT_TRUE(cuts[0].used && cuts[0].enabled && ! cuts[0].dynamic);
        EXPECT_EQ(cuts[0].slope, 12);
    }
}

TEST(ResonanceTool, FindsTheToneAndCutsItInOneUndoStep)
{
    Rig rig;
    // The scale is set away from 100 % so that the stored gain and the heard gain differ and
    // cannot be confused in the checks below.
    dorven::setParameterValue(rig.processor.apvts, "gainScale", 50.0f);
    rig.tool.toggle();
    EXPECT_TRUE(rig.tool.isListening());
    EXPECT_TRUE(rig.processor.resonanceTap.enabled.load());
    EXPECT_EQ(rig.statuses[0], "Resonances: play the material (0.0 of 8 s)");
    // Counted after the start, so the one step expected at the end covers the cuts alone.
    const int steps = rig.processor.stateManager.getNumUndoSteps();

    rig.play(3.0, { 1500.0 });
    EXPECT_TRUE(rig.statuses.strings.getLast().startsWith("Resonances: play the material (3.0 of 8 s)"))
        << rig.statuses.strings.getLast();
    // The second toggle ends the listening early. Three seconds are above the 2 s minimum, so what
    // was gathered is analysed and not refused.
    rig.tool.toggle();
    EXPECT_FALSE(rig.tool.isListening());
    EXPECT_FALSE(rig.processor.resonanceTap.enabled.load());
    EXPECT_EQ(rig.stateChanges, 2);

    ASSERT_EQ(rig.usedBands(), 1) << rig.statuses.strings.getLast();
    const auto raw = rig.actions.readBand(0);
    EXPECT_NEAR(raw.freq, 1500.0, 10.0);
    EXPECT_EQ(raw.type, dorven::bell);
    // A tone far above the noise is cut by the 9 dB limit; at SCALE 50 % the parameter holds twice
    // that, so what is heard is the 9 dB cut.
    EXPECT_NEAR(raw.gain, -18.0f, 1e-3);
    // readBand gives the stored parameter values, while the effective band has the 50 % scale
    // applied: -18 becomes -9.
    EXPECT_NEAR(rig.processor.getEffectiveBand(0).gain, -9.0f, 1e-3);
    EXPECT_EQ(rig.actions.selection.getSelected(), std::vector<int> { 0 });
    EXPECT_EQ(rig.actions.selection.primary(), 0);
    // The text is checked up to "1." because the measured frequency may lie a few Hz beside 1500.
    EXPECT_TRUE(rig.statuses.strings.getLast().startsWith("Resonances: 1 cuts added at 1."));
    EXPECT_EQ(rig.processor.stateManager.getNumUndoSteps(), steps + 1);

    rig.processor.stateManager.undo();
    EXPECT_EQ(rig.usedBands(), 0);
}

TEST(ResonanceTool, StopsByItselfAtEightSecondsAndUsesOnlyTheFreeSlots)
{
    Rig rig;
    // With 24 slots in all, 21 used bands leave 3 free for the five tones played below.
    for (int band = 0; band < 21; ++band)
        rig.actions.addBandAt(100.0 + band, 0.0);
    rig.tool.toggle();
    rig.play(7.9, { 200.0, 500.0, 1200.0, 3000.0, 7000.0 }, 0.15f);
    EXPECT_TRUE(rig.tool.isListening());
    // The two blocks go past the limit: the first brings the total to 8 s and ends the listening.
    rig.play(0.2, { 200.0, 500.0, 1200.0, 3000.0, 7000.0 }, 0.15f);
    EXPECT_FALSE(rig.tool.isListening()) << "finished on the first tick at or after 8 s";

    EXPECT_EQ(rig.usedBands(), 24);
    const auto last = rig.statuses.strings.getLast();
    EXPECT_TRUE(last.startsWith("Resonances: 3 cuts added at ")) << last;
    // Counts the frequencies listed after " at " by their commas, so the text has to name as many
    // cuts as were added.
    EXPECT_EQ(juce::StringArray::fromTokens(last.fromFirstOccurrenceOf(" at ", false, false), ",", "").size(), 3);
    EXPECT_EQ(rig.actions.selection.getSelected(), (std::vector<int> { 21, 22, 23 }));

    // With every slot taken the detection asks for nothing.
    rig.tool.toggle();
    rig.play(3.0, { 1000.0 });
    rig.tool.toggle();
    EXPECT_EQ(rig.statuses.strings.getLast(), "Resonances: no free band left");
}

TEST(ResonanceTool, ShortSilentAndPlainMaterial)
{
    Rig rig;
    const int steps = rig.processor.stateManager.getNumUndoSteps();

    // Silence from the start: after 1.5 s without growth the status asks for audio, and goes
    // back to the progress as soon as audio arrives.
    rig.tool.toggle();
    // Exactly 1500 ms without sound still shows the progress; the limit is passed with the next
    // 100 ms.
    rig.now += 1500;
    rig.tool.timerCallback();
    EXPECT_TRUE(rig.statuses.strings.getLast().startsWith("Resonances: play the material"));
    rig.now += 100;
    rig.tool.timerCallback();
    EXPECT_EQ(rig.statuses.strings.getLast(), "Resonances: no audio, press Play");
    EXPECT_TRUE(rig.tool.isListening());
    rig.play(1.0, { 800.0 });
    // The silent wait is not counted as listened time, so one second of sound reads as 1.0.
    EXPECT_TRUE(rig.statuses.strings.getLast().startsWith("Resonances: play the material (1.0 of 8 s)"));

    rig.tool.toggle();
    EXPECT_EQ(rig.statuses.strings.getLast(), "Resonances: too short, play at least 2 s");
    EXPECT_EQ(rig.usedBands(), 0);

    // Plain noise has nothing standing out.
    rig.tool.toggle();
    rig.play(3.0);
    rig.tool.toggle();
    EXPECT_EQ(rig.statuses.strings.getLast(), "Resonances: none found (nothing stands out by 4.5 dB or more)");
    EXPECT_EQ(rig.usedBands(), 0);
    // Neither the run that was too short nor the one without a finding may leave an empty undo
    // step.
    EXPECT_EQ(rig.processor.stateManager.getNumUndoSteps(), steps);

    // Audio that waited in the tap before the start is not analysed.
    rig.processor.resonanceTap.enabled.store(true);
    std::vector<float> old(48000, 0.5f);
    const float* channels[] = { old.data() };
    rig.processor.resonanceTap.pushMono(channels, 1, (int) old.size());
    rig.tool.toggle();
    EXPECT_EQ(rig.tool.listenedSeconds(), 0.0);
}

TEST(HeardBands, RawValuesUndoTheGainScaleAndTheGainQNarrowing)
{
    BandSettings heard;
    heard.used = true;
    heard.gain = -9.0f;
    heard.q = 4.0f;
    struct Case
    {
        float scale;
        bool gainQ;
        float rawGain, rawQ;
    };
    // The stored gain is the heard gain divided by the scale: -9 / 0.5 = -18, and -9 / 0.25 = -36,
    // limited to -30. With gainQ the q is divided by 2 to the power 9/24, about 1.297, giving
    // about 3.08. The exponent uses the heard 9 dB and not the stored 18, so both gainQ rows
    // expect the same q.
    const Case cases[] = {
        { 100, false, -9, 4 },
        { 50, false, -18, 4 },
        { 25, false, -30, 4 },       // limited to the parameter's range
        { 1, false, -9, 4 },         // at 1 % and below the gain stays as computed
        { 100, true, -9, 4.0f / std::pow(2.0f, 9.0f / 24.0f) },
        { 50, true, -18, 4.0f / std::pow(2.0f, 9.0f / 24.0f) },
    };
    for (const auto& c : cases)
    {
        const auto raw = dorven::rawBandFor(heard, c.scale, c.gainQ);
        EXPECT_FLOAT_EQ(raw.gain, c.rawGain) << c.scale << " " << c.gainQ;
        EXPECT_NEAR(raw.q, c.rawQ, 1e-5) << c.scale << " " << c.gainQ;
        // The way back is checked where the stored values can restore the heard ones. A limited
        // -30 at 25 % would be heard as -7.5 and not -9, and at 1 % the scale was not undone.
        if (c.scale > 1 && c.rawGain > -30)
        {
            const auto back = dorven::makeEffectiveBand(raw, c.scale, c.gainQ, false);
            EXPECT_NEAR(back.gain, heard.gain, 1e-4);
            EXPECT_NEAR(back.q, heard.q, 1e-4);
        }
    }
    // Shapes without a gain are written as they are.
    BandSettings notch = heard;
    notch.type = dorven::notch;
    // The copy still carries a gain of -9, so this shows that the type decides: a bell with the
    // same arguments would be stored with -18 and about 3.08.
    EXPECT_FLOAT_EQ(dorven::rawBandFor(notch, 50, true).gain, -9.0f);
    EXPECT_FLOAT_EQ(dorven::rawBandFor(notch, 50, true).q, 4.0f);
}
