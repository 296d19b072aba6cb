/*
 * Drives the registry with fake sources whose names, bands and audio the tests set directly, and
 * with tick times they choose, so that hold and decay are checked to the millisecond without
 * waiting. A source is registered, a listener switches its tap on, playTone fills the tap, tick
 * reads tap and bands, and snapshot shows the result. mergeSpectra and findCollisions are static
 * and run on plain vectors. Spectra and curves have 240 grid points, where -120 dB is the floor of
 * a spectrum and 0 dB a flat curve.
 */
#include <gtest/gtest.h>

#include "engine/AnalysisGrid.h"
#include "engine/InstanceRegistry.h"

#include <cmath>
#include <vector>

namespace
{
struct FakeSource : dorven::InstanceSource
{
    juce::String getTrackName() const override { return name; }
    juce::Colour getTrackColour() const override { return colour; }
    dorven::AudioTap& getAudioTap() override { return tap; }
    double currentSampleRate() const override { return rate; }
    dorven::BandSettings* getBandSnapshot(dorven::BandSettings* destination) const override
    {
        std::copy(bands.begin(), bands.end(), destination);
        return destination;
    }

    void playTone(double hz, int samples)
    {
        std::vector<float> block((size_t) samples);
        for (auto& s : block)
        {
            s = 0.5f * (float) std::sin(phase);
            phase += 2.0 * juce::MathConstants<double>::pi * hz / rate;
        }
        const float* channels[] = { block.data() };
        tap.pushMono(channels, 1, samples);
    }

    juce::String name;
    juce::Colour colour;
    dorven::AudioTap tap;
    double rate = 48000.0;
    std::array<dorven::BandSettings, dorven::numBands> bands {};
    double phase = 0.0;
};

std::vector<int> ids(const dorven::InstanceRegistry& registry)
{
    std::vector<int> out;
    for (const auto& row : registry.snapshot())
        out.push_back(row.id);
    return out;
}

const int toneIndex = dorven::gridIndex(1000.0);
} // namespace

TEST(InstanceRegistry, LowestFreeIdsAndIdOrder)
{
    dorven::InstanceRegistry registry;
    FakeSource a, b, c, d;
    EXPECT_EQ(registry.registerSource(a), 1);
    EXPECT_EQ(registry.registerSource(b), 2);
    EXPECT_EQ(registry.registerSource(c), 3);
    registry.unregisterSource(2);
    EXPECT_EQ(ids(registry), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(registry.registerSource(d), 2);
    EXPECT_EQ(ids(registry), (std::vector<int> { 1, 2, 3 }));
    registry.unregisterSource(1);
    registry.unregisterSource(3);
    registry.unregisterSource(99);
    EXPECT_EQ(ids(registry), (std::vector<int> { 2 }));
    EXPECT_EQ(registry.registerSource(a), 1);
}

TEST(InstanceRegistry, ListenersSwitchTheTapsAndTheTimer)
{
    dorven::InstanceRegistry registry;
    FakeSource a, b;
    registry.registerSource(a);
    EXPECT_FALSE(a.tap.enabled.load()); // nobody listens

    registry.addListener();
    EXPECT_TRUE(a.tap.enabled.load());
    EXPECT_TRUE(registry.isTimerRunning());
    registry.registerSource(b);
    EXPECT_TRUE(b.tap.enabled.load());

    registry.addListener();
    EXPECT_EQ(registry.getListenerCount(), 2);
    registry.removeListener();
    EXPECT_TRUE(registry.isTimerRunning());
    EXPECT_TRUE(a.tap.enabled.load());

    registry.removeListener();
    EXPECT_FALSE(registry.isTimerRunning());
    EXPECT_FALSE(a.tap.enabled.load());
    EXPECT_FALSE(b.tap.enabled.load());
    // One removal more than there were additions: the count stops at 0 instead of going to -1,
    // which would cancel out the next addListener.
    registry.removeListener();
    EXPECT_EQ(registry.getListenerCount(), 0);

    registry.unregisterSource(1);
    EXPECT_FALSE(a.tap.enabled.load()); // unregistering leaves the tap alone
}

TEST(InstanceRegistry, NamesAndColours)
{
    dorven::InstanceRegistry registry;
    // registerSource takes a reference, so each source sits in its own allocation: a growing
    // vector moves the pointers, not the sources. Registered in order, sources[i] gets id i + 1
    // and row i.
    std::vector<std::unique_ptr<FakeSource>> sources;
    for (int i = 0; i < 9; ++i)
    {
        sources.push_back(std::make_unique<FakeSource>());
        registry.registerSource(*sources.back());
    }
    sources[0]->name = "   ";
    sources[1]->name = "  Drums ";
    sources[1]->colour = juce::Colour(0xff102030);
    // Alpha 0 counts as no colour, so row 2 falls back to the colour of id 3 although red is set.
    // A default juce::Colour is transparent too, which is why rows 7 and 8 show fallback colours.
    sources[2]->colour = juce::Colour(0x00ff0000);

    const auto rows = registry.snapshot();
    EXPECT_EQ(rows[0].name, "DORVEN 1");
    EXPECT_EQ(rows[1].name, "Drums");
    EXPECT_EQ(rows[1].colour, juce::Colour(0xff102030));
    EXPECT_EQ(rows[2].colour, juce::Colour(0xff81c784));
    EXPECT_EQ(rows[8].colour, juce::Colour(0xff4fc3f7)); // id 9 wraps to the first colour
    EXPECT_EQ(rows[7].colour, juce::Colour(0xffe57373));
    EXPECT_EQ(rows[0].spectrum, std::vector<float>(240, -120.0f));
    EXPECT_EQ(rows[0].eqCurve, std::vector<float>(240, 0.0f));
}

TEST(InstanceRegistry, CurvesFollowTheUsedAndEnabledBands)
{
    dorven::InstanceRegistry registry;
    FakeSource a;
    registry.registerSource(a);
    registry.addListener();
    registry.tick(1000);
    EXPECT_EQ(registry.snapshot()[0].eqCurve, std::vector<float>(240, 0.0f)); // no used band

    a.bands[3].used = true;
    // With the band centred on a grid point, the curve's value there is the band's full gain, with
    // no error from the grid's spacing.
    a.bands[3].freq = (float) dorven::gridFrequency(toneIndex);
    a.bands[3].gain = 6.0f;
    a.bands[5].used = true; // switched off: not in the curve
    a.bands[5].enabled = false;
    a.bands[5].gain = 12.0f;
    registry.tick(1066);
    EXPECT_NEAR(registry.snapshot()[0].eqCurve[(size_t) toneIndex], 6.0f, 0.05f);

    a.bands[3].gain = -3.0f;
    registry.tick(1132);
    EXPECT_NEAR(registry.snapshot()[0].eqCurve[(size_t) toneIndex], -3.0f, 0.05f);
    // Locals are destroyed in reverse order, so the source goes before the registry. Removing the
    // last listener stops the timer first, and no later tick reads a dead source.
    registry.removeListener();
}

TEST(InstanceRegistry, SpectrumHoldsFor300MsThenDecays)
{
    dorven::InstanceRegistry registry;
    FakeSource a;
    registry.registerSource(a);
    registry.addListener();
    a.playTone(1000.0, 8192);
    registry.tick(10000);
    const float level = registry.snapshot()[0].spectrum[(size_t) toneIndex];
    EXPECT_GT(level, -40.0f);
    EXPECT_EQ(a.tap.fifo.getNumReady(), 0);

    // This is exactly 300 ms after the audio was read and still holds; 10301 is the first time
    // past the limit.
    registry.tick(10300);
    EXPECT_EQ(registry.snapshot()[0].spectrum[(size_t) toneIndex], level);
    registry.tick(10301);
    // Each tick past the hold multiplies the power by exp(-1/9), about 0.48 dB down. The step is
    // per tick, not per elapsed time: 1 ms passes before the first and 66 ms before the second,
    // and both lose the same.
    const float decayDb = (float) (10.0 * std::log10(std::exp(1.0 / 9.0)));
    EXPECT_NEAR(registry.snapshot()[0].spectrum[(size_t) toneIndex], level - decayDb, 1e-3f);
    registry.tick(10367);
    EXPECT_NEAR(registry.snapshot()[0].spectrum[(size_t) toneIndex], level - 2.0f * decayDb, 1e-3f);

    // A new listener after all had gone starts from cleared spectra.
    registry.removeListener();
    registry.addListener();
    EXPECT_EQ(registry.snapshot()[0].spectrum, std::vector<float>(240, -120.0f));
    registry.removeListener();
}

TEST(InstanceRegistry, MergeSpectra)
{
    EXPECT_EQ(dorven::InstanceRegistry::mergeSpectra({}), std::vector<float>(240, -120.0f));
    const std::vector<float> minus40(240, -40.0f);
    // Powers add, not decibels: 1e-4 + 1e-4 = 2e-4, which is -36.99 dB.
    const auto merged = dorven::InstanceRegistry::mergeSpectra({ minus40, minus40 });
    ASSERT_EQ(merged.size(), 240u);
    EXPECT_NEAR(merged[17], -36.99f, 0.01f);
    // A shorter spectrum counts only for the points it has; the result keeps 240 points and the
    // rest stay at the floor.
    const auto partial = dorven::InstanceRegistry::mergeSpectra({ std::vector<float>(10, -40.0f) });
    EXPECT_NEAR(partial[9], -40.0f, 1e-4f);
    EXPECT_EQ(partial[10], -120.0f);
}

TEST(InstanceRegistry, FindCollisions)
{
    using R = dorven::InstanceRegistry;
    EXPECT_TRUE(R::findCollisions({}, std::vector<float>(240, -20.0f)).empty());

    const std::vector<float> equal(240, -20.0f);
    const auto full = R::findCollisions(equal, std::vector<float>(100, -20.0f));
    ASSERT_EQ(full.size(), 100u);
    for (const float v : full)
        EXPECT_FLOAT_EQ(v, 1.0f);

    struct Case
    {
        float own, others, expected;
    };
    // Peaks of both curves are 0 dB (point 0), so each "top" is -30 dB.
    const Case cases[] = {
        { -95.0f, -10.0f, 0.0f },  // own below -90 dB
        { -10.0f, -35.0f, 0.0f },  // others 30 dB or more below their peak
        { -10.0f, -22.0f, 0.0f },  // others 12 dB below the instance
        { -10.0f, -19.0f, 0.5f },  // others 9 dB below: half balance
        { -25.0f, -10.0f, 0.5f },  // own 25 dB below its peak: half weight
        { -15.0f, -15.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        // Point 0 fixes both peaks at 0 dB, point 1 carries the case and point 2 stays quiet. The
        // balance is one-sided: with own at -25 and others at -10 the others are 15 dB louder, yet
        // only own's distance from its peak lowers the result.
        std::vector<float> own(3, -100.0f), others(3, -100.0f);
        own[0] = others[0] = 0.0f;
        own[1] = c.own;
        others[1] = c.others;
        EXPECT_NEAR(R::findCollisions(own, others)[1], c.expected, 1e-6) << c.own << " / " << c.others;
    }
}
