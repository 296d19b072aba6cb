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

// A wavefront over the two sections: lanes [first L, first R, second L, second R], so each sample
// is one vector step instead of two. The second section runs two samples behind the first: the
// step that makes an output is not the one that takes it, so the lane shuffle is off the path
// from step to step. The recursion is regrouped so that a step waits for one multiply-add of its
// own state only: s1' = -a1 s1 + u, u = -a2 s1_prev + (c1 x + g), g = c2 x_prev (the plain
// form, s2 = -a2 s1_prev + g and then c1 x + s2, puts two on the path from s1 to s1 two steps
// later). The squares go to the same two accumulators as before.
DORVEN_TARGET("avx2,fma")
double weightedFma(const Rearranged& p, const Rearranged& h, const float* const* in, double* const* st, int n) noexcept
{
    const __m256d b0 = _mm256_setr_pd(p.b0, p.b0, h.b0, h.b0), na1 = _mm256_setr_pd(p.na1, p.na1, h.na1, h.na1);
    const __m256d na2 = _mm256_setr_pd(p.na2, p.na2, h.na2, h.na2);
    const __m256d c1 = _mm256_setr_pd(p.c1, p.c1, h.c1, h.c1), c2 = _mm256_setr_pd(p.c2, p.c2, h.c2, h.c2);
    __m256d s1 = _mm256_setr_pd(st[0][0], st[1][0], st[0][2], st[1][2]);
    // Before the first step s1_prev = 0 and g = s2, so that u = c1 x + s2 exactly.
    __m256d g = _mm256_setr_pd(st[0][1], st[1][1], st[0][3], st[1][3]);
    __m256d s0 = _mm256_setzero_pd();
    // The outputs of the last two steps.
    __m256d y1 = _mm256_setzero_pd(), y2 = _mm256_setzero_pd();
    __m256d acc0 = _mm256_setzero_pd(), acc1 = _mm256_setzero_pd();
    const float* l = in[0];
    const float* r = in[1];

    // Step t: the first section takes x(t), the second its own output of step t - 2.
    auto step = [&](__m128d x) DORVEN_TARGET("avx2,fma")
    {
        const __m256d v = _mm256_insertf128_pd(_mm256_castpd128_pd256(x), _mm256_castpd256_pd128(y2), 1);
        y2 = y1;
        y1 = _mm256_fmadd_pd(b0, v, s1);
        const __m256d ns1 = _mm256_fmadd_pd(na1, s1, _mm256_fmadd_pd(na2, s0, _mm256_fmadd_pd(c1, v, g)));
        g = _mm256_mul_pd(c2, v);
        s0 = s1;
        s1 = ns1;
    };
    // Sample s's square goes to acc1 when s is odd and within the whole groups of four, else to acc0.
    const int whole = n & ~3;
    auto add = [&](int s) DORVEN_TARGET("avx2,fma")
    {
        if (s < whole && (s & 1) != 0)
            acc1 = _mm256_fmadd_pd(y1, y1, acc1);
        else
            acc0 = _mm256_fmadd_pd(y1, y1, acc0);
    };
    // A step at either end: a section with no sample of its own at step t keeps its state.
    auto edgeStep = [&](int t, __m128d x) DORVEN_TARGET("avx2,fma")
    {
        const __m256d keep = _mm256_castsi256_pd(_mm256_setr_epi64x(t >= n ? -1 : 0, t >= n ? -1 : 0, t < 2 ? -1 : 0, t < 2 ? -1 : 0));
        const __m256d k0 = s0, k1 = s1, kg = g;
        step(x);
        s0 = _mm256_blendv_pd(s0, k0, keep);
        s1 = _mm256_blendv_pd(s1, k1, keep);
        g = _mm256_blendv_pd(g, kg, keep);
        if (t >= 2)
            add(t - 2);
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
        if (i == 0)
        {
            edgeStep(0, x0);
            edgeStep(1, x1);
        }
        else
        {
            step(x0);
            acc0 = _mm256_fmadd_pd(y1, y1, acc0);
            step(x1);
            acc1 = _mm256_fmadd_pd(y1, y1, acc1);
        }
        step(_mm_cvtps_pd(hi));
        acc0 = _mm256_fmadd_pd(y1, y1, acc0);
        step(_mm_cvtps_pd(_mm_movehl_ps(hi, hi)));
        acc1 = _mm256_fmadd_pd(y1, y1, acc1);
    }
    for (; i < n; ++i)
    {
        const __m128d x = _mm_set_pd((double) r[i], (double) l[i]);
        if (i < 2)
            edgeStep(i, x);
        else
        {
            step(x);
            add(i - 2);
        }
    }
    edgeStep(n, _mm_setzero_pd());
    edgeStep(n + 1, _mm_setzero_pd());

    alignas(32) double v[4];
    _mm256_store_pd(v, s1);
    st[0][0] = v[0];
    st[1][0] = v[1];
    st[0][2] = v[2];
    st[1][2] = v[3];
    _mm256_store_pd(v, _mm256_fmadd_pd(na2, s0, g));
    st[0][1] = v[0];
    st[1][1] = v[1];
    st[0][3] = v[2];
    st[1][3] = v[3];
    _mm256_store_pd(v, _mm256_add_pd(acc0, acc1));
    return v[2] + v[3];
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
