/*
 * Checks how a band's settings travel between a plain struct and the JUCE parameters that store
 * them, and the rules that are worked out from the struct alone. A bare processor holds the
 * parameter layout and records changes and gestures, so the tests can judge the order and number
 * of writes as well as the final values. Reading is tested with raw values placed directly in the
 * store, writing through the path that notifies listeners. The record keeps growing during a test,
 * so it is cleared between parts that judge separate writes.
 */
#include <gtest/gtest.h>

#include "engine/BandSettings.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using dorven::BandSettings;

namespace
{
// A bare processor holding the parameter layout, recording gestures and parameter changes.
class ParameterHost : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    // The listener joins once the layout is in place, so only later changes are recorded. The
    // destructor takes it off again before the members it writes to are gone.
    ParameterHost() : state(*this, nullptr, "PARAMETERS", dorven::createParameterLayout()) { addListener(this); }
    ~ParameterHost() override { removeListener(this); }

    juce::AudioProcessorValueTreeState state;
    juce::StringArray changed; // ids in the order they changed
    int gestures = 0;

    // Stores straight into the atomic behind the parameter, past its range and its listeners, so
    // out-of-range numbers and NaN reach the reader unchanged. The id must exist, because an
    // unknown one gives a null pointer here.
    void raw(const juce::String& id, float value) { state.getRawParameterValue(id)->store(value); }
    juce::String id(int band, const char* suffix) const { return dorven::bandParameterId(band, suffix); }
    // Gives the first place at which the id changed, or -1 if it did not change since the last
    // clear.
    int position(const juce::String& id) const { return changed.indexOf(id); }
    // Forgets the record only; the parameters keep their values, so the next write starts from
    // them.
    void clear()
    {
        changed.clear();
        gestures = 0;
    }

    // From here to the private part are overrides that AudioProcessor demands. They do nothing, as
    // no audio, editor or saved state passes through this host.
    const juce::String getName() const override { return "host"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    // JUCE calls this during the write itself, so the list keeps the order of the writes. It
    // brings only an index, which is turned into the id; a parameter that has no id is passed
    // over.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*>(getParameters()[index]))
            changed.add(p->paramID);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    // Counts the start of a gesture and not its end, so one complete change adds one.
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
};
// Equal bands, floats within float rounding (values pass through the parameters' normalised form).
::testing::AssertionResult sameBand(BandSettings a, const BandSettings& b)
{
    // The float fields are named one by one. A float field missing from this list would fall to
    // the exact comparison below, where rounding could make it fail.
    for (auto field : { &BandSettings::freq, &BandSettings::gain, &BandSettings::q, &BandSettings::threshold,
                        &BandSettings::range, &BandSettings::attack, &BandSettings::release,
                        &BandSettings::triggerLow, &BandSettings::triggerHigh })
    {
        // The tolerance is relative above 1 and absolute below it: 0.03 for a frequency of 3000
        // Hz, 0.00001 for a Q of 0.7.
        if (std::abs(a.*field - b.*field) > 1e-5f * std::max(1.0f, std::abs(b.*field)))
            return ::testing::AssertionFailure() << "float field " << a.*field << " != " << b.*field;
        // Once a float has passed, the copy takes over the other's exact value, so the == below
        // can fail only on the remaining fields.
        a.*field = b.*field;
    }
    if (! (a == b))
        return ::testing::AssertionFailure() << "a non-float field differs";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(BandSettings, ReadClampsAndRounds)
{
    ParameterHost host;
    // The two kinds of bad number part ways when read: an infinity is clamped to the nearest end
    // of the range, while NaN has no nearest end and gives the default.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Rounding alone would make this 10, but the highest type is 9.
    host.raw(host.id(2, "type"), 9.6f);
    // The slope parameter holds a place in a table and not dB/oct: 12.4 becomes place 12, which
    // stands for 1000.
    host.raw(host.id(2, "slope"), 12.4f);
    // Switches turn on from 0.5, so the 0.49 on the next line reads as off.
    host.raw(host.id(2, "used"), 0.5f);
    host.raw(host.id(2, "on"), 0.49f);
    host.raw(host.id(2, "freq"), 5.0f);
    host.raw(host.id(2, "gain"), inf);
    host.raw(host.id(2, "q"), nan);
    host.raw(host.id(2, "place"), -2.0f);
    host.raw(host.id(2, "att"), 0.0f);
    host.raw(host.id(2, "tlo"), 1.0e6f);
    BandSettings b = dorven::BandParameters(host.state, 2).read();
    EXPECT_EQ(b.type, 9);
    EXPECT_EQ(b.slope, 1000);
    EXPECT_TRUE(b.used);
    EXPECT_FALSE(b.enabled);
    EXPECT_EQ(b.freq, 10.0f);
    EXPECT_EQ(b.gain, 30.0f);
    EXPECT_EQ(b.q, 1.0f);        // not a number: the default
    EXPECT_EQ(b.placement, 0);
    EXPECT_EQ(b.attack, 0.1f);
    EXPECT_EQ(b.triggerLow, 20000.0f);
    EXPECT_FALSE(b.analog);

    host.raw(host.id(2, "type"), nan);
    host.raw(host.id(2, "slope"), nan);
    host.raw(host.id(2, "freq"), -inf);
    b = dorven::readBandSettings(host.state, 2);
    EXPECT_EQ(b.type, 0);
    EXPECT_EQ(b.slope, 12);
    EXPECT_EQ(b.freq, 10.0f);

    // The other bands read their defaults.
    EXPECT_TRUE(sameBand(dorven::readBandSettings(host.state, 3), BandSettings {}));
}

TEST(BandSettings, EqualityComparesEveryField)
{
    const BandSettings base;
    // One variant for each of the 20 fields. A variant left unchanged would equal the base and
    // fail below, so a new field needs both a larger count and its own line.
    std::vector<BandSettings> variants(20, base);
    variants[0].used = true;
    variants[1].enabled = false;
    variants[2].type = 3;
    variants[3].freq = 1000.5f;
    // Equality has no tolerance, so even this tiny step must count as a difference.
    variants[4].gain = -0.0001f;
    variants[5].q = 1.5f;
    variants[6].slope = 24;
    variants[7].placement = 2;
    variants[8].dynamic = true;
    variants[9].threshold = -20.0f;
    variants[10].range = 3.0f;
    variants[11].attack = 11.0f;
    variants[12].release = 151.0f;
    variants[13].sidechain = true;
    variants[14].autoTiming = true;
    variants[15].freeTrigger = true;
    variants[16].triggerLow = 201.0f;
    variants[17].triggerHigh = 4999.0f;
    variants[18].spectral = true;
    variants[19].analog = true;
    for (size_t i = 0; i < variants.size(); ++i)
    {
        EXPECT_NE(variants[i], base) << "field " << i;
        EXPECT_FALSE(variants[i] == base) << "field " << i;
    }
    EXPECT_EQ(base, BandSettings {});
}

TEST(BandSettings, ShapeQuestions)
{
    using namespace dorven;
    struct Case
    {
        int type, slope;
        bool usesQ;
    };
    // Cuts and shelves ignore Q below 12 dB/oct, where there is no second-order section to shape.
    // At 1000 a cut ignores it as well, but a tilt shelf still uses it. Bell, notch and band pass
    // use Q whatever the slope says, and the flat tilt does not use it.
    const Case cases[] = {
        { lowCut, 9, false },     { lowCut, 1000, false },  { highShelf, 9, false }, { flatTilt, 12, false },
        { flatTilt, 1000, false }, { lowCut, 12, true },    { highCut, 96, true },   { highShelf, 12, true },
        { tiltShelf, 1000, true }, { lowShelf, 6, false },  { lowShelf, 3, false },  { bell, 3, true },
        { notch, 1000, true },     { bandPass, 6, true },   { allPass, 12, true },   { highCut, 3, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(bandUsesQ(c.type, c.slope), c.usesQ) << c.type << " " << c.slope;

    // A slope goes down to a multiple of 6 and is then held to 6..96: 47 becomes 42, 15 becomes
    // 12, and zero or less becomes 6.
    const std::pair<int, int> slopes[] = { { 3, 6 }, { 9, 6 }, { 15, 12 }, { 1000, 96 }, { 0, 6 }, { -12, 6 }, { 47, 42 } };
    for (auto [slope, normalised] : slopes)
        EXPECT_EQ(normaliseSlope(slope), normalised) << slope;

    // Types run from 0 to 9, so the loop also asks about one value beyond each end, and both
    // answers must be false there.
    for (int type = -1; type <= 10; ++type)
    {
        EXPECT_EQ(isGainType(type), type == bell || type == lowShelf || type == highShelf || type == tiltShelf
                                        || type == flatTilt);
        // Having a gain and having a slope are separate matters: bell and flat tilt have only the
        // gain, the cuts only the slope.
        EXPECT_EQ(usesSlope(type), type == lowShelf || type == highShelf || type == lowCut || type == highCut
                                       || type == tiltShelf);
    }
}

TEST(BandSettings, EffectiveBand)
{
    using namespace dorven;
    BandSettings b;
    b.type = bell;
    b.gain = 12.0f;
    b.q = 2.0f;
    // The arguments are the gain scale in percent, the switch that lets Q follow the gain, and the
    // analog flag. Half of 12 dB is 6 dB, and with the switch on Q goes from 2 up to about 2.378.
    BandSettings e = makeEffectiveBand(b, 50.0f, true, true);
    EXPECT_FLOAT_EQ(e.gain, 6.0f);
    EXPECT_NEAR(e.q, 2.378f, 0.001f);
    EXPECT_TRUE(e.analog);

    b.type = lowShelf;
    // The same switch leaves a shelf's Q at 2; only its gain is scaled.
    e = makeEffectiveBand(b, 50.0f, true, false);
    EXPECT_FLOAT_EQ(e.gain, 6.0f);
    EXPECT_EQ(e.q, 2.0f);
    EXPECT_FALSE(e.analog);

    b.type = notch;
    // A notch has no gain to scale, so the stored 12 passes through as it is.
    EXPECT_EQ(makeEffectiveBand(b, 50.0f, true, false).gain, 12.0f);

    b.type = bell;
    b.gain = 30.0f;
    b.q = 40.0f;
    // At 100 % the switch leaves Q at 40.
    EXPECT_EQ(makeEffectiveBand(b, 100.0f, true, false).q, 40.0f);
    // No clamp after the gain scale: 200 % of 30 dB is 60 dB.
    EXPECT_EQ(makeEffectiveBand(b, 200.0f, false, false).gain, 60.0f);
    EXPECT_EQ(makeEffectiveBand(b, 200.0f, false, false).q, 40.0f);
}

TEST(BandSettings, ProcessorGivesTheEffectiveBand)
{
    DorvenAudioProcessor p;
    // Writes plain values, not normalised ones, through the processor's own parameters.
    auto set = [&](const juce::String& id, float v) { dorven::setParameterValue(p.apvts, id, v); };
    set(dorven::bandParameterId(4, "type"), 0.0f);
    set(dorven::bandParameterId(4, "gain"), 12.0f);
    set(dorven::bandParameterId(4, "q"), 2.0f);
    set("gainScale", 50.0f);
    set("gainQ", 1.0f);
    set("analog", 0.0f);
    const BandSettings e = p.getEffectiveBand(4);
    EXPECT_FLOAT_EQ(e.gain, 6.0f);
    EXPECT_NEAR(e.q, 2.378f, 0.001f);
    EXPECT_FALSE(e.analog);
    set("analog", 1.0f);
    // The band is worked out from the current parameters at each call, so a changed switch shows
    // at once.
    EXPECT_TRUE(p.getEffectiveBand(4).analog);
    // An index outside 0..numBands - 1 gives a default band, so a caller may ask with an invalid
    // one.
    EXPECT_EQ(p.getEffectiveBand(-1), BandSettings {});
    EXPECT_EQ(p.getEffectiveBand(dorven::numBands), BandSettings {});
}

TEST(BandSettings, WriteOrderAndGestures)
{
    ParameterHost host;
    BandSettings b;
    b.used = true;
    b.type = dorven::highShelf;
    b.freq = 3000.0f;
    b.gain = -4.5f;
    b.slope = 13; // not a table value: the next one up, 15
    b.dynamic = true;
    dorven::writeBandSettings(host.state, 5, b);
    // Each changed parameter gets a gesture of its own.
    EXPECT_EQ(host.gestures, (int) host.changed.size());
    ASSERT_FALSE(host.changed.isEmpty());
    // "used" comes last when a band is switched on, so the other values are in place before the
    // band takes effect.
    EXPECT_EQ(host.changed[host.changed.size() - 1], host.id(5, "used"));
    EXPECT_LT(host.position(host.id(5, "type")), host.position(host.id(5, "freq")));
    EXPECT_LT(host.position(host.id(5, "dyn")), host.position(host.id(5, "used")));
    EXPECT_EQ(host.position(host.id(5, "q")), -1); // unchanged: no gesture

    // The plain values a write sets, in layout order, are what the parameters now hold.
    const auto values = dorven::bandParameterValues(b);
    // Values and suffixes share one order and are matched by index, so a change to one list must
    // be made in the other too. For the slope the value is the table place, 4, and not 15.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(host.state.getRawParameterValue(host.id(5, dorven::bandParameterSuffixes[i]))->load(), values[i],
                    1.0e-3f)
            << dorven::bandParameterSuffixes[i];

    BandSettings read = dorven::readBandSettings(host.state, 5);
    EXPECT_EQ(read.slope, 15);
    EXPECT_EQ(host.state.getRawParameterValue(host.id(5, "slope"))->load(), 4.0f);
    // The write turned 13 into 15, so the slope is put back here to compare all other fields with
    // what was asked for.
    read.slope = 13;
    EXPECT_TRUE(sameBand(read, b));

    // Writing what the parameters already hold does nothing at all.
    host.clear();
    // 15 is what the parameter really holds after the first write, so now nothing differs.
    b.slope = 15;
    dorven::writeBandSettings(host.state, 5, b);
    EXPECT_EQ(host.gestures, 0);
    EXPECT_TRUE(host.changed.isEmpty());

    // Switching a band on: "on" then "used" come last.
    host.clear();
    // Against the defaults this band differs in frequency, "on" and "used", which gives at least
    // the three changes asserted below.
    BandSettings fresh;
    fresh.used = true;
    fresh.enabled = false;
    fresh.freq = 200.0f;
    dorven::writeBandSettings(host.state, 6, fresh);
    ASSERT_GE(host.changed.size(), 3);
    EXPECT_EQ(host.changed[host.changed.size() - 2], host.id(6, "on"));
    EXPECT_EQ(host.changed[host.changed.size() - 1], host.id(6, "used"));

    // Freeing a band: "used" goes off first, so the band is silent while the rest is rewritten.
    host.clear();
    BandSettings freed;
    dorven::writeBandSettings(host.state, 5, freed);
    ASSERT_GE(host.changed.size(), 2);
    EXPECT_EQ(host.changed[0], host.id(5, "used"));
    // Having gone first, "used" must not be written a second time at the end.
    EXPECT_EQ(std::count(host.changed.begin(), host.changed.end(), host.id(5, "used")), 1);
    EXPECT_TRUE(sameBand(dorven::readBandSettings(host.state, 5), freed));
}

TEST(BandSettings, SetParameterValue)
{
    ParameterHost host;
    const juce::String freq = host.id(0, "freq");
    dorven::setParameterValue(host.state, "no such id", 3.0f);
    // An unknown id and a NaN are both dropped before a gesture begins, and the frequency stays at
    // its default.
    dorven::setParameterValue(host.state, freq, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(host.gestures, 0);
    EXPECT_NEAR(host.state.getRawParameterValue(freq)->load(), 1000.0f, 0.01f);

    // A value outside 10..40000 Hz is clamped and still written, infinities included.
    dorven::setParameterValue(host.state, freq, 1.0e9f);
    EXPECT_EQ(host.state.getRawParameterValue(freq)->load(), 40000.0f);
    dorven::setParameterValue(host.state, freq, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(host.state.getRawParameterValue(freq)->load(), 10.0f);
    // Only the two clamped writes count; the two dropped calls at the start added nothing.
    EXPECT_EQ(host.gestures, 2);

    // The value it already has, or one within 1e-7 of it normalised, changes nothing.
    host.clear();
    dorven::setParameterValue(host.state, freq, 10.0f);
    dorven::setParameterValue(host.state, freq, 10.0000001f);
    EXPECT_EQ(host.gestures, 0);
}
