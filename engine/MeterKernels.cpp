#include "engine/MeterKernels.h"

#include "engine/SimdLevel.h"
#include "engine/TargetAttributes.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#define DORVEN_METER_SIMD 1
#include <immintrin.h>
#else
#define DORVEN_METER_SIMD 0
#endif

namespace dorven
{
namespace
{
// A section's coefficients for the rearranged recursion: y = b0 x + s1,
// s1' = na1 s1 + (c1 x + s2), s2' = na2 s1 + c2 x.
struct Rearranged
{
    double b0, na1, na2, c1, c2;
    explicit Rearranged(const Biquad& q)
        : b0(q.b0), na1(-q.a1), na2(-q.a2), c1(q.b1 - q.a1 * q.b0), c2(q.b2 - q.a2 * q.b0)
    {
    }
};

void peakAndSumPlain(const float* x, int n, float& peak, double& sum) noexcept
{
    float p = 0.0f;
    double s = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs(x[i]);
        p = p < a ? a : p;
        s += (double) x[i] * (double) x[i];
    }
    peak = p;
    sum = s;
}

double weightedPlain(const Rearranged& p, const Rearranged& h, const float* const* in, double* const* st, int n) noexcept
{
    double total = 0.0;
    for (int c = 0; c < 2; ++c)
    {
        double p1 = st[c][0], p2 = st[c][1], h1 = st[c][2], h2 = st[c][3];
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double x = in[c][i];
            const double y1 = p.b0 * x + p1;
            const double np1 = p.na1 * p1 + (p.c1 * x + p2);
            p2 = p.na2 * p1 + p.c2 * x;
            p1 = np1;
            const double y2 = h.b0 * y1 + h1;
            const double nh1 = h.na1 * h1 + (h.c1 * y1 + h2);
            h2 = h.na2 * h1 + h.c2 * y1;
            h1 = nh1;
            sum += y2 * y2;
        }
        st[c][0] = p1;
        st[c][1] = p2;
        st[c][2] = h1;
        st[c][3] = h2;
        total += sum;
    }
    return total;
}
} // namespace

#if DORVEN_METER_SIMD
namespace
{
DORVEN_TARGET("avx2,fma")
void peakAndSumAvx2(const float* x, int n, float& peak, double& sum) noexcept
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 p0 = _mm256_setzero_ps(), p1 = _mm256_setzero_ps();
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd(), s2 = _mm256_setzero_pd(), s3 = _mm256_setzero_pd();
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 a = _mm256_loadu_ps(x + i);
        const __m256 b = _mm256_loadu_ps(x + i + 8);
        // A NaN sample leaves the peak as it was (the second operand is taken).
        p0 = _mm256_max_ps(_mm256_and_ps(a, magnitude), p0);
        p1 = _mm256_max_ps(_mm256_and_ps(b, magnitude), p1);
        const __m256d a0 = _mm256_cvtps_pd(_mm256_castps256_ps128(a));
        const __m256d a1 = _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1));
        const __m256d b0 = _mm256_cvtps_pd(_mm256_castps256_ps128(b));
        const __m256d b1 = _mm256_cvtps_pd(_mm256_extractf128_ps(b, 1));
        s0 = _mm256_fmadd_pd(a0, a0, s0);
        s1 = _mm256_fmadd_pd(a1, a1, s1);
        s2 = _mm256_fmadd_pd(b0, b0, s2);
        s3 = _mm256_fmadd_pd(b1, b1, s3);
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, _mm256_max_ps(p0, p1));
    alignas(32) double sums[4];
    _mm256_store_pd(sums, _mm256_add_pd(_mm256_add_pd(s0, s1), _mm256_add_pd(s2, s3)));
    float tailPeak = 0.0f;
    double tailSum = 0.0;
    peakAndSumPlain(x + i, n - i, tailPeak, tailSum);
    float pk = tailPeak;
    for (float v : lanes)
        pk = pk < v ? v : pk;
    peak = pk;
    sum = (sums[0] + sums[1]) + (sums[2] + sums[3]) + tailSum;
}

// Both channels in the two lanes of one vector; each section its own chain of vectors.
DORVEN_TARGET("avx2,fma")
double weightedFma(const Rearranged& p, const Rearranged& h, const float* const* in, double* const* st, int n) noexcept
{
    const __m128d pb0 = _mm_set1_pd(p.b0), pna1 = _mm_set1_pd(p.na1), pna2 = _mm_set1_pd(p.na2);
    const __m128d pc1 = _mm_set1_pd(p.c1), pc2 = _mm_set1_pd(p.c2);
    const __m128d hb0 = _mm_set1_pd(h.b0), hna1 = _mm_set1_pd(h.na1), hna2 = _mm_set1_pd(h.na2);
    const __m128d hc1 = _mm_set1_pd(h.c1), hc2 = _mm_set1_pd(h.c2);
    __m128d p1 = _mm_set_pd(st[1][0], st[0][0]), p2 = _mm_set_pd(st[1][1], st[0][1]);
    __m128d h1 = _mm_set_pd(st[1][2], st[0][2]), h2 = _mm_set_pd(st[1][3], st[0][3]);
    __m128d acc0 = _mm_setzero_pd(), acc1 = _mm_setzero_pd();
    const float* l = in[0];
    const float* r = in[1];

    auto sample = [&](__m128d x, __m128d& acc) DORVEN_TARGET("avx2,fma")
    {
        const __m128d y1 = _mm_fmadd_pd(pb0, x, p1);
        const __m128d np1 = _mm_fmadd_pd(pna1, p1, _mm_fmadd_pd(pc1, x, p2));
        p2 = _mm_fmadd_pd(pna2, p1, _mm_mul_pd(pc2, x));
        p1 = np1;
        const __m128d y2 = _mm_fmadd_pd(hb0, y1, h1);
        const __m128d nh1 = _mm_fmadd_pd(hna1, h1, _mm_fmadd_pd(hc1, y1, h2));
        h2 = _mm_fmadd_pd(hna2, h1, _mm_mul_pd(hc2, y1));
        h1 = nh1;
        acc = _mm_fmadd_pd(y2, y2, acc);
    };

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 lf = _mm_loadu_ps(l + i);
        const __m128 rf = _mm_loadu_ps(r + i);
        const __m128 lo = _mm_unpacklo_ps(lf, rf); // l0 r0 l1 r1
        const __m128 hi = _mm_unpackhi_ps(lf, rf); // l2 r2 l3 r3
        const __m128d x0 = _mm_cvtps_pd(lo);
        const __m128d x1 = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        const __m128d x2 = _mm_cvtps_pd(hi);
        const __m128d x3 = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
        sample(x0, acc0);
        sample(x1, acc1);
        sample(x2, acc0);
        sample(x3, acc1);
    }
    for (; i < n; ++i)
        sample(_mm_set_pd((double) r[i], (double) l[i]), acc0);

    alignas(16) double v[2];
    _mm_store_pd(v, p1);
    st[0][0] = v[0];
    st[1][0] = v[1];
    _mm_store_pd(v, p2);
    st[0][1] = v[0];
    st[1][1] = v[1];
    _mm_store_pd(v, h1);
    st[0][2] = v[0];
    st[1][2] = v[1];
    _mm_store_pd(v, h2);
    st[0][3] = v[0];
    st[1][3] = v[1];
    _mm_store_pd(v, _mm_add_pd(acc0, acc1));
    return v[0] + v[1];
}
} // namespace

#endif

void peakAndSumOfSquares(const float* x, int numSamples, float& peak, double& sumOfSquares) noexcept
{
    if (numSamples <= 0)
    {
        peak = 0.0f;
        sumOfSquares = 0.0;
        return;
    }
#if DORVEN_METER_SIMD
    if (simd::activeLevel() >= simd::Level::avx2)
    {
        peakAndSumAvx2(x, numSamples, peak, sumOfSquares);
        return;
    }
#endif
    peakAndSumPlain(x, numSamples, peak, sumOfSquares);
}

void meanOfTwo(const float* a, const float* b, float* out, int numSamples, float scale) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = (a[i] + b[i]) * scale;
}

double weightedSumOfSquares(const Biquad& first, const Biquad& second, const float* left,
                            const float* right, double* leftState, double* rightState, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0;
    const Rearranged p(first), h(second);
    const float* in[2] = { left, right };
    double* st[2] = { leftState, rightState };
#if DORVEN_METER_SIMD
    if (simd::activeLevel() >= simd::Level::avx2)
        return weightedFma(p, h, in, st, numSamples);
#endif
    return weightedPlain(p, h, in, st, numSamples);
}
} // namespace dorven
