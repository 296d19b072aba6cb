/*
 * Pins down what hosts and saved sessions see of the processor: parameter ids, order, groups,
 * defaults, ranges and typed text. Each fixture test builds its own processor, so a value set in
 * one test cannot reach another. The checks move between the real values the parameter tree stores
 * and the 0 to 1 values hosts use, and a table of slopes is tested without a processor.
 */
#include <gtest/gtest.h>

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"

namespace
{
struct ProcessorFixture : ::testing::Test
{
    DorvenAudioProcessor processor;

    juce::RangedAudioParameter& parameter(const juce::String& id)
    {
        auto* p = processor.apvts.getParameter(id);
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }
};
} // namespace

TEST_F(ProcessorFixture, LayoutHasEveryParameterInHostOrder)
{
    const auto& params = processor.getParameters();
    // 11 global parameters plus 24 bands of 19 make 467. It is an assertion because the fixed
    // indexes below would run past the end of a shorter list.
    ASSERT_EQ(params.size(), 467);
    auto idAt = [&](int index) {
        return dynamic_cast<juce::AudioProcessorParameterWithID*>(params[index])->getParameterID();
    };
    EXPECT_EQ(idAt(0), "bypass");
    EXPECT_EQ(idAt(10), "character");
    EXPECT_EQ(idAt(11), "b01_used");
    EXPECT_EQ(idAt(466), "b24_spec");
    // Band 0 starts at index 11 and band 23 ends at 11 + 19 * 23 + 18 = 466, so the loop covers
    // every band parameter.
    for (int band = 0; band < 24; ++band)
        for (int p = 0; p < 19; ++p)
            EXPECT_EQ(idAt(11 + 19 * band + p), dorven::bandParameterId(band, dorven::bandParameterSuffixes[(size_t) p]));
}

TEST_F(ProcessorFixture, BandGroupsAreNamedAndNumbered)
{
    const auto& tree = processor.getParameterTree();
    const auto groups = tree.getSubgroups(false);
    ASSERT_EQ(groups.size(), 24);
    // Indexes count from 0 but ids and names from 1, so group 9 is band 10.
    EXPECT_EQ(groups[9]->getID(), "band10");
    EXPECT_EQ(groups[9]->getName(), "Band 10");
    EXPECT_EQ(groups[9]->getSeparator(), " | ");
    EXPECT_EQ(parameter("b10_freq").getName(100), "Band 10 Frequency");
    for (auto* p : processor.getParameters())
        EXPECT_EQ(dynamic_cast<juce::AudioProcessorParameterWithID*>(p)->getVersionHint(), 1);
}

TEST_F(ProcessorFixture, DefaultsOfANewProcessor)
{
    // Reads the stored value in the parameter's own unit, not the 0 to 1 value.
    auto raw = [&](const char* id) { return processor.apvts.getRawParameterValue(id)->load(); };
    EXPECT_EQ(raw("analog"), 1.0f);
    EXPECT_EQ(raw("lpres"), 1.0f);
    EXPECT_EQ(raw("gainScale"), 100.0f);
    for (int band = 0; band < 24; ++band)
    {
        auto bandRaw = [&](const char* suffix) {
            return processor.apvts.getRawParameterValue(dorven::bandParameterId(band, suffix))->load();
        };
        EXPECT_EQ(bandRaw("on"), 1.0f);
        EXPECT_EQ(bandRaw("used"), 0.0f);
        EXPECT_EQ(bandRaw("slope"), 3.0f);
        EXPECT_NEAR(bandRaw("freq"), 1000.0f, 0.01f);
        EXPECT_EQ(bandRaw("thr"), -30.0f);
        EXPECT_EQ(bandRaw("range"), -6.0f);
        EXPECT_NEAR(bandRaw("tlo"), 200.0f, 0.01f);
        EXPECT_NEAR(bandRaw("thi"), 5000.0f, 0.01f);
    }
}

TEST_F(ProcessorFixture, LogarithmicRangesMapAndClamp)
{
    auto& freq = parameter("b01_freq");
    // On a logarithmic scale from 10 to 40000, 1000 lies at ln(100) / ln(4000) = 0.5552. The
    // middle is the geometric mean of the ends, sqrt(10 * 40000) = 632.456.
    EXPECT_NEAR(freq.convertTo0to1(1000.0f), 0.5552f, 1.0e-4f);
    EXPECT_NEAR(freq.convertTo0to1(632.456f), 0.5f, 1.0e-5f);
    EXPECT_NEAR(freq.convertFrom0to1(0.5f), 632.456f, 1.0e-2f);
    EXPECT_FLOAT_EQ(freq.getNormalisableRange().snapToLegalValue(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(freq.getNormalisableRange().snapToLegalValue(50000.0f), 40000.0f);
    EXPECT_NEAR(parameter("b01_q").convertFrom0to1(0.5f), 1.0f, 1.0e-5f);
    EXPECT_NEAR(parameter("b01_att").convertFrom0to1(0.5f), 7.071f, 1.0e-3f);
    EXPECT_NEAR(parameter("b01_rel").convertFrom0to1(0.5f), 158.11f, 1.0e-2f);

    // 5 is below the range, so the stored value must end at the lower limit.
    parameter("b01_freq").setValueNotifyingHost(parameter("b01_freq").convertTo0to1(5.0f));
    EXPECT_FLOAT_EQ(processor.apvts.getRawParameterValue("b01_freq")->load(), 10.0f);
}

TEST(SlopeTable, ValuesToIndexes)
{
    // 0 lies below the first slope, 3, and 2000 above the last, 1000; both land on the nearest end
    // of the table.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 3, 0 }, { 13, 4 }, { 96, 11 }, { 1000, 12 }, { 2000, 12 } };
    for (auto [value, index] : cases)
        EXPECT_EQ(dorven::slopeIndexForValue(value), index) << value;
    // 12.4 rounds to entry 12, and a negative index is held at entry 0.
    EXPECT_EQ(dorven::slopeValueForIndex(12.4f), 1000);
    EXPECT_EQ(dorven::slopeValueForIndex(-3.0f), 3);
}

TEST_F(ProcessorFixture, TypedTextsReadingAsInfinityOrNanAreRefused)
{
    for (const char* id : { "b01_q", "b01_att", "gainScale" })
    {
        auto& p = parameter(id);
        // A refused text gives back the parameter's current 0 to 1 value, so applying the result
        // changes nothing.
        const float before = p.getValue();
        for (const char* text : { "inf", "-inf", "nan", "NaN" })
            EXPECT_EQ(p.getValueForText(text), before) << id << " " << text;
    }
    // Ordinary numbers must still be read; the result is a 0 to 1 value and is converted back
    // before comparing.
    EXPECT_NEAR(parameter("b01_q").convertFrom0to1(parameter("b01_q").getValueForText("2")), 2.0f, 1.0e-5f);
}
