#pragma once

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

// Counts every global operator new on the calling thread while a scope is active.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    // Allocations counted on this thread since construction.
    std::size_t count() const;

private:
    std::size_t start;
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
} // namespace dorven::test
