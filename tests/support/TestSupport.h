#pragma once

#include "engine/BandSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace dorven::test
{
// Points HOME (and XDG_DOCUMENTS_DIR) at a fresh temporary folder for the whole test run.
void useTemporaryHome();
void removeTemporaryHome();

// The temporary home folder of this run.
juce::File temporaryHome();

// The folder holding the program's sources (DORVEN_SOURCE_DIR, else found above the test
// executable); an invalid file when neither has them.
juce::File sourceRoot();

// Every .h and .cpp file of the program's own folders (engine, state, editor, graph, panels,
// standalone) under the source root.
juce::Array<juce::File> programSources();

// Counts, on the calling thread, every global operator new and every operator delete of a
// pointer that is not null (plain, array, sized, aligned and nothrow forms) since construction:
// code that runs on the audio thread must leave count() at 0.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t allocations() const;
    std::size_t frees() const;
    // Allocations and frees together.
    std::size_t count() const;
    // Bytes asked for by those allocations (what malloc gives directly, as JUCE's HeapBlock and
    // MemoryBlock take it, is not counted).
    std::size_t bytes() const;

private:
    std::size_t startAllocations, startFrees, startBytes;
};

// Runs fn with a deterministic white-noise source in [-1, 1].
struct NoiseSource
{
    explicit NoiseSource(std::uint32_t seed = 12345) : state(seed) {}
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
    std::uint32_t state;
};

// A used band of this shape; whatever the caller leaves out keeps the band record's default.
inline BandSettings usedBand(int type, float freq = BandSettings {}.freq, float gain = BandSettings {}.gain,
                             float q = BandSettings {}.q, int slope = BandSettings {}.slope,
                             int placement = BandSettings {}.placement)
{
    BandSettings b;
    b.used = true;
    b.type = type;
    b.freq = freq;
    b.gain = gain;
    b.q = q;
    b.slope = slope;
    b.placement = placement;
    return b;
}
} // namespace dorven::test
