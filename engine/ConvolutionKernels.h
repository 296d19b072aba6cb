#pragma once

namespace dorven
{
// The phase stage's frequency-domain multiply-accumulate: for every bin b,
// Y[b] (+)= sum over partitions m of X_m[b] x H_m[b] in complex arithmetic. Spectra are split:
// bins real parts followed by bins imaginary parts. X_m starts at x[m]; H_m at h + m x 2 x bins.
// Tiles of bins are read partition by partition as streams into accumulators in the first-level
// cache. Audio thread; AVX2 or AVX-512 at those levels (engine/SimdLevel.h).
struct MultiplyAccumulate
{
    const float* const* x = nullptr; // partitions pointers, one per partition (delay-line slots)
    const float* h = nullptr;        // partitions x 2 x bins
    int partitions = 0;
    int bins = 0;
};

// Y = (add ? Y : 0) + the sum.
void multiplyAccumulate(const MultiplyAccumulate& job, float* yRe, float* yIm, bool add) noexcept;

// Two signals through the same partitions of h at once (each partition of h read once):
// Y0 = sum of X0_m H_m, Y1 = sum of X1_m H_m.
void multiplyAccumulateTwo(const MultiplyAccumulate& first, const float* const* secondX, float* y0Re,
                           float* y0Im, float* y1Re, float* y1Im) noexcept;
} // namespace dorven
