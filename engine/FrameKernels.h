#pragma once

namespace dorven
{
// Conversions between two float channels and interleaved double frames { l0, r0, l1, r1, ... }
// around the whole-chunk filter chain. Audio thread; exact (the same values at every level of
// engine/SimdLevel.h: AVX-512, AVX2 or portable).

// frames[2 i] = l[i] x gain, frames[2 i + 1] = r[i] x gain, in double precision.
void interleaveFrames(const float* l, const float* r, double gain, double* frames, int numFrames) noexcept;

// l[i] = frames[2 i], r[i] = frames[2 i + 1], rounded to float.
void deinterleaveFrames(const double* frames, float* l, float* r, int numFrames) noexcept;
} // namespace dorven
