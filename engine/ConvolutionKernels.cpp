/*
 * Multiplies input spectra by filter spectra, partition by partition, and sums the complex
 * products into one output spectrum, or into two when two inputs share a filter. Spectra are
 * split: all real parts of a partition come first, then all imaginary parts. The two public
 * functions ask for the active SIMD level on each call, give the whole vectors of bins to a tiled
 * AVX-512 or AVX2 kernel and finish the last few bins with a scalar loop; below AVX2 a plain loop
 * does everything. No state is kept between calls, and the output arrays belong to the caller.
 */
#include "engine/ConvolutionKernels.h"

#include "engine/SimdLevel.h"
#include "engine/TargetAttributes.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
// The vector kernels exist for x86-64 with a compiler that defines __GNUC__, which includes Clang.
// In other builds both public functions reduce to the plain loops.
#define DORVEN_CONVOLUTION_SIMD 1
#include <immintrin.h>
#else
#define DORVEN_CONVOLUTION_SIMD 0
#endif

namespace dorven
{
namespace
{
// Bins [from, to) one at a time.
void plainRange(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, int from, int to,
                bool add) noexcept
{
    // Filter partitions lie back to back, each with bins real values and then bins imaginary ones.
    // With 129 bins the stride is 258, so partition 2 starts at 516 and its imaginary parts at
    // 645. The cast to size_t makes the later product with m a wide one, so a long filter does not
    // overflow int.
    const std::size_t stride = 2 * (std::size_t) job.bins;
    for (int b = from; b < to; ++b)
    {
        // Without add the old output is never read, so it may be uninitialised, and a job with no
        // partitions writes zeros.
        float re = add ? yRe[b] : 0.0f, im = add ? yIm[b] : 0.0f;
        for (int m = 0; m < job.partitions; ++m)
        {
            const float* xr = x[m];
            const float* hr = job.h + (std::size_t) m * stride;
            // The spectra in x have the same split layout as the filter, but each partition has
            // its own pointer, so they need not be contiguous.
            const float ar = xr[b], ai = xr[job.bins + b], br = hr[b], bi = hr[job.bins + b];
            // The complex product (ar + i ai)(br + i bi): for (1 + 2i)(3 + 4i) the real part gains
            // 3 - 8 = -5 and the imaginary part 4 + 6 = 10.
            re += ar * br - ai * bi;
            im += ar * bi + ai * br;
        }
        yRe[b] = re;
        yIm[b] = im;
    }
}

// Partition by partition over all bins (the loops the compiler vectorises for the baseline).
void plainAll(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, bool add) noexcept
{
    const int bins = job.bins;
    // The loops below can only add, so a fresh result has to start from zero.
    if (! add)
        for (int b = 0; b < bins; ++b)
            yRe[b] = yIm[b] = 0.0f;
    for (int m = 0; m < job.partitions; ++m)
    {
        // __restrict promises the compiler that what is written through yr and yi overlaps neither
        // the other output nor the spectra being read. A caller that passes overlapping arrays
        // breaks that promise and gets undefined behaviour.
        const float* __restrict xr = x[m];
        const float* __restrict xi = xr + bins;
        const float* __restrict hr = job.h + (std::size_t) m * 2 * (std::size_t) bins;
        const float* __restrict hi = hr + bins;
        float* __restrict yr = yRe;
        float* __restrict yi = yIm;
        for (int b = 0; b < bins; ++b)
        {
            yr[b] += xr[b] * hr[b] - xi[b] * hi[b];
            yi[b] += xr[b] * hi[b] + xi[b] * hr[b];
        }
    }
}
} // namespace

#if DORVEN_CONVOLUTION_SIMD
namespace
{
// Tiles of bins: within a tile every partition's part is read front to back (a stream the
// prefetcher follows) into accumulators that stay in the first-level cache. Full vectors only;
// the bins past the last multiple of the vector width are left to the caller.
constexpr int tileBins = 256;

// Needs a processor with the listed instruction sets and a vectorBins that is a multiple of 16;
// the k loops would otherwise write past it. The spectra come from the parameter x, while job
// supplies the filter and the sizes. Loads and stores are the unaligned kind, so the arrays need
// no special alignment. Fused multiply-adds round once per step, so the last bits can differ from
// the scalar loops.
DORVEN_TARGET("avx512f,avx2,fma")
void accumulate512(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, bool add,
                   int vectorBins) noexcept
{
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    for (int from = 0; from < vectorBins; from += tileBins)
    {
        // The last tile may be short: 300 bins give a vectorBins of 288, hence tiles 0 to 256 and
        // 256 to 288. As tileBins is itself a multiple of 16, each tile starts and ends on a
        // vector boundary.
        const int to = std::min(from + tileBins, vectorBins);
        // Clearing tile by tile touches the 2 KiB of accumulators just before they are used,
        // instead of sweeping the whole output first.
        if (! add)
            for (int k = from; k < to; k += 16)
            {
                _mm512_storeu_ps(yRe + k, _mm512_setzero_ps());
                _mm512_storeu_ps(yIm + k, _mm512_setzero_ps());
            }
        // Two partitions per pass: the accumulators go through memory half as often; each
        // bin still adds the partitions in order.
        int m = 0;
        // Five partitions run as the pairs 0, 1 and 2, 3; partition 4 is left for the loop after
        // this one.
        for (; m + 2 <= job.partitions; m += 2)
        {
            const float* xr = x[m];
            const float* xs = x[m + 1];
            const float* hr = job.h + (std::size_t) m * stride;
            const float* hs = hr + stride;
            for (int k = from; k < to; k += 16)
            {
                // The names pair up as a times b for partition m and c times d for partition m +
                // 1; r and i mark real and imaginary parts, the latter bins floats further on.
                const __m512 ar = _mm512_loadu_ps(xr + k), ai = _mm512_loadu_ps(xr + bins + k);
                const __m512 br = _mm512_loadu_ps(hr + k), bi = _mm512_loadu_ps(hr + bins + k);
                const __m512 cr = _mm512_loadu_ps(xs + k), ci = _mm512_loadu_ps(xs + bins + k);
                const __m512 dr = _mm512_loadu_ps(hs + k), di = _mm512_loadu_ps(hs + bins + k);
                // fmadd(p, q, s) is p q + s and fnmadd(p, q, s) is s - p q, so this is the stored
                // sum plus ar br, minus ai bi.
                const __m512 re = _mm512_fnmadd_ps(ai, bi, _mm512_fmadd_ps(ar, br, _mm512_loadu_ps(yRe + k)));
                const __m512 im = _mm512_fmadd_ps(ai, br, _mm512_fmadd_ps(ar, bi, _mm512_loadu_ps(yIm + k)));
                // The second product is added to the first one's result while that is still in a
                // register; this is what saves a store and a load per pair.
                _mm512_storeu_ps(yRe + k, _mm512_fnmadd_ps(ci, di, _mm512_fmadd_ps(cr, dr, re)));
                _mm512_storeu_ps(yIm + k, _mm512_fmadd_ps(ci, dr, _mm512_fmadd_ps(cr, di, im)));
            }
        }
        // Runs at most once, for the last partition of an odd count, and continues from the sums
        // the pairs left in memory.
        for (; m < job.partitions; ++m)
        {
            const float* xr = x[m];
            const float* hr = job.h + (std::size_t) m * stride;
            for (int k = from; k < to; k += 16)
            {
                const __m512 ar = _mm512_loadu_ps(xr + k), ai = _mm512_loadu_ps(xr + bins + k);
                const __m512 br = _mm512_loadu_ps(hr + k), bi = _mm512_loadu_ps(hr + bins + k);
                const __m512 re = _mm512_loadu_ps(yRe + k), im = _mm512_loadu_ps(yIm + k);
                _mm512_storeu_ps(yRe + k, _mm512_fnmadd_ps(ai, bi, _mm512_fmadd_ps(ar, br, re)));
                _mm512_storeu_ps(yIm + k, _mm512_fmadd_ps(ai, br, _mm512_fmadd_ps(ar, bi, im)));
            }
        }
    }
}

// Filters two inputs with one filter in a single walk: job.x holds the spectra of the first, x1
// those of the second, and both need job.partitions entries. Unlike accumulate512 there is no add
// option, so earlier output is overwritten. The four output arrays must be distinct, since each
// pass stores to the first pair before it loads the second. vectorBins must again be a multiple of
// 16.
DORVEN_TARGET("avx512f,avx2,fma")
void accumulateTwo512(const MultiplyAccumulate& job, const float* const* x1, float* y0Re, float* y0Im, float* y1Re,
                      float* y1Im, int vectorBins) noexcept
{
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    for (int from = 0; from < vectorBins; from += tileBins)
    {
        const int to = std::min(from + tileBins, vectorBins);
        // Four accumulator arrays of 256 floats make 4 KiB per full tile, twice that of the
        // single-input kernel.
        for (int k = from; k < to; k += 16)
        {
            _mm512_storeu_ps(y0Re + k, _mm512_setzero_ps());
            _mm512_storeu_ps(y0Im + k, _mm512_setzero_ps());
            _mm512_storeu_ps(y1Re + k, _mm512_setzero_ps());
            _mm512_storeu_ps(y1Im + k, _mm512_setzero_ps());
        }
        // Two partitions per pass, as above.
        int m = 0;
        for (; m + 2 <= job.partitions; m += 2)
        {
            const float* hr = job.h + (std::size_t) m * stride;
            const float* hs = hr + stride;
            // p is partition m and q is partition m + 1; the digit tells the first input from the
            // second.
            const float* p0 = job.x[m];
            const float* p1 = x1[m];
            const float* q0 = job.x[m + 1];
            const float* q1 = x1[m + 1];
            for (int k = from; k < to; k += 16)
            {
                // These four filter vectors serve both inputs, so the filter is read once where
                // two separate calls would read it twice.
                const __m512 br = _mm512_loadu_ps(hr + k), bi = _mm512_loadu_ps(hr + bins + k);
                const __m512 dr = _mm512_loadu_ps(hs + k), di = _mm512_loadu_ps(hs + bins + k);
                const __m512 a0r = _mm512_loadu_ps(p0 + k), a0i = _mm512_loadu_ps(p0 + bins + k);
                const __m512 c0r = _mm512_loadu_ps(q0 + k), c0i = _mm512_loadu_ps(q0 + bins + k);
                // Same order of operations as in accumulate512: partition m first, then m + 1 on
                // top. Keeping the order matters, as floating-point sums depend on it.
                const __m512 re0 = _mm512_fnmadd_ps(a0i, bi, _mm512_fmadd_ps(a0r, br, _mm512_loadu_ps(y0Re + k)));
                const __m512 im0 = _mm512_fmadd_ps(a0i, br, _mm512_fmadd_ps(a0r, bi, _mm512_loadu_ps(y0Im + k)));
                _mm512_storeu_ps(y0Re + k, _mm512_fnmadd_ps(c0i, di, _mm512_fmadd_ps(c0r, dr, re0)));
                _mm512_storeu_ps(y0Im + k, _mm512_fmadd_ps(c0i, dr, _mm512_fmadd_ps(c0r, di, im0)));
                const __m512 a1r = _mm512_loadu_ps(p1 + k), a1i = _mm512_loadu_ps(p1 + bins + k);
                const __m512 c1r = _mm512_loadu_ps(q1 + k), c1i = _mm512_loadu_ps(q1 + bins + k);
                const __m512 re1 = _mm512_fnmadd_ps(a1i, bi, _mm512_fmadd_ps(a1r, br, _mm512_loadu_ps(y1Re + k)));
                const __m512 im1 = _mm512_fmadd_ps(a1i, br, _mm512_fmadd_ps(a1r, bi, _mm512_loadu_ps(y1Im + k)));
                _mm512_storeu_ps(y1Re + k, _mm512_fnmadd_ps(c1i, di, _mm512_fmadd_ps(c1r, dr, re1)));
                _mm512_storeu_ps(y1Im + k, _mm512_fmadd_ps(c1i, dr, _mm512_fmadd_ps(c1r, di, im1)));
            }
        }
        // The last partition of an odd count, again with one filter load for both inputs.
        for (; m < job.partitions; ++m)
        {
            const float* p0 = job.x[m];
            const float* p1 = x1[m];
            const float* hr = job.h + (std::size_t) m * stride;
            for (int k = from; k < to; k += 16)
            {
                const __m512 br = _mm512_loadu_ps(hr + k), bi = _mm512_loadu_ps(hr + bins + k);
                const __m512 a0r = _mm512_loadu_ps(p0 + k), a0i = _mm512_loadu_ps(p0 + bins + k);
                const __m512 a1r = _mm512_loadu_ps(p1 + k), a1i = _mm512_loadu_ps(p1 + bins + k);
                const __m512 re0 = _mm512_loadu_ps(y0Re + k), im0 = _mm512_loadu_ps(y0Im + k);
                const __m512 re1 = _mm512_loadu_ps(y1Re + k), im1 = _mm512_loadu_ps(y1Im + k);
                _mm512_storeu_ps(y0Re + k, _mm512_fnmadd_ps(a0i, bi, _mm512_fmadd_ps(a0r, br, re0)));
                _mm512_storeu_ps(y0Im + k, _mm512_fmadd_ps(a0i, br, _mm512_fmadd_ps(a0r, bi, im0)));
                _mm512_storeu_ps(y1Re + k, _mm512_fnmadd_ps(a1i, bi, _mm512_fmadd_ps(a1r, br, re1)));
                _mm512_storeu_ps(y1Im + k, _mm512_fmadd_ps(a1i, br, _mm512_fmadd_ps(a1r, bi, im1)));
            }
        }
    }
}
// The same tiles with vectors of eight floats.
DORVEN_TARGET("avx2,fma")
void accumulate256(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, bool add,
                   int vectorBins) noexcept
{
    // From here the code mirrors accumulate512 with a step of 8, so a change to the arithmetic or
    // the layout in one belongs in the other too. vectorBins must be a multiple of 8.
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    for (int from = 0; from < vectorBins; from += tileBins)
    {
        // With 300 bins vectorBins is 296 here, so the second tile covers 40 bins, or five
        // vectors, and the caller handles the last four bins.
        const int to = std::min(from + tileBins, vectorBins);
        if (! add)
            for (int k = from; k < to; k += 8)
            {
                _mm256_storeu_ps(yRe + k, _mm256_setzero_ps());
                _mm256_storeu_ps(yIm + k, _mm256_setzero_ps());
            }
        // Two partitions per pass: the accumulators go through memory half as often; each
        // bin still adds the partitions in order.
        int m = 0;
        // With a single partition the condition fails at once and the loop after this one does all
        // the work.
        for (; m + 2 <= job.partitions; m += 2)
        {
            const float* xr = x[m];
            const float* xs = x[m + 1];
            const float* hr = job.h + (std::size_t) m * stride;
            const float* hs = hr + stride;
            for (int k = from; k < to; k += 8)
            {
                const __m256 ar = _mm256_loadu_ps(xr + k), ai = _mm256_loadu_ps(xr + bins + k);
                const __m256 br = _mm256_loadu_ps(hr + k), bi = _mm256_loadu_ps(hr + bins + k);
                const __m256 cr = _mm256_loadu_ps(xs + k), ci = _mm256_loadu_ps(xs + bins + k);
                const __m256 dr = _mm256_loadu_ps(hs + k), di = _mm256_loadu_ps(hs + bins + k);
                // Real part of the first product on top of the stored sum; the result stays in a
                // register until the second product has been added.
                const __m256 re = _mm256_fnmadd_ps(ai, bi, _mm256_fmadd_ps(ar, br, _mm256_loadu_ps(yRe + k)));
                const __m256 im = _mm256_fmadd_ps(ai, br, _mm256_fmadd_ps(ar, bi, _mm256_loadu_ps(yIm + k)));
                _mm256_storeu_ps(yRe + k, _mm256_fnmadd_ps(ci, di, _mm256_fmadd_ps(cr, dr, re)));
                _mm256_storeu_ps(yIm + k, _mm256_fmadd_ps(ci, dr, _mm256_fmadd_ps(cr, di, im)));
            }
        }
        for (; m < job.partitions; ++m)
        {
            const float* xr = x[m];
            const float* hr = job.h + (std::size_t) m * stride;
            for (int k = from; k < to; k += 8)
            {
                const __m256 ar = _mm256_loadu_ps(xr + k), ai = _mm256_loadu_ps(xr + bins + k);
                const __m256 br = _mm256_loadu_ps(hr + k), bi = _mm256_loadu_ps(hr + bins + k);
                const __m256 re = _mm256_loadu_ps(yRe + k), im = _mm256_loadu_ps(yIm + k);
                _mm256_storeu_ps(yRe + k, _mm256_fnmadd_ps(ai, bi, _mm256_fmadd_ps(ar, br, re)));
                _mm256_storeu_ps(yIm + k, _mm256_fmadd_ps(ai, br, _mm256_fmadd_ps(ar, bi, im)));
            }
        }
    }
}

// The AVX2 counterpart of accumulateTwo512: same arguments, same overwriting of all four outputs,
// same need for distinct arrays, with vectorBins a multiple of 8.
DORVEN_TARGET("avx2,fma")
void accumulateTwo256(const MultiplyAccumulate& job, const float* const* x1, float* y0Re, float* y0Im, float* y1Re,
                      float* y1Im, int vectorBins) noexcept
{
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    for (int from = 0; from < vectorBins; from += tileBins)
    {
        const int to = std::min(from + tileBins, vectorBins);
        // The zeros are needed even for a single partition, because both loops below add to what
        // is in memory.
        for (int k = from; k < to; k += 8)
        {
            _mm256_storeu_ps(y0Re + k, _mm256_setzero_ps());
            _mm256_storeu_ps(y0Im + k, _mm256_setzero_ps());
            _mm256_storeu_ps(y1Re + k, _mm256_setzero_ps());
            _mm256_storeu_ps(y1Im + k, _mm256_setzero_ps());
        }
        // Two partitions per pass, as above.
        int m = 0;
        for (; m + 2 <= job.partitions; m += 2)
        {
            const float* hr = job.h + (std::size_t) m * stride;
            const float* hs = hr + stride;
            const float* p0 = job.x[m];
            const float* p1 = x1[m];
            const float* q0 = job.x[m + 1];
            const float* q1 = x1[m + 1];
            for (int k = from; k < to; k += 8)
            {
                const __m256 br = _mm256_loadu_ps(hr + k), bi = _mm256_loadu_ps(hr + bins + k);
                const __m256 dr = _mm256_loadu_ps(hs + k), di = _mm256_loadu_ps(hs + bins + k);
                const __m256 a0r = _mm256_loadu_ps(p0 + k), a0i = _mm256_loadu_ps(p0 + bins + k);
                const __m256 c0r = _mm256_loadu_ps(q0 + k), c0i = _mm256_loadu_ps(q0 + bins + k);
                const __m256 re0 = _mm256_fnmadd_ps(a0i, bi, _mm256_fmadd_ps(a0r, br, _mm256_loadu_ps(y0Re + k)));
                const __m256 im0 = _mm256_fmadd_ps(a0i, br, _mm256_fmadd_ps(a0r, bi, _mm256_loadu_ps(y0Im + k)));
                _mm256_storeu_ps(y0Re + k, _mm256_fnmadd_ps(c0i, di, _mm256_fmadd_ps(c0r, dr, re0)));
                _mm256_storeu_ps(y0Im + k, _mm256_fmadd_ps(c0i, dr, _mm256_fmadd_ps(c0r, di, im0)));
                // The second input is loaded after the first one's sums are stored, so the values
                // alive at once are the four filter vectors plus one input's spectra and sums.
                // That fits in the sixteen vector registers of AVX2.
                const __m256 a1r = _mm256_loadu_ps(p1 + k), a1i = _mm256_loadu_ps(p1 + bins + k);
                const __m256 c1r = _mm256_loadu_ps(q1 + k), c1i = _mm256_loadu_ps(q1 + bins + k);
                const __m256 re1 = _mm256_fnmadd_ps(a1i, bi, _mm256_fmadd_ps(a1r, br, _mm256_loadu_ps(y1Re + k)));
                const __m256 im1 = _mm256_fmadd_ps(a1i, br, _mm256_fmadd_ps(a1r, bi, _mm256_loadu_ps(y1Im + k)));
                _mm256_storeu_ps(y1Re + k, _mm256_fnmadd_ps(c1i, di, _mm256_fmadd_ps(c1r, dr, re1)));
                _mm256_storeu_ps(y1Im + k, _mm256_fmadd_ps(c1i, dr, _mm256_fmadd_ps(c1r, di, im1)));
            }
        }
        // Picks up at m = partitions - 1 when the count is odd and is skipped when it is even.
        for (; m < job.partitions; ++m)
        {
            const float* p0 = job.x[m];
            const float* p1 = x1[m];
            const float* hr = job.h + (std::size_t) m * stride;
            for (int k = from; k < to; k += 8)
            {
                const __m256 br = _mm256_loadu_ps(hr + k), bi = _mm256_loadu_ps(hr + bins + k);
                const __m256 a0r = _mm256_loadu_ps(p0 + k), a0i = _mm256_loadu_ps(p0 + bins + k);
                const __m256 a1r = _mm256_loadu_ps(p1 + k), a1i = _mm256_loadu_ps(p1 + bins + k);
                const __m256 re0 = _mm256_loadu_ps(y0Re + k), im0 = _mm256_loadu_ps(y0Im + k);
                const __m256 re1 = _mm256_loadu_ps(y1Re + k), im1 = _mm256_loadu_ps(y1Im + k);
                _mm256_storeu_ps(y0Re + k, _mm256_fnmadd_ps(a0i, bi, _mm256_fmadd_ps(a0r, br, re0)));
                _mm256_storeu_ps(y0Im + k, _mm256_fmadd_ps(a0i, br, _mm256_fmadd_ps(a0r, bi, im0)));
                _mm256_storeu_ps(y1Re + k, _mm256_fnmadd_ps(a1i, bi, _mm256_fmadd_ps(a1r, br, re1)));
                _mm256_storeu_ps(y1Im + k, _mm256_fmadd_ps(a1i, br, _mm256_fmadd_ps(a1r, bi, im1)));
            }
        }
    }
}
} // namespace
#endif

// With add the products go on top of what yRe and yIm hold; without it they replace it. Each path
// honours the flag for every bin, the scalar tail included.
void multiplyAccumulate(const MultiplyAccumulate& job, float* yRe, float* yIm, bool add) noexcept
{
#if DORVEN_CONVOLUTION_SIMD
    const simd::Level level = simd::activeLevel();
    // The comparison relies on the levels being declared in ascending order.
    if (level >= simd::Level::avx2)
    {
        const int width = level == simd::Level::avx512 ? 16 : 8;
        // Rounds down to whole vectors: 129 bins give 128 at either width and leave one bin. With
        // fewer bins than the width this is 0, the vector kernel does nothing and the scalar loop
        // takes them all.
        const int vectorBins = job.bins - job.bins % width;
        if (width == 16)
            accumulate512(job, job.x, yRe, yIm, add, vectorBins);
        else
            accumulate256(job, job.x, yRe, yIm, add, vectorBins);
        // The ranges meet at vectorBins without overlap; an overlap would add products twice when
        // add is set. If the bins divide evenly the range is empty.
        plainRange(job, job.x, yRe, yIm, vectorBins, job.bins, add);
        return;
    }
#endif
    // Reached below the AVX2 level, or in builds without the vector kernels.
    plainAll(job, job.x, yRe, yIm, add);
}

// secondX replaces first.x for the second output; the filter, the bins and the partition count all
// come from first, so both inputs must have the same shape. The results are the plain sums, with
// nothing carried over from earlier contents.
void multiplyAccumulateTwo(const MultiplyAccumulate& first, const float* const* secondX, float* y0Re, float* y0Im,
                           float* y1Re, float* y1Im) noexcept
{
#if DORVEN_CONVOLUTION_SIMD
    const simd::Level level = simd::activeLevel();
    if (level >= simd::Level::avx2)
    {
        const int width = level == simd::Level::avx512 ? 16 : 8;
        const int vectorBins = first.bins - first.bins % width;
        if (width == 16)
            accumulateTwo512(first, secondX, y0Re, y0Im, y1Re, y1Im, vectorBins);
        else
            accumulateTwo256(first, secondX, y0Re, y0Im, y1Re, y1Im, vectorBins);
        // The tail is done once per input, with add false to match the vector kernels, which start
        // from zero as well.
        plainRange(first, first.x, y0Re, y0Im, vectorBins, first.bins, false);
        plainRange(first, secondX, y1Re, y1Im, vectorBins, first.bins, false);
        return;
    }
#endif
    // Here the filter is read twice, once per input; sharing the loads is a gain of the vector
    // kernels alone.
    plainAll(first, first.x, y0Re, y0Im, false);
    plainAll(first, secondX, y1Re, y1Im, false);
}
} // namespace dorven
