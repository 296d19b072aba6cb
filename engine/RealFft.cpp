#include "engine/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorven
{
namespace
{
// One radix-2 stage's butterflies between a[0..h) and b[0..h) with the twiddles c + js.
void butterflies(float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                 const float* __restrict c, const float* __restrict s, int h) noexcept
{
    for (int k = 0; k < h; ++k)
    {
        const float tr = br[k] * c[k] - bi[k] * s[k];
        const float ti = br[k] * s[k] + bi[k] * c[k];
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
    }
}
} // namespace

RealFft::RealFft(int order)
{
    order = std::clamp(order, 2, 16);
    n = 1 << order;
    half = n / 2;
    const int bits = order - 1;

    bitReverse.resize((size_t) half);
    for (int i = 0; i < half; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if ((i >> b) & 1)
                r |= 1 << (bits - 1 - b);
        bitReverse[(size_t) i] = r;
    }

    stageCos.assign((size_t) std::max(half, 2), 1.0f);
    stageSin.assign((size_t) std::max(half, 2), 0.0f);
    for (int h = 1; h < half; h *= 2)
        for (int k = 0; k < h; ++k)
        {
            const double a = -std::numbers::pi * (double) k / (double) h;
            stageCos[(size_t) (h + k)] = (float) std::cos(a);
            stageSin[(size_t) (h + k)] = (float) std::sin(a);
        }

    postCos.resize((size_t) half + 1);
    postSin.resize((size_t) half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const double a = -2.0 * std::numbers::pi * (double) k / (double) n;
        postCos[(size_t) k] = (float) std::cos(a);
        postSin[(size_t) k] = (float) std::sin(a);
    }
    workRe.assign((size_t) half, 0.0f);
    workIm.assign((size_t) half, 0.0f);
}

void RealFft::complexTransform(float* re, float* im) const noexcept
{
    // Input in bit-reversed order; decimation in time, output in natural order.
    if (half >= 2)
        for (int i = 0; i < half; i += 2)
        {
            const float tr = re[i + 1], ti = im[i + 1];
            re[i + 1] = re[i] - tr;
            im[i + 1] = im[i] - ti;
            re[i] += tr;
            im[i] += ti;
        }
    if (half >= 4)
        for (int i = 0; i < half; i += 4)
        {
            float tr = re[i + 2], ti = im[i + 2];
            re[i + 2] = re[i] - tr;
            im[i + 2] = im[i] - ti;
            re[i] += tr;
            im[i] += ti;
            // twiddle -j
            tr = im[i + 3];
            ti = -re[i + 3];
            re[i + 3] = re[i + 1] - tr;
            im[i + 3] = im[i + 1] - ti;
            re[i + 1] += tr;
            im[i + 1] += ti;
        }
    for (int h = 4; h < half; h *= 2)
        for (int start = 0; start < half; start += 2 * h)
            butterflies(re + start, im + start, re + start + h, im + start + h, stageCos.data() + h,
                        stageSin.data() + h, h);
}

void RealFft::forward(const float* input, float* re, float* im) noexcept
{
    float* zr = workRe.data();
    float* zi = workIm.data();
    for (int i = 0; i < half; ++i)
    {
        const int j = bitReverse[(size_t) i];
        zr[j] = input[2 * i];
        zi[j] = input[2 * i + 1];
    }
    complexTransform(zr, zi);

    // Split the half-size spectrum into the even and odd samples' spectra and combine them.
    for (int k = 0; k <= half; ++k)
    {
        const int a = k == half ? 0 : k;
        const int b = k == 0 ? 0 : half - k;
        const float ar = zr[a], ai = zi[a];
        const float br = zr[b], bi = -zi[b];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
        const float c = postCos[(size_t) k], s = postSin[(size_t) k];
        re[k] = er + c * orr - s * oi;
        im[k] = ei + c * oi + s * orr;
    }
}

void RealFft::inverse(const float* re, const float* im, float* output) noexcept
{
    float* zr = workRe.data();
    float* zi = workIm.data();
    for (int k = 0; k < half; ++k)
    {
        const float ar = re[k], ai = k == 0 ? 0.0f : im[k];
        const float br = re[half - k], bi = k == 0 ? 0.0f : -im[half - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float dr = 0.5f * (ar - br), di = 0.5f * (ai - bi);
        // odd part = d x conj(W^k)
        const float c = postCos[(size_t) k], s = -postSin[(size_t) k];
        const float orr = dr * c - di * s, oi = dr * s + di * c;
        // Z = even + j odd, conjugated for a forward transform that computes the inverse
        const int j = bitReverse[(size_t) k];
        zr[j] = er - oi;
        zi[j] = -(ei + orr);
    }
    complexTransform(zr, zi);
    const float scale = 1.0f / (float) half;
    for (int i = 0; i < half; ++i)
    {
        output[2 * i] = zr[i] * scale;
        output[2 * i + 1] = -zi[i] * scale;
    }
}
} // namespace dorven
