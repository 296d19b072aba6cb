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
// (x[2j] left, x[2j + 1] right). With AVX2 and FMA the sections run as a wavefront, up to eight
// at a time (24 with AVX-512), each section one sample behind the one before it, so the recursions of neighbouring
// sections overlap; otherwise section by section. Audio thread; never allocates.
void runStereoSections(const StereoSection* sections, int count, double* interleaved, int numFrames) noexcept;

// True when the wavefront kernel is used on this processor (AVX2 and FMA).
bool stereoSectionsVectorised() noexcept;
// True when its wide form is used (AVX-512: four sections per vector, up to 24 in one pass).
bool stereoSections512() noexcept;
} // namespace dorven
