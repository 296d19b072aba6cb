#include <gtest/gtest.h>

#include "engine/FftPlans.h"
#include "engine/RealFft.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <vector>

namespace plans = dorven::fftplans;

namespace
{
juce::File freshFolder(const char* name)
{
    auto folder = dorven::test::temporaryHome().getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Forward and inverse of a fixed signal through a 512-point transform.
std::vector<float> roundTrip()
{
    dorven::RealFft fft(9);
    std::vector<float> x(512), re(257), im(257), y(512);
    for (int i = 0; i < 512; ++i)
        x[(size_t) i] = (float) std::sin(0.37 * i) + 0.25f * (float) std::cos(2.1 * i);
    fft.forward(x.data(), re.data(), im.data());
    for (int k = 0; k < 257; ++k)
        re[(size_t) k] *= 1.0f + 0.001f * (float) k; // a filter, so that both directions matter
    fft.inverse(re.data(), im.data(), y.data());
    y.insert(y.end(), re.begin(), re.end());
    return y;
}

void expectClose(const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::abs(b[i]))) << what << ", value " << i;
}
} // namespace

// Wisdom is outside input: whatever lies at its path, the reader returns without taking it, never
// waits on it, and the transforms keep working on the plans they have.
TEST(FftPlans, DamagedForeignOrUnreadableWisdomIsLeftAlone)
{
    const auto folder = freshFolder("wisdom-cases");
    const auto good = folder.getChildFile("good.wisdom");
    ASSERT_TRUE(plans::useMeasuredPlans(good, { 4 })); // measures one small plan and saves it
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE(good.loadFileAsData(goodBytes));
    const auto goodText = goodBytes.toString();
    const int headerLength = goodText.indexOf("\n") + 1;
    ASSERT_TRUE(goodText.startsWith("DORVEN FFT wisdom 2 "));
    EXPECT_TRUE(plans::importWisdom(good));

    const auto header = goodText.substring(0, headerLength);
    // FFTW's own reader asserts, and so ends the program, on an entry whose flags leave their
    // bit-fields: the first flags field of the first entry set to a value no planner writes.
    const int entry = goodText.indexOf(headerLength, "\n  (");
    ASSERT_GT(entry, 0) << "the saved wisdom holds no plan";
    const int flags = goodText.indexOf(entry + 4, " #x");
    const int flagsEnd = goodText.indexOf(flags + 1, " ");
    const auto flagsOutOfRange = goodText.substring(0, flags) + " #xfffffff" + goodText.substring(flagsEnd);
    juce::MemoryBlock garbage(4096);
    juce::Random random(5);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt(256);
    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        { "empty", {} },
        { "header only, damaged", header.substring(0, headerLength - 5) },
        { "another FFTW or processor", goodText.replaceFirstOccurrenceOf("wisdom 2 ", "wisdom 2 x") },
        { "header and garbage", header + "(fftw-3.3 ((((((((\x01\x02 )" },
        { "truncated", goodText.substring(0, headerLength + (goodText.length() - headerLength) / 2) },
        { "header and a mile of parentheses", header + juce::String::repeatedString("(", 200000) },
        { "too large", header + juce::String::repeatedString(" ", (1 << 20) + 1) },
        { "an entry's flags out of range", flagsOutOfRange },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("case.wisdom");
        ASSERT_TRUE(file.replaceWithText(c.text, false, false, "\n"));
        EXPECT_FALSE(plans::importWisdom(file)) << c.name;
    }
    const auto binary = folder.getChildFile("binary.wisdom");
    ASSERT_TRUE(binary.replaceWithData(garbage.getData(), garbage.getSize()));
    EXPECT_FALSE(plans::importWisdom(binary));
    EXPECT_FALSE(plans::importWisdom(folder.getChildFile("missing.wisdom")));
    EXPECT_FALSE(plans::importWisdom(folder));
    const auto pipe = folder.getChildFile("pipe.wisdom");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE(plans::importWisdom(pipe)); // returns at once: nothing writes into the pipe

    const auto before = roundTrip();
    plans::useEstimatedPlans();
    expectClose(roundTrip(), before, "after the bad wisdom");
    folder.deleteRecursively();
}

// Measured plans are saved as wisdom, taken from it the next time, and transform as the estimated
// ones do within float rounding; wisdom that cannot be read is measured anew and replaced.
TEST(FftPlans, MeasuredPlansAreKeptAsWisdomAndMatchTheEstimatedOnes)
{
    const auto folder = freshFolder("wisdom-measured");
    const auto file = folder.getChildFile("sub").getChildFile("FftPlans.wisdom");
    plans::useEstimatedPlans();
    const auto estimated = roundTrip();
    EXPECT_FALSE(plans::measuredPlansInUse(9));

    ASSERT_TRUE(plans::useMeasuredPlans(file, { 9 }));
    EXPECT_TRUE(plans::measuredPlansInUse(9));
    EXPECT_FALSE(plans::measuredPlansInUse(11));
    expectClose(roundTrip(), estimated, "measured plans");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().startsWith("DORVEN FFT wisdom 2 "));
    EXPECT_TRUE(plans::importWisdom(file));

    ASSERT_TRUE(file.replaceWithText("DORVEN FFT wisdom 2 nonsense\n(((", false, false, "\n"));
    plans::useEstimatedPlans();
    ASSERT_TRUE(plans::useMeasuredPlans(file, { 9 }));
    EXPECT_TRUE(plans::importWisdom(file)) << "the damaged wisdom was replaced";
    EXPECT_EQ(folder.getChildFile("sub").getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left";

    // A stop request ends it before any plan.
    const std::atomic<bool> stop { true };
    plans::useEstimatedPlans();
    EXPECT_FALSE(plans::useMeasuredPlans(file, { 9 }, &stop));
    EXPECT_FALSE(plans::measuredPlansInUse(9));
    folder.deleteRecursively();
}

// On a full disk the wisdom is not replaced: the file keeps what it held, no temporary file stays.
TEST(FftPlans, FullDiskLeavesTheWisdomAsItWas)
{
    const auto folder = freshFolder("wisdom-disk");
    dorven::test::SmallDisk disk(folder, 256 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const auto file = folder.getChildFile("FftPlans.wisdom");
    ASSERT_TRUE(plans::saveWisdom(file));
    const auto before = file.loadFileAsString();
    ASSERT_TRUE(before.isNotEmpty());

    ASSERT_TRUE(disk.leaveFree(0));
    EXPECT_FALSE(plans::saveWisdom(file));
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_TRUE(plans::importWisdom(file));
    disk.clearFiller();
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";
}
