/*
 * Runs real transforms of a power-of-two size through two FFTW buffers owned by the object.
 * forward and inverse copy the caller's arrays in, run the in-place variant and copy the result
 * out, so both overwrite what timeData() and spectrumData() held.
 */
#include "engine/RealFft.h"

#include "engine/FftPlans.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>

namespace dorven
{
void RealFft::FreeAligned::operator()(float* p) const noexcept
{
    fftwf_free(p);
}

RealFft::RealFft(int order)
{
    // An order outside the range is limited, not refused: 1 gives size 4, so callers must go by
    // size().
    order = std::clamp(order, 2, 16);
    n = 1 << order;
    plans = &fftplans::slotsFor(order);
    // FFTW's allocator aligns both buffers as the plans were made for.
    time.reset(fftwf_alloc_real((size_t) n));
    // n / 2 + 1 complex bins take n + 2 floats: 5 bins and 10 floats for n = 8.
    spectrum.reset(fftwf_alloc_real((size_t) (n + 2)));
    std::fill(time.get(), time.get() + n, 0.0f);
    std::fill(spectrum.get(), spectrum.get() + n + 2, 0.0f);
}

RealFft::~RealFft() = default;

void RealFft::forwardInPlace() noexcept
{
    fftwf_execute_dft_r2c((fftwf_plan) plans->forward.load(std::memory_order_acquire), time.get(),
                          (fftwf_complex*) spectrum.get());
}

void RealFft::inverseInPlace() noexcept
{
    // The imaginary parts of bins 0 and n/2 of a real signal's spectrum are 0.
    spectrum[1] = 0.0f;
    spectrum[(size_t) n + 1] = 0.0f;
    // FFTW's complex-to-real transform may overwrite its input, so spectrum must be refilled
    // before another inverse.
    fftwf_execute_dft_c2r((fftwf_plan) plans->inverse.load(std::memory_order_acquire), (fftwf_complex*) spectrum.get(),
                          time.get());
}

void RealFft::forward(const float* input, float* re, float* im) noexcept
{
    std::memcpy(time.get(), input, sizeof(float) * (size_t) n);
    forwardInPlace();
    const float* s = spectrum.get();
    for (int k = 0; k <= n / 2; ++k)
    {
        re[k] = s[2 * k];
        im[k] = s[2 * k + 1];
    }
}

void RealFft::inverse(const float* re, const float* im, float* output) noexcept
{
    float* s = spectrum.get();
    for (int k = 0; k <= n / 2; ++k)
    {
        s[2 * k] = re[k];
        s[2 * k + 1] = im[k];
    }
    inverseInPlace();
    const float scale = 1.0f / (float) n;
    const float* t = time.get();
    for (int i = 0; i < n; ++i)
        output[i] = t[i] * scale;
}
} // namespace dorven
