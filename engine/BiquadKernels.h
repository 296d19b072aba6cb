#pragma once

#include "engine/Biquad.h"

namespace dorven
{
// One biquad section of a fused chain: its coefficients and its stereo state laid out as
// s1 left, s1 right, s2 left, s2 right (transposed direct form II).
struct StereoSection
{
    const Biquad* coefficients; // left uninitialised: the engine fills arrays of these per sub-block
    double* state;
};

// Runs count sections in order over numFrames interleaved stereo frames in place
// (x[2j] left, x[2j + 1] right). At the AVX2 and AVX-512 levels (engine/SimdLevel.h) the sections
// run as a wavefront, up to eight at a time (24 with AVX-512), each section one sample behind the
// one before it, so the recursions of neighbouring sections overlap; otherwise section by section.
// Audio thread; never allocates.
void runStereoSections(const StereoSection* sections, int count, double* interleaved, int numFrames) noexcept;
} // namespace dorven
