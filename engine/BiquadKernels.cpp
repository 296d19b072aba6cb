#include "engine/BiquadKernels.h"

#include "engine/SimdLevel.h"
#include "engine/TargetAttributes.h"

#include <algorithm>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
 #define DORVEN_WAVEFRONT 1
 #include <immintrin.h>
#else
 #define DORVEN_WAVEFRONT 0
#endif

namespace dorven
{
namespace
{
// Section by section, both channels together (the portable path).
void runPlain(const StereoSection* sections, int count, double* x, int numFrames) noexcept
{
    for (int s = 0; s < count; ++s)
    {
        const StereoSection& section = sections[s];
        double* st = section.state;
        double l1 = st[0], r1 = st[1], l2 = st[2], r2 = st[3];
        const int span = section.stride != 0 ? sectionSubBlock : numFrames;
        for (int from = 0, block = 0; from < numFrames; from += span, ++block)
        {
            const int to = std::min(numFrames, from + span);
            const Biquad q = section.coefficients[block * section.stride];
            if (section.right == nullptr)
                for (int j = from; j < to; ++j)
                    biquadStepStereo(q, l1, l2, r1, r2, x[2 * j], x[2 * j + 1]);
            else
            {
                const Biquad qr = section.right[block * section.stride];
                for (int j = from; j < to; ++j)
                {
                    x[2 * j] = biquadStep(q, l1, l2, x[2 * j]);
                    x[2 * j + 1] = biquadStep(qr, r1, r2, x[2 * j + 1]);
                }
            }
        }
        st[0] = l1;
        st[1] = r1;
        st[2] = l2;
        st[3] = r2;
    }
}

bool anyGliding(const StereoSection* sections, int count) noexcept
{
    for (int s = 0; s < count; ++s)
        if (sections[s].stride != 0)
            return true;
    return false;
}
} // namespace

#if DORVEN_WAVEFRONT
namespace
{
// A section's coefficients for the wavefront kernels: b0, c1 = b1 - a1 b0, c2 = b2 - a2 b0, -a1,
// -a2, for the recursion y = b0 x + s1, s1' = -a1 s1 + c1 x + s2, s2' = -a2 s1 + c2 x. It keeps the
// states of y = b0 x + s1, s1' = b1 x - a1 y + s2, s2' = b2 x - a2 y, but no output is on a
// feedback path, so a step waits for one multiply-add of its own state only. The products are
// rounded before the differences (no fused multiply-add), so that both kernels get the same
// coefficients to the bit and give the same samples.
inline void wavefrontCoefficients(const Biquad& q, double* c) noexcept
{
    double p1 = q.a1 * q.b0, p2 = q.a2 * q.b0;
    asm("" : "+x"(p1), "+x"(p2));
    c[0] = q.b0;
    c[1] = q.b1 - p1;
    c[2] = q.b2 - p2;
    c[3] = -q.a1;
    c[4] = -q.a2;
}

// The wavefront coefficients of both channels of a section for sub-block block.
inline void channelCoefficients(const StereoSection& section, int block, double* left, double* right) noexcept
{
    const int at = block * section.stride;
    wavefrontCoefficients(section.coefficients[at], left);
    if (section.right != nullptr)
        wavefrontCoefficients(section.right[at], right);
    else
        for (int k = 0; k < 5; ++k)
            right[k] = left[k];
}

// Where a gliding section takes its next coefficients: at step t the section of the group whose
// lag is t mod sectionSubBlock starts the sub-block at sample t - lag. -1 when none does.
inline int sectionStartingBlock(int t, int sections, int numFrames) noexcept
{
    const int lag = t % sectionSubBlock;
    const int start = t - lag;
    return lag >= sections || start <= 0 || start >= numFrames ? -1 : lag;
}

// Y vectors of four doubles (Y even), each holding two sections x (left, right); section j of the
// group works on sample t - j at step t. The vectors go in pairs A, B over four sections: A holds
// sections 0 and 2, B sections 1 and 3, so B takes A's outputs as they are and only A's inputs
// need a lane permute (from the B before it and its own B): half the permutes of neighbouring
// pairs, and none on the path from A to B. Each lane computes what the section in series would,
// so the samples are the same whatever the layout. Everything lives in locals so that the stores
// into x cannot force the recursions through memory.
template <int Y>
DORVEN_TARGET("avx2,fma")
void runGroup(const StereoSection* group, double* x, int numFrames) noexcept
{
    static_assert(Y % 2 == 0);
    constexpr int lastLag = 2 * Y - 1;
    // The lower and upper section of vector v: A (even v) 2v and 2v + 2, B (odd v) 2v - 1 and 2v + 1.
    constexpr auto lower = [](int v) { return v % 2 == 0 ? 2 * v : 2 * v - 1; };
    constexpr auto upper = [](int v) { return (v % 2 == 0 ? 2 * v : 2 * v - 1) + 2; };
    // Coefficients stay in memory (read as operands of the multiply-adds); the sixteen registers
    // are left to the states and outputs, which would otherwise go through the stack on their
    // recursions.
    alignas(32) double coefficients[Y][5][4];
    __m256d s1[Y], s2[Y], out[Y];
    for (int i = 0; i < Y; ++i)
    {
        double v[4][5]; // lanes: lower section left, right, upper section left, right
        channelCoefficients(group[lower(i)], 0, v[0], v[1]);
        channelCoefficients(group[upper(i)], 0, v[2], v[3]);
        for (int k = 0; k < 5; ++k)
            for (int lane = 0; lane < 4; ++lane)
                coefficients[i][k][lane] = v[lane][k];
        s1[i] = _mm256_set_m128d(_mm_loadu_pd(group[upper(i)].state), _mm_loadu_pd(group[lower(i)].state));
        s2[i] = _mm256_set_m128d(_mm_loadu_pd(group[upper(i)].state + 2), _mm_loadu_pd(group[lower(i)].state + 2));
        out[i] = _mm256_setzero_pd();
    }

    // Lanes run unmasked. A lane that has not started yet (t below its lag) or has finished
    // (t at or beyond numFrames + lag) computes on inputs that only other such lanes see; its
    // state is put back from memory when it starts and written to memory when it finishes.
    auto fixLanes = [&](int t) DORVEN_TARGET("avx2,fma") {
        for (int i = 0; i < Y; ++i)
        {
            const int lo = lower(i), hi = upper(i);
            if (t == lo && t > 0)
            {
                s1[i] = _mm256_blend_pd(s1[i], _mm256_castpd128_pd256(_mm_loadu_pd(group[lo].state)), 0x3);
                s2[i] = _mm256_blend_pd(s2[i], _mm256_castpd128_pd256(_mm_loadu_pd(group[lo].state + 2)), 0x3);
            }
            if (t == hi)
            {
                s1[i] = _mm256_insertf128_pd(s1[i], _mm_loadu_pd(group[hi].state), 1);
                s2[i] = _mm256_insertf128_pd(s2[i], _mm_loadu_pd(group[hi].state + 2), 1);
            }
            if (t == numFrames + lo)
            {
                _mm_storeu_pd(group[lo].state, _mm256_castpd256_pd128(s1[i]));
                _mm_storeu_pd(group[lo].state + 2, _mm256_castpd256_pd128(s2[i]));
            }
            if (t == numFrames + hi)
            {
                _mm_storeu_pd(group[hi].state, _mm256_extractf128_pd(s1[i], 1));
                _mm_storeu_pd(group[hi].state + 2, _mm256_extractf128_pd(s2[i], 1));
            }
        }
    };

    auto step = [&](int t) DORVEN_TARGET("avx2,fma") {
        const __m128d input = t < numFrames ? _mm_loadu_pd(x + 2 * t) : _mm_setzero_pd();
        // The compiler may not keep the coefficients in registers across steps.
        const double* c = &coefficients[0][0][0];
        asm("" : "+r"(c));
        auto section = [&](int i, __m256d in) DORVEN_TARGET("avx2,fma") {
            const double* q = c + 20 * i;
            const __m256d s = s1[i];
            out[i] = _mm256_fmadd_pd(_mm256_load_pd(q), in, s);
            s1[i] = _mm256_fmadd_pd(_mm256_load_pd(q + 12), s, _mm256_fmadd_pd(_mm256_load_pd(q + 4), in, s2[i]));
            s2[i] = _mm256_fmadd_pd(_mm256_load_pd(q + 16), s, _mm256_mul_pd(_mm256_load_pd(q + 8), in));
        };
        // Last pair first, all on the previous step's outputs: A's input (from the B before it and
        // its own B) is taken before that B moves on, and B takes A's output before A does.
        for (int a = Y - 2; a >= 0; a -= 2)
        {
            const __m256d inA =
                a == 0 ? _mm256_insertf128_pd(_mm256_castpd128_pd256(input), _mm256_castpd256_pd128(out[1]), 1)
                       : _mm256_permute2f128_pd(out[a > 0 ? a - 1 : 0], out[a + 1], 0x21);
            section(a + 1, out[a]);
            section(a, inA);
        }
        if (t >= lastLag)
            _mm_storeu_pd(x + 2 * (t - lastLag), _mm256_extractf128_pd(out[Y - 1], 1));
    };

    const int steps = numFrames + lastLag;
    const int steadyFrom = std::min(lastLag + 1, steps);
    const int steadyTo = std::max(steadyFrom, numFrames);
    int t = 0;
    for (; t < steadyFrom; ++t)
    {
        fixLanes(t);
        step(t);
    }
    for (; t < steadyTo; ++t)
        step(t);
    for (; t < steps; ++t)
    {
        fixLanes(t);
        step(t);
    }
    // The last section finishes after the last step.
    _mm_storeu_pd(group[2 * Y - 1].state, _mm256_extractf128_pd(s1[Y - 1], 1));
    _mm_storeu_pd(group[2 * Y - 1].state + 2, _mm256_extractf128_pd(s2[Y - 1], 1));
}

DORVEN_TARGET("avx2,fma")
void runGroupOf(int size, const StereoSection* group, double* x, int numFrames) noexcept
{
    if (size == 8)
        runGroup<4>(group, x, numFrames);
    else
        runGroup<2>(group, x, numFrames);
}

DORVEN_TARGET("avx2,fma")
void runWavefront(const StereoSection* sections, int count, double* x, int numFrames) noexcept
{
    static const Biquad identity {};
    alignas(32) double spareState[8][4] {};
    StereoSection group[8];
    for (int first = 0; first < count;)
    {
        const int remaining = count - first;
        const int size = remaining > 4 ? 8 : 4;
        const int used = std::min(size, remaining);
        for (int i = 0; i < size; ++i)
            group[i] = i < used ? sections[first + i] : StereoSection { &identity, spareState[i], 0, nullptr };
        if (! anyGliding(group, size))
            runGroupOf(size, group, x, numFrames);
        else
        {
            // Gliding: one pass per sub-block on its coefficients. Switching coefficients within
            // a pass costs the 16 vector registers the recursions hold.
            StereoSection blockGroup[8];
            for (int from = 0, block = 0; from < numFrames; from += sectionSubBlock, ++block)
            {
                for (int i = 0; i < size; ++i)
                    blockGroup[i] = { group[i].coefficients + block * group[i].stride, group[i].state, 0,
                                      group[i].right != nullptr ? group[i].right + block * group[i].stride : nullptr };
                runGroupOf(size, blockGroup, x + 2 * from, std::min(sectionSubBlock, numFrames - from));
            }
        }
        first += used;
    }
}
} // namespace

    // GCC 12's valignq intrinsic starts from an undefined vector and warns about it.
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #pragma GCC diagnostic ignored "-Wuninitialized"
namespace
{
// The same wavefront with vectors of eight doubles: each holds four neighbouring sections x
// (left, right), so one group covers up to 24 sections (Y = 6) and a whole chain of 24 bells runs
// in one pass. The arithmetic per lane is the AVX2 kernel's, so both give the same samples.
template <int Y, bool Gliding>
DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void runGroup512(const StereoSection* group, double* x, int numFrames) noexcept
{
    constexpr int sections = 4 * Y;
    constexpr int lastLag = sections - 1;
    __m512d b0[Y], c1[Y], c2[Y], na1[Y], na2[Y];
    __m512d s1[Y], s2[Y], out[Y];
    for (int i = 0; i < Y; ++i)
    {
        alignas(64) double c[5][8];
        alignas(64) double st1[8], st2[8];
        for (int p = 0; p < 4; ++p)
        {
            const StereoSection& sec = group[4 * i + p];
            double l[5], r[5];
            channelCoefficients(sec, 0, l, r);
            for (int k = 0; k < 5; ++k)
            {
                c[k][2 * p] = l[k];
                c[k][2 * p + 1] = r[k];
            }
            st1[2 * p] = sec.state[0];
            st1[2 * p + 1] = sec.state[1];
            st2[2 * p] = sec.state[2];
            st2[2 * p + 1] = sec.state[3];
        }
        b0[i] = _mm512_load_pd(c[0]);
        c1[i] = _mm512_load_pd(c[1]);
        c2[i] = _mm512_load_pd(c[2]);
        na1[i] = _mm512_load_pd(c[3]);
        na2[i] = _mm512_load_pd(c[4]);
        s1[i] = _mm512_load_pd(st1);
        s2[i] = _mm512_load_pd(st2);
        out[i] = _mm512_setzero_pd();
    }

    // Section j works on sample t - j at step t, so it is active for t in [j, numFrames + j). Lanes
    // outside that span keep their state (masked steps, only at the start and the end of a run); in
    // between every lane is active and the steps run unmasked.
    auto activePairs = [numFrames](int t, int i) DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma") {
        const int last = t - 4 * i;                  // highest pair that has started
        const int first = t - numFrames + 1 - 4 * i; // lowest pair not yet finished
        const unsigned upTo = last < 0 ? 0u : (last >= 3 ? 0xffu : (1u << (2 * (last + 1))) - 1u);
        const unsigned from = first <= 0 ? 0xffu : (first > 3 ? 0u : (0xffu << (2 * first)) & 0xffu);
        return (__mmask8) (upTo & from);
    };

    // A gliding section's next coefficients replace its two lanes.
    auto glide = [&](int t) DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma") {
        const int e = sectionStartingBlock(t, sections, numFrames);
        if (e < 0 || group[e].stride == 0)
            return;
        double l[5], r[5];
        channelCoefficients(group[e], t / sectionSubBlock, l, r);
        const __mmask8 lanes = (__mmask8) (3u << (2 * (e % 4)));
        auto pair = [&](int k) DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma") {
            return _mm512_broadcast_f64x2(_mm_set_pd(r[k], l[k]));
        };
        for (int i = 0; i < Y; ++i)
            if (i == e / 4)
            {
                b0[i] = _mm512_mask_mov_pd(b0[i], lanes, pair(0));
                c1[i] = _mm512_mask_mov_pd(c1[i], lanes, pair(1));
                c2[i] = _mm512_mask_mov_pd(c2[i], lanes, pair(2));
                na1[i] = _mm512_mask_mov_pd(na1[i], lanes, pair(3));
                na2[i] = _mm512_mask_mov_pd(na2[i], lanes, pair(4));
            }
    };

    auto step = [&](int t, bool masked) DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma") {
        if constexpr (Gliding)
            glide(t);
        const __m128d input = t < numFrames ? _mm_loadu_pd(x + 2 * t) : _mm_setzero_pd();
        const __m512d first = _mm512_insertf64x2(_mm512_setzero_pd(), input, 3);
        for (int i = Y - 1; i >= 0; --i)
        {
            // Lanes (2, 7) take the previous outputs of this vector's lower sections, lanes (0, 1)
            // the top section of the vector below (or the new input sample).
            const __m512d below = i == 0 ? first : out[i > 0 ? i - 1 : 0];
            const __m512d in =
                _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(out[i]), _mm512_castpd_si512(below), 6));
            const __m512d o = _mm512_fmadd_pd(b0[i], in, s1[i]);
            const __m512d n1 = _mm512_fmadd_pd(na1[i], s1[i], _mm512_fmadd_pd(c1[i], in, s2[i]));
            const __m512d n2 = _mm512_fmadd_pd(na2[i], s1[i], _mm512_mul_pd(c2[i], in));
            if (masked)
            {
                const __mmask8 active = activePairs(t, i);
                s1[i] = _mm512_mask_blend_pd(active, s1[i], n1);
                s2[i] = _mm512_mask_blend_pd(active, s2[i], n2);
            }
            else
            {
                s1[i] = n1;
                s2[i] = n2;
            }
            out[i] = o;
        }
        if (t >= lastLag)
            _mm_storeu_pd(x + 2 * (t - lastLag), _mm512_extractf64x2_pd(out[Y - 1], 3));
    };

    const int steps = numFrames + lastLag;
    const int steadyFrom = std::min(lastLag, steps);
    const int steadyTo = std::max(steadyFrom, numFrames);
    int t = 0;
    for (; t < steadyFrom; ++t)
        step(t, true);
    for (; t < steadyTo; ++t)
        step(t, false);
    for (; t < steps; ++t)
        step(t, true);

    for (int i = 0; i < Y; ++i)
    {
        alignas(64) double st1[8], st2[8];
        _mm512_store_pd(st1, s1[i]);
        _mm512_store_pd(st2, s2[i]);
        for (int p = 0; p < 4; ++p)
        {
            double* st = group[4 * i + p].state;
            st[0] = st1[2 * p];
            st[1] = st1[2 * p + 1];
            st[2] = st2[2 * p];
            st[3] = st2[2 * p + 1];
        }
    }
}

template <bool Gliding>
DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void runGroupsOf512(int y, const StereoSection* group, double* x, int numFrames) noexcept
{
    switch (y)
    {
        case 1: runGroup512<1, Gliding>(group, x, numFrames); break;
        case 2: runGroup512<2, Gliding>(group, x, numFrames); break;
        case 3: runGroup512<3, Gliding>(group, x, numFrames); break;
        case 4: runGroup512<4, Gliding>(group, x, numFrames); break;
        case 5: runGroup512<5, Gliding>(group, x, numFrames); break;
        default: runGroup512<6, Gliding>(group, x, numFrames); break;
    }
}

DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void runWavefront512(const StereoSection* sections, int count, double* x, int numFrames) noexcept
{
    static const Biquad identity {};
    alignas(64) double spareState[24][4] {};
    StereoSection group[24];
    for (int first = 0; first < count;)
    {
        const int used = std::min(24, count - first);
        const int y = (used + 3) / 4;
        for (int i = 0; i < 4 * y; ++i)
            group[i] = i < used ? sections[first + i] : StereoSection { &identity, spareState[i], 0, nullptr };
        if (anyGliding(group, 4 * y))
            runGroupsOf512<true>(y, group, x, numFrames);
        else
            runGroupsOf512<false>(y, group, x, numFrames);
        first += used;
    }
}
} // namespace
 #pragma GCC diagnostic pop
#endif

void runStereoSections(const StereoSection* sections, int count, double* interleaved, int numFrames) noexcept
{
    if (count <= 0 || numFrames <= 0)
        return;
#if DORVEN_WAVEFRONT
    // The wide kernel's longer start and end (23 steps for 24 sections) pay off on long runs only.
    const simd::Level level = simd::activeLevel();
    if (numFrames >= 128 && level == simd::Level::avx512)
    {
        runWavefront512(sections, count, interleaved, numFrames);
        return;
    }
    if (level >= simd::Level::avx2)
    {
        runWavefront(sections, count, interleaved, numFrames);
        return;
    }
#endif
    runPlain(sections, count, interleaved, numFrames);
}
} // namespace dorven
