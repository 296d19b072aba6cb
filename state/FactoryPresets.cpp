/*
 * Builds the factory preset table and the band records it is made of. A row's bands come from a
 * builder such as bell, which fills a BandSettings through makeBand, and can then pass through
 * modifiers that each change some fields of a copy. On the first request getFactoryPresets runs
 * the three row functions in list order and keeps the result for the rest of the program.
 */
#include "state/FactoryPresets.h"

namespace dorven
{
namespace factory
{
namespace
{
BandSettings makeBand(int type, float frequency, float gain, float q, int slope)
{
    // Every other field keeps the record's default.
    BandSettings band;
    band.used = true;
    band.type = type;
    band.freq = frequency;
    band.gain = gain;
    band.q = q;
    band.slope = slope;
    return band;
}
} // namespace

// Shapes whose builder takes no slope still store a fixed one: 12 here, 6 for the tilt shelf.
BandSettings bell(float frequency, float gain, float q) { return makeBand(BandType::bell, frequency, gain, q, 12); }
BandSettings lowShelf(float frequency, float gain, int slope, float q) { return makeBand(BandType::lowShelf, frequency, gain, q, slope); }
BandSettings highShelf(float frequency, float gain, int slope, float q) { return makeBand(BandType::highShelf, frequency, gain, q, slope); }
// A cut has no gain to set, so 0 dB is stored. The notch and the band pass do the same.
BandSettings lowCut(float frequency, int slope, float q) { return makeBand(BandType::lowCut, frequency, 0.0f, q, slope); }
BandSettings highCut(float frequency, int slope, float q) { return makeBand(BandType::highCut, frequency, 0.0f, q, slope); }
BandSettings notch(float frequency, float q) { return makeBand(BandType::notch, frequency, 0.0f, q, 12); }
BandSettings bandPass(float frequency, float q) { return makeBand(BandType::bandPass, frequency, 0.0f, q, 12); }
BandSettings tiltShelf(float frequency, float gain) { return makeBand(BandType::tiltShelf, frequency, gain, butterworthQ, 6); }
BandSettings flatTilt(float frequency, float gain) { return makeBand(BandType::flatTilt, frequency, gain, 1.0f, 12); }

BandSettings mid(BandSettings band) { band.placement = placeMid; return band; }
BandSettings side(BandSettings band) { band.placement = placeSide; return band; }

// Sets the dynamics and leaves the static gain alone: dynamic(bell(6500, 0, 3), -34, -9, 1, 60)
// keeps gain 0 and stores threshold -34 dB, range -9 dB, attack 1 ms and release 60 ms.
BandSettings dynamic(BandSettings band, float thresholdDb, float rangeDb, float attackMs, float releaseMs)
{
    band.dynamic = true;
    band.threshold = thresholdDb;
    band.range = rangeDb;
    band.attack = attackMs;
    band.release = releaseMs;
    return band;
}

BandSettings sidechain(BandSettings band) { band.sidechain = true; return band; }
BandSettings autoTiming(BandSettings band) { band.autoTiming = true; return band; }

BandSettings freeTrigger(BandSettings band, float lowHz, float highHz)
{
    band.freeTrigger = true;
    band.triggerLow = lowHz;
    band.triggerHigh = highHz;
    return band;
}

BandSettings spectral(BandSettings band) { band.spectral = true; return band; }
namespace detail
{
// The rows, in list order, split over three source files by category.
void addRowsInit(std::vector<FactoryPreset>& rows);
void addRowsMixing(std::vector<FactoryPreset>& rows);
void addRowsGenres(std::vector<FactoryPreset>& rows);
} // namespace detail
} // namespace factory

const juce::StringArray& getPresetCategories()
{
    static const juce::StringArray categories {
        "Init", "Vocals", "Drums", "Bass", "Guitar", "Piano & Keys", "Synths", "Mix Bus", "Mastering",
        "Cleaning", "Creative", "TV & Film", "Rap", "Hip Hop", "Trap", "R&B", "Lo-fi", "Ambient",
        "Jazz", "Rock", "Pop", "EDM"
    };
    return categories;
}

const std::vector<FactoryPreset>& getFactoryPresets()
{
    // The language runs this initialiser once, even when two threads make the first call together,
    // and references into the table stay valid afterwards.
    static const std::vector<FactoryPreset> table = [] {
        std::vector<FactoryPreset> rows;
        // Reserving room avoids moving the rows while they are added. It is not a limit, so a
        // further row would still fit.
        rows.reserve(185);
        factory::detail::addRowsInit(rows);
        factory::detail::addRowsMixing(rows);
        factory::detail::addRowsGenres(rows);
        return rows;
    }();
    return table;
}
} // namespace dorven
