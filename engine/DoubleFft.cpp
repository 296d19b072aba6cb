/*
 * Runs an in-place radix-2 FFT from tables the constructor builds once. The shared pass first
 * permutes the data into bit-reversed order, then merges blocks of doubling length; the inverse
 * conjugates the twiddles and scales afterwards. The real-signal calls copy through the member
 * scratch, so they change the object while the complex ones do not.
 */
#include "engine/DoubleFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorven
{
DoubleFft::DoubleFft(int order)
{
    // The lower bound keeps n at least 2, so the half-size table is never empty.
    order = std::clamp(order, 1, 24);
    n = 1 << order;
    twiddles.resize((size_t) n / 2);
    for (int k = 0; k < n / 2; ++k)
    {
        const double a = -2.0 * std::numbers::pi * (double) k / (double) n;
        twiddles[(size_t) k] = { std::cos(a), std::sin(a) };
    }
    bitReverse.resize((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < order; ++b)
            if ((i >> b) & 1)
                r |= 1 << (order - 1 - b);
        // With order 3, index 3 (011) goes to 6 (110).
        bitReverse[(size_t) i] = r;
    }
}

void DoubleFft::transform(std::complex<double>* data, bool inverse) const
{
    for (int i = 0; i < n; ++i)
    {
        const int j = bitReverse[(size_t) i];
        // Swapping only when j is larger handles each pair once; a second swap would undo it.
        if (j > i)
            std::swap(data[i], data[j]);
    }

    for (int len = 2; len <= n; len <<= 1)
    {
        const int half = len / 2;
        const int stride = n / len;
        for (int start = 0; start < n; start += len)
        {
            for (int k = 0; k < half; ++k)
            {
                // One table serves every stage: with n = 8 and len = 4, k = 1 reads entry 2, which
                // is -j.
                auto w = twiddles[(size_t) (k * stride)];
                if (inverse)
                    w = std::conj(w);
                const auto a = data[start + k];
                const auto b = data[start + k + half] * w;
                data[start + k] = a + b;
                data[start + k + half] = a - b;
            }
        }
    }
}

void DoubleFft::forward(std::complex<double>* data) const
{
    transform(data, false);
}

void DoubleFft::inverse(std::complex<double>* data) const
{
    transform(data, true);
    const double scale = 1.0 / (double) n;
    for (int i = 0; i < n; ++i)
        data[i] *= scale;
}

void DoubleFft::inverseReal(const std::complex<double>* bins, double* out)
{
    scratch.resize((size_t) n);
    const int half = n / 2;
    scratch[0] = { bins[0].real(), 0.0 };
    scratch[(size_t) half] = { bins[half].real(), 0.0 };
    // For n = 8, bin 3 also fills bin 5; bins 0 and 4 have no mirror partner.
    for (int k = 1; k < half; ++k)
    {
        scratch[(size_t) k] = bins[k];
        scratch[(size_t) (n - k)] = std::conj(bins[k]);
    }
    inverse(scratch.data());
    for (int i = 0; i < n; ++i)
        out[i] = scratch[(size_t) i].real();
}

void DoubleFft::forwardReal(const double* in, std::complex<double>* bins)
{
    scratch.resize((size_t) n);
    for (int i = 0; i < n; ++i)
        scratch[(size_t) i] = { in[i], 0.0 };
    forward(scratch.data());
    for (int k = 0; k <= n / 2; ++k)
        bins[k] = scratch[(size_t) k];
}
} // namespace dorven
