#include "engine/FrameKernels.h"

#include "engine/SimdLevel.h"
#include "engine/TargetAttributes.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define DORVEN_FRAME_SIMD 1
#include <immintrin.h>
#else
#define DORVEN_FRAME_SIMD 0
#endif

namespace dorven
{
namespace
{
void interleavePlain(const float* l, const float* r, double gain, double* frames, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        frames[2 * i] = (double) l[i] * gain;
        frames[2 * i + 1] = (double) r[i] * gain;
    }
}

void deinterleavePlain(const double* frames, float* l, float* r, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        l[i] = (float) frames[2 * i];
        r[i] = (float) frames[2 * i + 1];
    }
}

#if DORVEN_FRAME_SIMD
DORVEN_TARGET("avx2,fma")
void interleaveAvx2(const float* l, const float* r, double gain, double* frames, int n) noexcept
{
    const __m256d g = _mm256_set1_pd(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(l + i)), g);
        const __m256d y = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(r + i)), g);
        const __m256d lo = _mm256_unpacklo_pd(x, y); // l0 r0 l2 r2
        const __m256d hi = _mm256_unpackhi_pd(x, y); // l1 r1 l3 r3
        _mm256_storeu_pd(frames + 2 * i, _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(frames + 2 * i + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
    interleavePlain(l + i, r + i, gain, frames + 2 * i, n - i);
}

DORVEN_TARGET("avx2,fma")
void deinterleaveAvx2(const double* frames, float* l, float* r, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm256_cvtpd_ps(_mm256_loadu_pd(frames + 2 * i));     // l0 r0 l1 r1
        const __m128 b = _mm256_cvtpd_ps(_mm256_loadu_pd(frames + 2 * i + 4)); // l2 r2 l3 r3
        _mm_storeu_ps(l + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(r + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    deinterleavePlain(frames + 2 * i, l + i, r + i, n - i);
}

DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void interleaveAvx512(const float* l, const float* r, double gain, double* frames, int n) noexcept
{
    const __m512d g = _mm512_set1_pd(gain);
    const __m512i first = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
    const __m512i second = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m512d x = _mm512_mul_pd(_mm512_cvtps_pd(_mm256_loadu_ps(l + i)), g);
        const __m512d y = _mm512_mul_pd(_mm512_cvtps_pd(_mm256_loadu_ps(r + i)), g);
        _mm512_storeu_pd(frames + 2 * i, _mm512_permutex2var_pd(x, first, y));
        _mm512_storeu_pd(frames + 2 * i + 8, _mm512_permutex2var_pd(x, second, y));
    }
    interleaveAvx2(l + i, r + i, gain, frames + 2 * i, n - i);
}

DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void deinterleaveAvx512(const double* frames, float* l, float* r, int n) noexcept
{
    const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
    const __m512i odds = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m512d a = _mm512_loadu_pd(frames + 2 * i);
        const __m512d b = _mm512_loadu_pd(frames + 2 * i + 8);
        _mm256_storeu_ps(l + i, _mm512_cvtpd_ps(_mm512_permutex2var_pd(a, evens, b)));
        _mm256_storeu_ps(r + i, _mm512_cvtpd_ps(_mm512_permutex2var_pd(a, odds, b)));
    }
    deinterleaveAvx2(frames + 2 * i, l + i, r + i, n - i);
}
#endif
} // namespace

void interleaveFrames(const float* l, const float* r, double gain, double* frames, int numFrames) noexcept
{
#if DORVEN_FRAME_SIMD
    switch (simd::activeLevel())
    {
        case simd::Level::avx512: interleaveAvx512(l, r, gain, frames, numFrames); return;
        case simd::Level::avx2: interleaveAvx2(l, r, gain, frames, numFrames); return;
        default: break;
    }
#endif
    interleavePlain(l, r, gain, frames, numFrames);
}

void deinterleaveFrames(const double* frames, float* l, float* r, int numFrames) noexcept
{
#if DORVEN_FRAME_SIMD
    switch (simd::activeLevel())
    {
        case simd::Level::avx512: deinterleaveAvx512(frames, l, r, numFrames); return;
        case simd::Level::avx2: deinterleaveAvx2(frames, l, r, numFrames); return;
        default: break;
    }
#endif
    deinterleavePlain(frames, l, r, numFrames);
}
} // namespace dorven
