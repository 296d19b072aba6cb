/*
 * Checks the built-in preset table against numbers and texts written out here, then checks that
 * its rows survive storing and loading. The table tests go from ids, categories and positions
 * through totals over all bands to a full comparison of selected rows, with expected bands made by
 * make and dyn instead of the builders under test. The last two tests are round trips: from a row
 * straight to preset XML and back, compared exactly, and from a row through the processor's
 * parameters and back, compared with a tolerance. Adding or changing a preset therefore means
 * updating the counts and extremes here as well as the translated description tables.
 */
#include <gtest/gtest.h>

#include "engine/ParameterLayout.h"
#include "state/FactoryPresets.h"
#include "state/PresetFormat.h"
#include "state/Translations.h"

#include "DorvenBinaryData.h"
#include "StateTestHelpers.h"

#include <algorithm>
#include <map>
#include <set>

using namespace dorven;

namespace
{
// A band with every field written out, so the expectations do not depend on the builders.
BandSettings make(int type, float freq, float gain, float q, int slope, int placement = placeStereo)
{
    // From dynamic down, the values describe a band whose dynamics were never touched. They still
    // matter for plain bands: the totals test separately requires a threshold of -30 on bands that
    // are not dynamic.
    BandSettings b;
    b.used = true;
    b.enabled = true;
    b.type = type;
    b.freq = freq;
    b.gain = gain;
    b.q = q;
    b.slope = slope;
    b.placement = placement;
    b.dynamic = false;
    b.threshold = -30.0f;
    b.range = -6.0f;
    b.attack = 10.0f;
    b.release = 150.0f;
    b.sidechain = false;
    b.autoTiming = false;
    b.freeTrigger = false;
    b.triggerLow = 200.0f;
    b.triggerHigh = 5000.0f;
    b.spectral = false;
    b.analog = false;
    return b;
}

// Takes the band by value and returns the changed copy. The static gain stays as make set it, and
// sidechain, spectral, timing and trigger fields keep their switched-off values, so a caller that
// needs them sets them afterwards.
BandSettings dyn(BandSettings b, float threshold, float range, float attack, float release)
{
    b.dynamic = true;
    b.threshold = threshold;
    b.range = range;
    b.attack = attack;
    b.release = release;
    return b;
}

// Must stay this four-digit literal because Q values are compared exactly. The float nearest to
// 1/sqrt(2) is about 0.70710677, a different number.
constexpr float bq = 0.7071f;

// Linear search that returns the first row with this id, or null if there is none, so callers
// assert on the result before using it. The pointer leads into the table itself, which
// getFactoryPresets returns by reference, so it stays valid after the call.
const FactoryPreset* findRow(const char* id)
{
    // The ids are C strings, and wrapping one in juce::String makes == compare the text instead of
    // two addresses.
    for (const auto& row : getFactoryPresets())
        if (juce::String(row.id) == id)
            return &row;
    return nullptr;
}

// Builds the text for failure messages. Arguments are matched to the format by position, so both
// must change together; the first brackets hold threshold, range, attack and release, the second
// the two trigger limits.
std::string describe(const BandSettings& b)
{
    return juce::String::formatted("type %d freq %g gain %g q %g slope %d place %d dyn %d (%g %g %g %g) sc %d auto %d "
                                   "free %d (%g %g) spec %d used %d on %d",
                                   b.type, b.freq, b.gain, b.q, b.slope, b.placement, (int) b.dynamic, b.threshold,
                                   b.range, b.attack, b.release, (int) b.sidechain, (int) b.autoTiming,
                                   (int) b.freeTrigger, b.triggerLow, b.triggerHigh, (int) b.spectral, (int) b.used,
                                   (int) b.enabled)
        .toStdString();
}

// Selects the shapes whose Q the totals test pins to 0.7071. Tilt shelf and flat tilt are not
// among them, so their Q is not checked there.
bool isCutOrShelf(int type)
{
    return type == lowCut || type == highCut || type == lowShelf || type == highShelf;
}
} // namespace

// Holds together three things that change when a preset is added: the ordered category list, the
// id prefix and row count of each category, and the position of rows in the table.
TEST(FactoryPresetTable, CategoriesAndRowOrder)
{
    const juce::StringArray expected { "Init",     "Vocals",   "Drums",   "Bass",      "Guitar", "Piano & Keys",
                                       "Synths",   "Mix Bus",  "Mastering", "Cleaning", "Creative", "TV & Film",
                                       "Rap",      "Hip Hop",  "Trap",    "R&B",       "Lo-fi",  "Ambient",
                                       "Jazz",     "Rock",     "Pop",     "EDM" };
    EXPECT_EQ(getPresetCategories(), expected);

    // Maps a category to its id prefix and its number of rows. The first twelve categories add up
    // to 125 rows and the ten from Rap on have 6 each, which gives the 185 asserted below.
    const std::map<juce::String, std::pair<juce::String, int>> perCategory {
        { "Init", { "init", 3 } },         { "Vocals", { "vocals", 15 } },   { "Drums", { "drums", 20 } },
        { "Bass", { "bass", 9 } },         { "Guitar", { "guitar", 9 } },    { "Piano & Keys", { "keys", 8 } },
        { "Synths", { "synths", 8 } },     { "Mix Bus", { "mixbus", 10 } },  { "Mastering", { "mastering", 11 } },
        { "Cleaning", { "cleaning", 10 } }, { "Creative", { "creative", 11 } }, { "TV & Film", { "film", 11 } },
        { "Rap", { "rap", 6 } },           { "Hip Hop", { "hiphop", 6 } },   { "Trap", { "trap", 6 } },
        { "R&B", { "rnb", 6 } },           { "Lo-fi", { "lofi", 6 } },       { "Ambient", { "ambient", 6 } },
        { "Jazz", { "jazz", 6 } },         { "Rock", { "rock", 6 } },        { "Pop", { "pop", 6 } },
        { "EDM", { "edm", 6 } },
    };

    const auto& rows = getFactoryPresets();
    // Has to stop the test on a mismatch, because the fixed positions further down reach index 184
    // and would read past the end of a shorter table.
    ASSERT_EQ(rows.size(), 185u);
    // Two calls must give the same object, not equal copies; findRow depends on this when it hands
    // out pointers to rows.
    EXPECT_EQ(&rows, &getFactoryPresets());

    std::map<juce::String, int> counted;
    std::set<juce::String> ids, names;
    for (const auto& row : rows)
    {
        const juce::String id(row.id), category(row.category);
        // An unknown category ends the test here, since the at call below would throw for it.
        ASSERT_TRUE(perCategory.count(category)) << row.id;
        ++counted[category];
        EXPECT_TRUE(id.startsWith(perCategory.at(category).first + ".")) << row.id;
        // Looks at the part after the first dot, such as "hum-50". A capital, a space or a second
        // dot fails; an id with no dot at all is already caught by the prefix check above.
        EXPECT_TRUE(id.fromFirstOccurrenceOf(".", false, false).containsOnly("abcdefghijklmnopqrstuvwxyz0123456789-"))
            << row.id;
        // insert reports false when the value was there before. Ids and names must be unique over
        // the whole table, not just within a category.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << row.id;
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate name " << row.name;
        EXPECT_TRUE(juce::String(row.description).isNotEmpty()) << row.id;
        EXPECT_EQ(row.outputGain, 0.0f) << row.id;
        EXPECT_FALSE(row.autoGain) << row.id;
    }
    // Looking up a category that no row used yields 0, so a category that lost all its rows fails
    // here too.
    for (const auto& [category, info] : perCategory)
        EXPECT_EQ(counted[category], info.second) << category;

    // Spot checks of the list order, including the drum stems after the TV & Film rows.
    const std::pair<int, const char*> positions[] = { { 0, "init.flat" },          { 3, "vocals.clarity" },
                                                      { 88, "cleaning.hum-50" },   { 118, "film.music-under-dialogue" },
                                                      { 119, "drums.stem-punch" }, { 125, "rap.vocal-upfront" },
                                                      { 184, "edm.mix-bus" } };
    // The positions follow from the counts: 14 of the 20 drum rows come early, the film rows end
    // at index 118, the 6 drum stems take 119 to 124, and Rap starts at 125.
    for (const auto& [index, id] : positions)
        EXPECT_STREQ(rows[(size_t) index].id, id);
    EXPECT_STREQ(rows[0].name, "Init");
}

// Gathers histograms and extremes in one pass and compares them with fixed numbers at the end. An
// edit to one band can move several of them, for example the shape count, the slope count and a
// frequency limit.
TEST(FactoryPresetTable, TotalsOverTheWholeTable)
{
    std::map<size_t, int> rowsWithBands;
    std::map<int, int> shapes, slopes, placements;
    int bands = 0, dynamicBands = 0, sidechainRows = 0, spectralBands = 0, autoFreeBands = 0;
    // The starting values lie beyond what the table holds, so the first matching band replaces
    // them. Thresholds and ranges are expected to be negative, which is why their minimum can
    // start at 0.
    float minFreq = 1e9f, maxFreq = 0, minGain = 100, maxGain = -100, minBellQ = 100, maxBellQ = 0;
    float minThreshold = 0, maxThreshold = -100, minRange = 0, maxRange = -100;
    float minAttack = 1e9f, maxAttack = 0, minRelease = 1e9f, maxRelease = 0;
    std::set<float> notchQs;

    for (const auto& row : getFactoryPresets())
    {
        ++rowsWithBands[row.bands.size()];
        bool rowUsesSidechain = false;
        for (const auto& b : row.bands)
        {
            ++bands;
            ++shapes[b.type];
            // Slopes are counted just for the shapes that use one. A bell also carries a slope
            // value of 12, which would otherwise swell the count for 12.
            if (usesSlope(b.type))
                ++slopes[b.slope];
            ++placements[b.placement];
            minFreq = std::min(minFreq, b.freq);
            maxFreq = std::max(maxFreq, b.freq);
            minGain = std::min(minGain, b.gain);
            maxGain = std::max(maxGain, b.gain);
            if (b.type == bell)
            {
                minBellQ = std::min(minBellQ, b.q);
                maxBellQ = std::max(maxBellQ, b.q);
            }
            if (b.type == notch)
                notchQs.insert(b.q);
            EXPECT_TRUE(b.used && b.enabled) << row.id;
            EXPECT_FALSE(b.analog) << row.id;
            // The slope must be one of the listed values; a number in between, such as 20 if it is
            // not listed, would fail.
            EXPECT_EQ(std::count(slopeValues.begin(), slopeValues.end(), b.slope), 1) << row.id << " slope " << b.slope;

            // The two resonant filter presets are exempt because their Q is the point of the
            // sound: the low pass uses 4 where the other cuts use 0.7071.
            if (isCutOrShelf(b.type) && juce::String(row.id) != "creative.resonant-low-pass"
                && juce::String(row.id) != "creative.resonant-high-pass")
            {
                EXPECT_EQ(b.q, 0.7071f) << row.id;
            }

            // The extremes below are collected from dynamic bands alone, so the unused default
            // values that static bands carry do not enter them.
            if (b.dynamic)
            {
                ++dynamicBands;
                EXPECT_TRUE(isGainType(b.type)) << row.id;
                minThreshold = std::min(minThreshold, b.threshold);
                maxThreshold = std::max(maxThreshold, b.threshold);
                minRange = std::min(minRange, b.range);
                maxRange = std::max(maxRange, b.range);
                minAttack = std::min(minAttack, b.attack);
                maxAttack = std::max(maxAttack, b.attack);
                minRelease = std::min(minRelease, b.release);
                maxRelease = std::max(maxRelease, b.release);
                // A dynamic band starts from a gain of 0 and is shaped by its range. The exception
                // is the air shelf, which has a static boost of 4.5 dB that it steps back from.
                if (juce::String(row.id) != "vocals.dynamic-air")
                {
                    EXPECT_EQ(b.gain, 0.0f) << row.id;
                }
            }
            else
            {
                // A static band must have none of the dynamics switches set and must still have
                // the default threshold, which shows that no dynamics modifier was applied to it
                // halfway.
                EXPECT_FALSE(b.sidechain || b.spectral || b.autoTiming || b.freeTrigger) << row.id;
                EXPECT_EQ(b.threshold, -30.0f) << row.id;
            }
            // Remembers the sidechain across the bands of a row, so that a row with several such
            // bands adds one to sidechainRows.
            rowUsesSidechain = rowUsesSidechain || b.sidechain;
            spectralBands += b.spectral ? 1 : 0;
            // A band with both switches adds one, not two. That is why the single expected band
            // can be the air shelf, which has automatic timing and a free trigger at once.
            autoFreeBands += (b.autoTiming || b.freeTrigger) ? 1 : 0;
        }
        sidechainRows += rowUsesSidechain ? 1 : 0;
    }

    EXPECT_EQ(bands, 606);
    // Agrees with the 606 bands above: 13 x 1 + 26 x 2 + 61 x 3 + 64 x 4 + 18 x 5 + 2 x 6 = 606.
    // The one row without bands is init.flat.
    EXPECT_EQ(rowsWithBands, (std::map<size_t, int> { { 0, 1 }, { 1, 13 }, { 2, 26 }, { 3, 61 }, { 4, 64 }, { 5, 18 }, { 6, 2 } }));
    EXPECT_EQ(shapes, (std::map<int, int> { { bell, 293 },    { lowCut, 150 }, { highShelf, 86 },
                                            { highCut, 41 },  { lowShelf, 19 }, { notch, 11 },
                                            { flatTilt, 3 },  { tiltShelf, 2 }, { bandPass, 1 } }));
    // These add up to 298, the same as the 150 low cuts, 41 high cuts, 105 shelves and 2 tilt
    // shelves counted above.
    EXPECT_EQ(slopes, (std::map<int, int> { { 12, 168 }, { 24, 63 }, { 18, 50 }, { 36, 8 }, { 48, 4 }, { 6, 3 }, { 1000, 2 } }));
    EXPECT_EQ(placements, (std::map<int, int> { { placeStereo, 583 }, { placeSide, 19 }, { placeMid, 4 } }));
    EXPECT_EQ(minFreq, 18.0f);
    EXPECT_EQ(maxFreq, 20000.0f);
    EXPECT_EQ(minGain, -8.0f);
    EXPECT_EQ(maxGain, 9.0f);
    EXPECT_EQ(minBellQ, 0.5f);
    EXPECT_EQ(maxBellQ, 8.0f);
    EXPECT_EQ(notchQs, (std::set<float> { 15.0f, 20.0f }));

    EXPECT_EQ(dynamicBands, 29);
    EXPECT_EQ(minThreshold, -38.0f);
    EXPECT_EQ(maxThreshold, -14.0f);
    EXPECT_EQ(minRange, -10.0f);
    EXPECT_EQ(maxRange, -2.0f);
    EXPECT_EQ(minAttack, 1.0f);
    EXPECT_EQ(maxAttack, 30.0f);
    EXPECT_EQ(minRelease, 50.0f);
    EXPECT_EQ(maxRelease, 250.0f);
    EXPECT_EQ(sidechainRows, 3);
    EXPECT_EQ(spectralBands, 1);
    EXPECT_EQ(autoFreeBands, 1);

    // The count of three does not tell which rows use the sidechain, so they are named here.
    for (const char* id : { "creative.sidechain-bass-duck", "creative.sidechain-vocal-carve", "film.music-under-dialogue" })
    {
        const auto* row = findRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(std::any_of(row->bands.begin(), row->bands.end(), [](const BandSettings& b) { return b.sidechain; }))
            << id;
    }
}

// Compares whole rows, description included, for presets that between them cover the shapes,
// placements and dynamics options. The description is also the key of the translation tables, so
// rewording one means changing it there as well.
TEST(FactoryPresetTable, TellingRowsAreExact)
{
    // The trigger limits repeat the 5-9 kHz of the description, while the shelf itself sits
    // higher, at 10 kHz. The detection range is thus independent of the band's own frequency.
    const auto dynamicAir = [] {
        auto b = dyn(make(highShelf, 10000, 4.5f, bq, 12), -32, -6, 1, 80);
        b.autoTiming = true;
        b.freeTrigger = true;
        b.triggerLow = 5000;
        b.triggerHigh = 9000;
        return b;
    }();
    // The wide Q of 0.5 around 2500 Hz serves the described range of 1 to 6 kHz, whose geometric
    // middle is about 2450 Hz. This band also sits on two limits of the totals test, the lowest
    // bell Q and the lowest threshold.
    auto spectralBell = dyn(make(bell, 2500, 0, 0.5f, 12), -38, -8, 3, 80);
    spectralBell.spectral = true;
    auto duck = dyn(make(bell, 70, 0, 1, 12), -30, -8, 1, 120);
    duck.sidechain = true;

    struct Row
    {
        const char* id;
        const char* description;
        std::vector<BandSettings> bands;
    };
    // Gain means different things by shape, as the descriptions show. A tilt shelf with 6 gives
    // about 3 dB up on one side and 3 dB down on the other; a flat tilt with 8 gives 0.8 dB per
    // octave, so 8 dB over ten octaves. The slope of 1000 in the broadcast row is the brickwall
    // setting.
    const Row expected[] = {
        { "init.flat", "Empty starting point: no bands, unity gain.", {} },
        { "init.clean-start", "Subsonic low cut at 20 Hz and a gentle 20 kHz high cut, otherwise flat.",
          { make(lowCut, 20, 0, bq, 24), make(highCut, 20000, 0, bq, 12) } },
        { "init.mid-side-start", "Neutral Mid and Side bells ready to shape, plus a Side low cut at 100 Hz.",
          { make(lowCut, 100, 0, bq, 12, placeSide), make(bell, 1000, 0, 1, 12, placeMid),
            make(bell, 6000, 0, 1, 12, placeSide) } },
        { "vocals.de-esser", "Dynamic cut at 6.5 kHz that reacts only to loud sibilants. Adjust THRESH to your level.",
          { make(lowCut, 80, 0, bq, 12), dyn(make(bell, 6500, 0, 3, 12), -34, -9, 1, 60) } },
        { "vocals.spectral-resonance",
          "Spectral dynamics from 1 to 6 kHz: only the single ringing frequencies that stick out are turned down.",
          { make(lowCut, 80, 0, bq, 12), spectralBell } },
        { "vocals.dynamic-air",
          "Bright air shelf that steps back only while S and T sounds (5-9 kHz) are loud: air without harsh sibilance.",
          { make(lowCut, 90, 0, bq, 12), dynamicAir } },
        { "mixbus.tilt", "Tilt around 800 Hz: about 3 dB brighter on top and 3 dB leaner below.",
          { make(tiltShelf, 800, 6, bq, 6) } },
        { "mixbus.flat-tilt",
          "Even tilt of 0.8 dB per octave around 1 kHz: brighter and lighter without a shelf corner anywhere.",
          { make(flatTilt, 1000, 8, 1, 12) } },
        { "mixbus.width", "Lifts the Side channel in the upper mids and highs.",
          { make(bell, 3000, 3, 0.7f, 12, placeSide), make(highShelf, 5000, 4.5f, bq, 12, placeSide) } },
        { "cleaning.hum-50", "Narrow notches at 50 Hz and its harmonics (European mains).",
          { make(notch, 50, 0, 15, 12), make(notch, 100, 0, 15, 12), make(notch, 150, 0, 15, 12),
            make(notch, 200, 0, 15, 12), make(notch, 250, 0, 15, 12) } },
        { "cleaning.hum-60", "Narrow notches at 60 Hz and its harmonics (North American mains).",
          { make(notch, 60, 0, 15, 12), make(notch, 120, 0, 15, 12), make(notch, 180, 0, 15, 12),
            make(notch, 240, 0, 15, 12), make(notch, 300, 0, 15, 12) } },
        { "cleaning.whistle-notch", "Very narrow notch to start a ring-out; sweep it to the ringing frequency.",
          { make(notch, 2500, 0, 20, 12) } },
        { "creative.band-pass-focus", "Isolates one region with a band pass; automate FREQ for sweeps.",
          { make(bandPass, 1000, 0, 1.2f, 12) } },
        { "creative.resonant-low-pass", "Resonant 24 dB/oct low pass; automate FREQ for filter sweeps.",
          { make(highCut, 2000, 0, 4, 24) } },
        { "creative.sidechain-bass-duck",
          "Bass dips around 70 Hz when the kick on the sidechain input hits. Route the kick to DORVEN's sidechain.",
          { duck } },
        { "film.broadcast-limit", "Brickwall cuts at 30 Hz and 15 kHz, the band of FM radio and many broadcast chains.",
          { make(lowCut, 30, 0, bq, 1000), make(highCut, 15000, 0, bq, 1000) } },
        { "rap.vocal-upfront",
          "Lead rap vocal right in front: no boom, strong presence, air, and sharp S sounds held back dynamically.",
          { make(lowCut, 100, 0, bq, 18), make(bell, 250, -4, 1, 12), make(bell, 3000, 5, 0.8f, 12),
            make(highShelf, 10000, 4, bq, 12), dyn(make(bell, 6500, 0, 4, 12), -28, -5, 1, 60) } },
        { "edm.mix-bus", "Whole EDM mix: heavy sub, clean low mids, bright top.",
          { make(lowShelf, 60, 4, bq, 12), make(bell, 350, -3, 0.8f, 12), make(highShelf, 10000, 4.5f, bq, 12) } },
    };

    for (const auto& e : expected)
    {
        const auto* row = findRow(e.id);
        ASSERT_NE(row, nullptr) << e.id;
        EXPECT_STREQ(row->description, e.description);
        // A different number of bands must end the test, because the loop below indexes both lists
        // with the same i. A band that merely differs is reported and the loop goes on.
        ASSERT_EQ(row->bands.size(), e.bands.size()) << e.id;
        for (size_t i = 0; i < e.bands.size(); ++i)
            EXPECT_TRUE(row->bands[i] == e.bands[i])
                << e.id << " band " << i + 1 << "\n  got      " << describe(row->bands[i]) << "\n  expected "
                << describe(e.bands[i]);
    }
}

// Compares the builders with bands written out field by field. Argument order differs between
// them: a bell takes frequency, gain and Q, a shelf has its slope before the Q, and a cut has no
// gain. Swapped numbers would still compile.
TEST(FactoryPresetTable, BuildersAndModifiers)
{
    namespace f = dorven::factory;
    EXPECT_TRUE(f::bell(1000, 3, 2) == make(BandType::bell, 1000, 3, 2, 12));
    EXPECT_TRUE(f::lowShelf(100, 2, 12, bq) == make(BandType::lowShelf, 100, 2, bq, 12));
    EXPECT_TRUE(f::highShelf(8000, -2, 24, bq) == make(BandType::highShelf, 8000, -2, bq, 24));
    EXPECT_TRUE(f::lowCut(30, 48, bq) == make(BandType::lowCut, 30, 0, bq, 48));
    EXPECT_TRUE(f::highCut(9000, 1000, bq) == make(BandType::highCut, 9000, 0, bq, 1000));
    EXPECT_TRUE(f::notch(50, 15) == make(BandType::notch, 50, 0, 15, 12));
    EXPECT_TRUE(f::bandPass(700, 2) == make(BandType::bandPass, 700, 0, 2, 12));
    // The tilt shapes take no slope or Q from the caller: the tilt shelf is fixed at slope 6 and Q
    // 0.7071, the flat tilt at slope 12 and Q 1.
    EXPECT_TRUE(f::tiltShelf(800, 6) == make(BandType::tiltShelf, 800, 6, bq, 6));
    EXPECT_TRUE(f::flatTilt(1000, 8) == make(BandType::flatTilt, 1000, 8, 1, 12));
    EXPECT_EQ(f::butterworthQ, 0.7071f);
    // Guards against replacing the rounded constant with a computed one, which would break the
    // exact Q comparisons in these tests.
    EXPECT_NE(f::butterworthQ, (float) (1.0 / std::sqrt(2.0)));

    // The innermost call runs first, and each modifier must keep what the earlier ones set. One
    // that started from a fresh band would lose the Side placement or the -20 threshold and fail
    // the comparison.
    auto chained = f::freeTrigger(f::autoTiming(f::sidechain(f::spectral(f::dynamic(f::side(f::bell(500, 0, 1)), -20, -4, 2, 90)))), 300, 900);
    auto expected = dyn(make(BandType::bell, 500, 0, 1, 12, placeSide), -20, -4, 2, 90);
    expected.sidechain = expected.autoTiming = expected.spectral = expected.freeTrigger = true;
    expected.triggerLow = 300;
    expected.triggerHigh = 900;
    EXPECT_TRUE(chained == expected) << describe(chained);
    EXPECT_EQ(f::mid(f::bell(500, 0, 1)).placement, (int) placeMid);
}

// The English description is the lookup key, so it must match the tables to the letter. Equal
// sizes together with a hit for each row also expose entries left behind by a removed or reworded
// description, as long as no two rows share a text.
TEST(FactoryPresetTable, EveryDescriptionIsInBothDescriptionTables)
{
    for (const char* name : { "presets_es_txt", "presets_ru_txt" })
    {
        int size = 0;
        // Fills in size and returns null for an unknown resource name, hence the check before the
        // data is parsed.
        const char* data = DorvenBinaryData::getNamedResource(name, size);
        ASSERT_NE(data, nullptr) << name;
        const auto table = i18n::parseTable(data, size);
        EXPECT_EQ(table.size(), getFactoryPresets().size()) << name;
        for (const auto& row : getFactoryPresets())
            EXPECT_TRUE(table.count(row.description)) << name << " lacks the description of " << row.id;
    }
}

// Goes through XML text and not just the element tree, so the way numbers are printed and read is
// tested too. The comparison is exact: a float that loses digits on the way fails.
TEST(FactoryPresetTable, EveryRowSurvivesAPresetDocument)
{
    for (const auto& row : getFactoryPresets())
    {
        const auto xml = factoryPresetXml(row);
        ASSERT_NE(xml, nullptr) << row.id;
        const auto reparsed = juce::parseXML(xml->toString());
        ASSERT_NE(reparsed, nullptr) << row.id;
        const auto bands = readBands(*reparsed);
        ASSERT_EQ(bands.size(), row.bands.size()) << row.id;
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_TRUE(bands[i] == row.bands[i]) << row.id << " band " << i + 1 << "\n  read    " << describe(bands[i])
                                                  << "\n  written " << describe(row.bands[i]);
    }
}


namespace
{
// The tolerance is relative for references above 1 and absolute below. At 10000 Hz it allows a
// difference of 1 Hz, at a gain of 0 it allows 0.0001; b is the reference value.
bool nearlyEqual(float a, float b) { return std::abs(a - b) <= 1e-4f * std::max(1.0f, std::abs(b)); }

// Switches and whole numbers must match exactly, while the continuous values may be slightly off,
// because here they have passed through the plug-in's parameters.
bool sameBand(const BandSettings& a, const BandSettings& b)
{
    return a.used == b.used && a.enabled == b.enabled && a.type == b.type && a.slope == b.slope
           && a.placement == b.placement && a.dynamic == b.dynamic && a.sidechain == b.sidechain
           && a.autoTiming == b.autoTiming && a.freeTrigger == b.freeTrigger && a.spectral == b.spectral
           && nearlyEqual(a.freq, b.freq) && nearlyEqual(a.gain, b.gain) && nearlyEqual(a.q, b.q)
           && nearlyEqual(a.threshold, b.threshold) && nearlyEqual(a.range, b.range) && nearlyEqual(a.attack, b.attack)
           && nearlyEqual(a.release, b.release) && nearlyEqual(a.triggerLow, b.triggerLow)
           && nearlyEqual(a.triggerHigh, b.triggerHigh);
}

using FactoryLoadFixture = dorven::test::ProcessorFixture;
} // namespace

// Covers the path a user takes: load a preset into the parameters, then write a preset from them.
// The test before this one never touches the processor.
TEST_F(FactoryLoadFixture, EveryRowLoadedAndWrittenReadsBackTheSameBands)
{
    const auto& rows = getFactoryPresets();
    // The library may hold further entries after the built-in ones, but the table rows must come
    // first and in the same order, since the table index is used to load them.
    ASSERT_GE(library().getNumEntries(), (int) rows.size());
    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& row = rows[index];
        juce::String error;
        ASSERT_TRUE(library().load((int) index, &error)) << row.id << ": " << error;
        const auto xml = createPresetXml(processor->apvts, row.name, row.category, row.description);
        ASSERT_NE(xml, nullptr) << row.id;
        const auto bands = readBands(*juce::parseXML(xml->toString()));
        ASSERT_EQ(bands.size(), row.bands.size()) << row.id;
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_TRUE(sameBand(bands[i], row.bands[i])) << row.id << " band " << i + 1 << "\n  read   " << describe(bands[i])
                                                         << "\n  loaded " << describe(row.bands[i]);
        // The rows are loaded one after another into the same processor. After a preset with five
        // bands, one with two must clear the slots 3 to 5, or the old bands would go on sounding.
        for (int slot = (int) row.bands.size(); slot < numBands; ++slot)
            EXPECT_FALSE(band(slot).used) << row.id << " slot " << slot + 1;
    }
}
