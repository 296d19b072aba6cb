#include "engine/ConvolutionKernels.h"

#include "engine/TargetAttributes.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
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
    const std::size_t stride = 2 * (std::size_t) job.bins;
    for (int b = from; b < to; ++b)
    {
        float re = add ? yRe[b] : 0.0f, im = add ? yIm[b] : 0.0f;
        for (int m = 0; m < job.partitions; ++m)
        {
            const float* xr = x[m];
            const float* hr = job.h + (std::size_t) m * stride;
            const float ar = xr[b], ai = xr[job.bins + b], br = hr[b], bi = hr[job.bins + b];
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
    if (! add)
        for (int b = 0; b < bins; ++b)
            yRe[b] = yIm[b] = 0.0f;
    for (int m = 0; m < job.partitions; ++m)
    {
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
// Blocks of 16 x V bins in registers over all partitions.
template <int V>
DORVEN_TARGET("avx512f,avx2,fma")
void blocks512(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, int from, bool add) noexcept
{
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    __m512 re[V], im[V];
    for (int v = 0; v < V; ++v)
    {
        re[v] = add ? _mm512_loadu_ps(yRe + from + 16 * v) : _mm512_setzero_ps();
        im[v] = add ? _mm512_loadu_ps(yIm + from + 16 * v) : _mm512_setzero_ps();
    }
    for (int m = 0; m < job.partitions; ++m)
    {
        const float* xr = x[m] + from;
        const float* xi = xr + bins;
        const float* hr = job.h + (std::size_t) m * stride + from;
        const float* hi = hr + bins;
        for (int v = 0; v < V; ++v)
        {
            const __m512 ar = _mm512_loadu_ps(xr + 16 * v), ai = _mm512_loadu_ps(xi + 16 * v);
            const __m512 br = _mm512_loadu_ps(hr + 16 * v), bi = _mm512_loadu_ps(hi + 16 * v);
            re[v] = _mm512_fnmadd_ps(ai, bi, _mm512_fmadd_ps(ar, br, re[v]));
            im[v] = _mm512_fmadd_ps(ai, br, _mm512_fmadd_ps(ar, bi, im[v]));
        }
    }
    for (int v = 0; v < V; ++v)
    {
        _mm512_storeu_ps(yRe + from + 16 * v, re[v]);
        _mm512_storeu_ps(yIm + from + 16 * v, im[v]);
    }
}

DORVEN_TARGET("avx512f,avx2,fma")
void accumulate512(const MultiplyAccumulate& job, const float* const* x, float* yRe, float* yIm, bool add) noexcept
{
    int b = 0;
    for (; b + 64 <= job.bins; b += 64)
        blocks512<4>(job, x, yRe, yIm, b, add);
    for (; b + 16 <= job.bins; b += 16)
        blocks512<1>(job, x, yRe, yIm, b, add);
    plainRange(job, x, yRe, yIm, b, job.bins, add);
}

template <int V>
DORVEN_TARGET("avx512f,avx2,fma")
void blocksTwo512(const MultiplyAccumulate& job, const float* const* x1, float* y0Re, float* y0Im, float* y1Re,
                  float* y1Im, int from) noexcept
{
    const int bins = job.bins;
    const std::size_t stride = 2 * (std::size_t) bins;
    __m512 re0[V], im0[V], re1[V], im1[V];
    for (int v = 0; v < V; ++v)
        re0[v] = im0[v] = re1[v] = im1[v] = _mm512_setzero_ps();
    for (int m = 0; m < job.partitions; ++m)
    {
        const float* ar0 = job.x[m] + from;
        const float* ar1 = x1[m] + from;
        const float* hr = job.h + (std::size_t) m * stride + from;
        for (int v = 0; v < V; ++v)
        {
            const __m512 br = _mm512_loadu_ps(hr + 16 * v), bi = _mm512_loadu_ps(hr + bins + 16 * v);
            const __m512 a0r = _mm512_loadu_ps(ar0 + 16 * v), a0i = _mm512_loadu_ps(ar0 + bins + 16 * v);
            const __m512 a1r = _mm512_loadu_ps(ar1 + 16 * v), a1i = _mm512_loadu_ps(ar1 + bins + 16 * v);
            re0[v] = _mm512_fnmadd_ps(a0i, bi, _mm512_fmadd_ps(a0r, br, re0[v]));
            im0[v] = _mm512_fmadd_ps(a0i, br, _mm512_fmadd_ps(a0r, bi, im0[v]));
            re1[v] = _mm512_fnmadd_ps(a1i, bi, _mm512_fmadd_ps(a1r, br, re1[v]));
            im1[v] = _mm512_fmadd_ps(a1i, br, _mm512_fmadd_ps(a1r, bi, im1[v]));
        }
    }
    for (int v = 0; v < V; ++v)
    {
        _mm512_storeu_ps(y0Re + from + 16 * v, re0[v]);
        _mm512_storeu_ps(y0Im + from + 16 * v, im0[v]);
        _mm512_storeu_ps(y1Re + from + 16 * v, re1[v]);
        _mm512_storeu_ps(y1Im + from + 16 * v, im1[v]);
    }
}

DORVEN_TARGET("avx512f,avx2,fma")
void accumulateTwo512(const MultiplyAccumulate& job, const float* const* x1, float* y0Re, float* y0Im, float* y1Re,
                      float* y1Im) noexcept
{
    int b = 0;
    for (; b + 32 <= job.bins; b += 32)
        blocksTwo512<2>(job, x1, y0Re, y0Im, y1Re, y1Im, b);
    for (; b + 16 <= job.bins; b += 16)
        blocksTwo512<1>(job, x1, y0Re, y0Im, y1Re, y1Im, b);
    plainRange(job, job.x, y0Re, y0Im, b, job.bins, false);
    plainRange(job, x1, y1Re, y1Im, b, job.bins, false);
}
} // namespace

namespace
{
bool hasAvx512() noexcept
{
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
    return supported;
}
} // namespace
#endif

void multiplyAccumulate(const MultiplyAccumulate& job, float* yRe, float* yIm, bool add) noexcept
{
#if DORVEN_CONVOLUTION_SIMD
    if (hasAvx512())
    {
        accumulate512(job, job.x, yRe, yIm, add);
        return;
    }
#endif
    plainAll(job, job.x, yRe, yIm, add);
}

void multiplyAccumulateTwo(const MultiplyAccumulate& first, const float* const* secondX, float* y0Re, float* y0Im,
                           float* y1Re, float* y1Im) noexcept
{
#if DORVEN_CONVOLUTION_SIMD
    if (hasAvx512())
    {
        accumulateTwo512(first, secondX, y0Re, y0Im, y1Re, y1Im);
        return;
    }
#endif
    plainAll(first, first.x, y0Re, y0Im, false);
    plainAll(first, secondX, y1Re, y1Im, false);
}
} // namespace dorven
