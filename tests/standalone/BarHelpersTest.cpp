/*
 * Feeds the bar's free functions with fixed inputs and compares the results with literal ones, so
 * no window, player or audio device is needed. Most tests walk a table of cases and stream the
 * failing input into the message. The numbers in the layout test are pixel positions of the bar,
 * so a change to its margins or widths has to be made here too. The edge inputs (NaN, negative,
 * zero length or width, missing values) pin down the fallback each function returns.
 */
#include <gtest/gtest.h>

#include "standalone/BarLayout.h"
#include "standalone/OfflineRenderer.h"
#include "standalone/ReferenceLevel.h"

#include <limits>

using namespace dorven;

TEST(BarHelpers, FormatTime)
{
    // Seconds are cut off, not rounded, so 65.9 gives 1:05. Minutes run on past an hour: 3700 = 61
    // * 60 + 40 gives 61:40. Negative and NaN times read as 0:00.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = { { 0.0, "0:00" },  { 5.0, "0:05" },      { 65.9, "1:05" },   { 187.0, "3:07" },
                  { 3700.0, "61:40" }, { -3.0, "0:00" }, { std::numeric_limits<double>::quiet_NaN(), "0:00" } };
    for (const auto& c : cases)
        EXPECT_EQ(formatTime(c.seconds), c.text) << c.seconds;
}

TEST(BarHelpers, WholeExtensionsOfTheWildcardCaseIgnored)
{
    const juce::String wildcard = "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.mp3;*.ogg";
    // The rejected paths are near misses: "wa" and "mp" are only the start of a listed extension,
    // "wavx" runs past one, and the dot in "/mu.sic/song" belongs to the folder. In "a.b.mp3" only
    // the part after the last dot counts.
    const struct
    {
        const char* path;
        bool accepted;
    } cases[] = {
        { "/music/Song.WAV", true },       { "/music/song.flac", true },  { "/music/a.b.mp3", true },
        { "/music/song", false },          { "/mu.sic/song", false },     { "/music/song.wa", false },
        { "/music/song.mp", false },       { "/music/song.", false },     { "/music/song.wavx", false },
        { "/music/song.txt", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(extensionInWildcard(juce::File(c.path), wildcard), c.accepted) << c.path;
}

TEST(BarHelpers, SeekRatioClampsToTheStatusArea)
{
    // The area spans x = 100 to 300, so x = 200 gives (200 - 100) / 200 = 0.5, and positions
    // outside end up at 0 or 1.
    const juce::Rectangle<int> area(100, 0, 200, 30);
    const struct
    {
        float x;
        double ratio;
    } cases[] = { { 100.0f, 0.0f }, { 50.0f, 0.0 }, { 200.0f, 0.5 }, { 300.0f, 1.0 }, { 900.0f, 1.0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(seekRatio(area, c.x), c.ratio) << c.x;
    // An area without width, as in a narrow bar, must give 0 and not the result of a division by
    // zero.
    EXPECT_EQ(seekRatio({ 100, 0, 0, 30 }, 120.0f), 0.0);
}

TEST(BarHelpers, LayoutInOrderAndNothingOverlapsWhenNarrow)
{
    const auto wide = layoutBar({ 0, 0, 1600, 52 });
    // A margin of 10 above and below leaves 32 of the height of 52.
    EXPECT_EQ(wide.sourceBox, juce::Rectangle<int>(16, 10, 118, 32));
    EXPECT_EQ(wide.openButton.getX(), 16 + 118 + 10);
    EXPECT_EQ(wide.referenceButton.getX(), wide.loopButton.getRight() + 12);
    EXPECT_EQ(wide.audioSettingsButton, juce::Rectangle<int>(1600 - 16 - 116, 10, 116, 32));
    EXPECT_EQ(wide.deviceArea.getWidth(), 280);
    EXPECT_EQ(wide.exportButton.getRight(), wide.deviceArea.getX() - 8);
    EXPECT_EQ(wide.statusArea.getRight(), wide.exportButton.getX() - 8);
    EXPECT_GT(wide.statusArea.getWidth(), 300);

    for (int width : { 0, 100, 300, 500, 700 })
    {
        const auto l = layoutBar({ 0, 0, width, 52 });
        // Listed from left to right as they stand in the bar; the loop below compares neighbours,
        // so the order matters here.
        const juce::Rectangle<int> order[] = { l.sourceBox, l.openButton, l.playButton, l.stopButton, l.loopButton,
                                               l.referenceButton, l.mixRefControl, l.statusArea, l.exportButton,
                                               l.deviceArea, l.audioSettingsButton };
        for (size_t i = 1; i < std::size(order); ++i)
            EXPECT_LE(order[i - 1].getRight(), order[i].getX()) << width << " item " << i;
        for (const auto& r : order)
            EXPECT_GE(r.getWidth(), 0);
    }
    // At 500 the status area has given up all its width.
    EXPECT_EQ(layoutBar({ 0, 0, 500, 52 }).statusArea.getWidth(), 0);
}

TEST(BarHelpers, ExportNames)
{
    // Only a wav extension, in either case, is kept as chosen. Another one counts as part of the
    // name and gets .wav added, so song.mp3 cannot be overwritten by an export. A file called just
    // ".wav" is a name without an extension.
    const struct
    {
        const char* chosen;
        const char* target;
    } cases[] = {
        { "/mix/song", "/mix/song.wav" },         { "/mix/song.wav", "/mix/song.wav" },
        { "/mix/song.WAV", "/mix/song.WAV" },     { "/mix/song.mp3", "/mix/song.mp3.wav" },
        { "/mix/song.part", "/mix/song.part.wav" }, { "/mix/.wav", "/mix/.wav.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportTargetFor(juce::File(c.chosen)).getFullPathName(), c.target) << c.chosen;

    // The suggestion stays in the source's folder and replaces the extension; a leading dot does
    // not start an extension, so ".hidden" is kept whole.
    EXPECT_EQ(suggestedExportFile(juce::File("/mix/song.flac")).getFullPathName(), "/mix/song (DORVEN).wav");
    EXPECT_EQ(suggestedExportFile(juce::File("/mix/.hidden")).getFullPathName(), "/mix/.hidden (DORVEN).wav");
    EXPECT_EQ(suggestedExportFile(juce::File("/mix/take")).getFullPathName(), "/mix/take (DORVEN).wav");
}

TEST(BarHelpers, ReferenceSyncAndGain)
{
    // The position wraps at the reference's length: 25 s into a 10 s reference is 25 - 2 * 10 = 5
    // s. A length of zero or a negative position gives 0.
    EXPECT_DOUBLE_EQ(referenceSyncPosition(25.0, 10.0), 5.0);
    EXPECT_DOUBLE_EQ(referenceSyncPosition(7.5, 10.0), 7.5);
    EXPECT_DOUBLE_EQ(referenceSyncPosition(25.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(referenceSyncPosition(-2.0, 10.0), 0.0);

    // The gain is the first level minus the second: -20 - (-23.5) = 3.5 dB. With either level
    // missing it is 0 dB, so nothing is changed.
    EXPECT_FLOAT_EQ(referenceGainDbFor(-20.0, -23.5), 3.5f);
    EXPECT_FLOAT_EQ(referenceGainDbFor(std::nullopt, -23.5), 0.0f);
    EXPECT_FLOAT_EQ(referenceGainDbFor(-20.0, std::nullopt), 0.0f);
}
