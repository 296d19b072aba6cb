#pragma once

#include "engine/Biquad.h"

namespace dorven
{
// One biquad section of a fused chain: its coefficients and its stereo state laid out as
// s1 left, s1 right, s2 left, s2 right (transposed direct form II). A gliding section has a set of
// coefficients per sub-block of sectionSubBlock samples, stride Biquads apart; the two channels
// may run on coefficients of their own (two mono chains side by side: mid and side bands).
struct StereoSection
{
    const Biquad* coefficients; // left uninitialised: the engine fills arrays of these per sub-block
    double* state;
    int stride;          // 0: the same coefficients for every sub-block
    const Biquad* right; // the right channel's coefficients, or null for the left channel's
};

// Samples per coefficient set of a gliding section: the engine's sub-block, from the first frame.
inline constexpr int sectionSubBlock = 32;

// Runs count sections in order over numFrames interleaved stereo frames in place
// (x[2j] left, x[2j + 1] right). At the AVX2 and AVX-512 levels (engine/SimdLevel.h) the sections
// run as a wavefront, up to eight at a time (24 with AVX-512), each section one sample behind the
// one before it, so the recursions of neighbouring sections overlap; otherwise section by section.
// Gliding sections change coefficients at each sub-block: the AVX-512 wavefront takes them in
// passing, the AVX2 one runs a pass per sub-block. Audio thread; never allocates.
void runStereoSections(const StereoSection* sections, int count, double* interleaved, int numFrames) noexcept;
} // namespace dorven
