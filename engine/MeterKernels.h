#pragma once

#include "engine/Biquad.h"

namespace dorven
{
// Inner loops of the meters that run on every block: level accumulators, taps and the loudness
// meter's K-weighting. Audio thread; none of them allocates. On x86-64 they use SSE2, and FMA and
// AVX2 at the AVX2 and AVX-512 levels (engine/SimdLevel.h; the recursions gain nothing from wider vectors).

// Largest |x| (0 for an empty block) and the sum of x^2 accumulated in double precision.
void peakAndSumOfSquares(const float* x, int numSamples, float& peak, double& sumOfSquares) noexcept;

// out[i] = (a[i] + b[i]) x scale, summed and scaled as floats; out may be a or b.
void meanOfTwo(const float* a, const float* b, float* out, int numSamples, float scale) noexcept;

// Two sections in series (first, then second) over two channels, in double precision, returning
// the sum over both channels of the squared outputs. Each channel's state is { first s1, first s2,
// second s1, second s2 } of transposed direct form II. The recursion is arranged so that a section's output is not on its
// feedback path (s1' = -a1 s1 + (b1 - a1 b0) x + s2, s2' = -a2 s1 + (b2 - a2 b0) x), which lets
// the samples follow each other at one multiply-add each.
double weightedSumOfSquares(const Biquad& first, const Biquad& second, const float* left,
                            const float* right, double* leftState, double* rightState, int numSamples) noexcept;
} // namespace dorven
