/*
 * Fixes the exact texts shown for frequency, gain, Q and time, and the numbers read back from
 * typed text. The formatting tables sit on the borders where the number of decimals changes. The
 * parsing tables cover note names, unit suffixes and text that holds no number.
 */
#include <gtest/gtest.h>

#include "engine/ValueTexts.h"

using namespace dorven;

TEST(ValueTexts, FrequencyTexts)
{
    // Decimals are chosen before rounding: 99.96 is below 100, keeps one decimal and becomes
    // "100.0", while 100.0 gets none. Likewise 9999.0 becomes "10.00k" but 10000.0 "10.0k".
    const std::pair<double, const char*> withoutUnit[] = {
        { 50.0, "50.0" },    { 99.96, "100.0" }, { 100.0, "100" },  { 999.6, "1000" },
        { 1000.0, "1.00k" }, { 9999.0, "10.00k" }, { 10000.0, "10.0k" }, { 40000.0, "40.0k" },
    };
    for (auto [f, text] : withoutUnit)
        EXPECT_EQ(formatFrequency(f, false), text) << f;
    EXPECT_EQ(formatFrequency(440.0, true), "440 Hz");
    EXPECT_EQ(formatFrequency(1500.0, true), "1.50 kHz");
}

TEST(ValueTexts, GainQAndTimeTexts)
{
    EXPECT_EQ(formatGain(3.0, 2, false), "+3.00");
    EXPECT_EQ(formatGain(0.0, 2, false), "0.00");
    EXPECT_EQ(formatGain(-6.0, 2, true), "-6.00 dB");
    // The sign comes from the value, not the rounded text; exact zero has none.
    EXPECT_EQ(formatGain(0.001, 2, false), "+0.00");

    EXPECT_EQ(formatQ(0.7071), "0.71");
    EXPECT_EQ(formatQ(9.999), "10.00");
    EXPECT_EQ(formatQ(10.0), "10.0");
    EXPECT_EQ(formatQ(40.0), "40.0");

    // Exact halves go to the even neighbour: 10.5 gives "10" and 11.5 gives "12".
    const std::pair<double, const char*> times[] = {
        { 0.1, "0.1" }, { 2.5, "2.5" }, { 9.96, "10.0" }, { 10.0, "10" },
        { 10.5, "10" }, { 11.5, "12" }, { 150.0, "150" },
    };
    for (auto [ms, text] : times)
        EXPECT_EQ(formatMilliseconds(ms), text) << ms;
    EXPECT_EQ(formatNumber(100.5, 0), "100");
    EXPECT_EQ(formatNumber(-0.001, 2), "-0.00");
}

TEST(ValueTexts, FrequencyParsing)
{
    // A number after the octave is in cents: A4+50 is 440 * 2^(50/1200) = 452.89. "Bb" has no
    // octave, so it is no note and yields 0.
    const std::pair<const char*, double> cases[] = {
        { "A4", 440.0 },     { "a4", 440.0 },    { "C4", 261.63 },   { "C#4", 277.18 },  { "Db4", 277.18 },
        { "b3", 246.94 },    { "bb3", 233.08 },  { "A4+50", 452.89 }, { "A4-10", 437.47 }, { "E 2", 82.41 },
        { "C-1", 8.18 },     { "Bb", 0.0 },      { "H4", 4.0 },      { "1.5k", 1500.0 }, { "2 kHz", 2000.0 },
        { "1k5", 15000.0 },  { "440", 440.0 },
    };
    for (auto [text, expected] : cases)
        EXPECT_NEAR(parseFrequency(text), expected, 0.01) << text;
    EXPECT_FALSE(parseNoteName("Bb").valid);
    EXPECT_FALSE(parseNoteName("").valid);
    EXPECT_FALSE(parseNoteName("A4+nan").valid);
}

TEST(ValueTexts, DecibelParsing)
{
    EXPECT_FLOAT_EQ(parseNumberText("+3.5 dB"), 3.5f);
    EXPECT_FLOAT_EQ(parseNumberText("-6dB"), -6.0f);
    EXPECT_FLOAT_EQ(parseNumberText("abc"), 0.0f);
}
