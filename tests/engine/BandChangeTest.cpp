/*
 * Checks two judgements about a band's settings: whether a move from one set to another needs a
 * handover, and how high the Q of the sharpest section in the band's filter gets. Both tests are
 * tables run through one loop, so a new case is one more row. The two meet at steep, sharp
 * filters, where a section's Q can lie far above the band's own and a small frequency move is
 * already too much to glide through.
 */
#include <gtest/gtest.h>

#include "engine/BandChange.h"
#include "support/TestSupport.h"

using dorven::BandSettings;
using dorven::test::usedBand;

// Which changes a band may glide through on its own filter and which need the chain's handover.
TEST(BandChange, GlidesOnlyThroughSmallMovesOfTheSameFilter)
{
    // Takes the band by value, so a row alters its own copy and the base bands stay as built.
    const auto with = [](BandSettings b, auto&& change) {
        change(b);
        return b;
    };
    const BandSettings bell = usedBand(dorven::bell, 1000.0f, 6.0f, 1.0f);
    const BandSettings sharpBell = usedBand(dorven::bell, 1000.0f, 6.0f, 40.0f);
    // At Q 40 and 96 dB/oct one section reaches a Q near 290, as the second table expects for a
    // low cut. A 1 % move times 290 is 2.9 and needs a handover, while 0.5 % times Q 40 is only
    // 0.2 and glides.
    const BandSettings steepCut = usedBand(dorven::highCut, 1000.0f, 0.0f, 40.0f, 96);
    // Slope 6 and slope 9 give the same filter order, so that move glides; 24 gives a higher order
    // and needs another filter.
    const BandSettings shelf = usedBand(dorven::lowShelf, 200.0f, 6.0f, 0.7071f, 6);
    BandSettings dynamicBell = bell;
    dynamicBell.dynamic = true;
    BandSettings off = bell;
    // Turning this flag either way needs a handover, but between two bands that are both off even
    // a new type and frequency do not.
    off.used = false;

    struct Case
    {
        const char* name;
        BandSettings from, to;
        bool handover;
    };
    const Case cases[] = {
        { "nothing", bell, bell, false },
        { "gain +3 dB", bell, with(bell, [](auto& b) { b.gain += 3.0f; }), false },
        { "gain +7 dB", bell, with(bell, [](auto& b) { b.gain += 7.0f; }), true },
        { "10 % up at Q 1", bell, with(bell, [](auto& b) { b.freq *= 1.1f; }), false },
        { "10 % up at Q 40", sharpBell, with(sharpBell, [](auto& b) { b.freq *= 1.1f; }), true },
        { "0.5 % up at Q 40", sharpBell, with(sharpBell, [](auto& b) { b.freq *= 1.005f; }), false },
        { "1 % up, 96 dB/oct cut at Q 40", steepCut, with(steepCut, [](auto& b) { b.freq *= 1.01f; }), true },
        { "Q 1 to 1.3", bell, with(bell, [](auto& b) { b.q = 1.3f; }), false },
        { "Q 1 to 2", bell, with(bell, [](auto& b) { b.q = 2.0f; }), true },
        { "shape", bell, with(bell, [](auto& b) { b.type = dorven::notch; }), true },
        { "cut slope", steepCut, with(steepCut, [](auto& b) { b.slope = 72; }), true },
        { "shelf slope, same order", shelf, with(shelf, [](auto& b) { b.slope = 9; }), false },
        { "shelf slope, new order", shelf, with(shelf, [](auto& b) { b.slope = 24; }), true },
        { "bell slope (unused)", bell, with(bell, [](auto& b) { b.slope = 96; }), false },
        { "switched off", bell, off, true },
        { "switched on", off, bell, true },
        { "changed while off", off, with(off, [](auto& b) { b.freq = 50.0f; b.type = dorven::highCut; }), false },
        { "placement", bell, with(bell, [](auto& b) { b.placement = dorven::placeSide; }), true },
        { "analog", bell, with(bell, [](auto& b) { b.analog = true; }), true },
        { "dynamic on", bell, dynamicBell, true },
        { "spectral", dynamicBell, with(dynamicBell, [](auto& b) { b.spectral = true; }), true },
        { "threshold -3 dB", dynamicBell, with(dynamicBell, [](auto& b) { b.threshold -= 3.0f; }), false },
        { "threshold +10 dB", dynamicBell, with(dynamicBell, [](auto& b) { b.threshold += 10.0f; }), true },
        { "range to a boost", dynamicBell, with(dynamicBell, [](auto& b) { b.range = 6.0f; }), true },
        { "detector source", dynamicBell, with(dynamicBell, [](auto& b) { b.sidechain = true; }), true },
        { "attack and release", dynamicBell, with(dynamicBell, [](auto& b) { b.attack = 100.0f; b.release = 900.0f; }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dorven::needsHandover(c.from, c.to), c.handover) << c.name;
}

TEST(BandChange, MostResonantSectionOfEachDesign)
{
    struct Case
    {
        BandSettings band;
        double q;
    };
    // Q counts only where the design uses it: the 6 dB/oct rows and the flat tilt stay at 0.7071
    // though asked for 5 or 40. For the 96 dB/oct low cut the sharpest section grows with the
    // band's Q: 5.1258 * 40 / 0.7071 is about 290.
    const Case cases[] = {
        { usedBand(dorven::bell, 1000.0f, 6.0f, 3.0f), 3.0 },
        { usedBand(dorven::highShelf, 1000.0f, 6.0f, 5.0f, 48), 5.0 },
        { usedBand(dorven::highShelf, 1000.0f, 6.0f, 5.0f, 6), 0.7071 },
        { usedBand(dorven::lowCut, 100.0f, 0.0f, 0.7071f, 12), 0.7071 },
        { usedBand(dorven::lowCut, 100.0f, 0.0f, 0.7071f, 96), 5.1258 },
        { usedBand(dorven::lowCut, 100.0f, 0.0f, 40.0f, 96), 290.0 },
        { usedBand(dorven::highCut, 100.0f, 0.0f, 40.0f, 6), 0.7071 },
        { usedBand(dorven::highCut, 100.0f, 0.0f, 40.0f, 1000), 31.8 },
        { usedBand(dorven::flatTilt, 100.0f, 6.0f, 40.0f), 0.7071 },
    };
    // The tolerance is 1 % of the expected Q, about 0.007 at 0.7071 and 2.9 at 290.
    for (const auto& c : cases)
        EXPECT_NEAR(dorven::largestSectionQ(c.band), c.q, 0.01 * c.q) << "type " << c.band.type << " slope " << c.band.slope;
}
