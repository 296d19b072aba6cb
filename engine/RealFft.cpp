#include "engine/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace dorven
{
namespace
{
struct Plans
{
    fftwf_plan forward = nullptr, inverse = nullptr;
};

// One pair of plans per size for the whole program, made on first use. New-array execution of a
// plan is thread-safe; planning is serialised here and by FFTW's own thread-safe planner (other
// code in the program may plan too).
Plans plansFor(int order)
{
    static std::once_flag threadSafe;
    std::call_once(threadSafe, [] { fftwf_make_planner_thread_safe(); });
    static std::mutex lock;
    static std::array<Plans, 17> cache {};
    const std::lock_guard<std::mutex> guard(lock);
    auto& plans = cache[(size_t) order];
    if (plans.forward == nullptr)
    {
        const int n = 1 << order;
        float* t = fftwf_alloc_real((size_t) n);
        fftwf_complex* s = fftwf_alloc_complex((size_t) (n / 2 + 1));
        plans.forward = fftwf_plan_dft_r2c_1d(n, t, s, FFTW_ESTIMATE);
        plans.inverse = fftwf_plan_dft_c2r_1d(n, s, t, FFTW_ESTIMATE);
        fftwf_free(s);
        fftwf_free(t);
    }
    return plans;
}
} // namespace

void RealFft::FreeAligned::operator()(float* p) const noexcept
{
    fftwf_free(p);
}

RealFft::RealFft(int order)
{
    order = std::clamp(order, 2, 16);
    n = 1 << order;
    const auto plans = plansFor(order);
    forwardPlan = plans.forward;
    inversePlan = plans.inverse;
    // FFTW's allocator aligns both buffers as the plans were made for.
    time.reset(fftwf_alloc_real((size_t) n));
    spectrum.reset(fftwf_alloc_real((size_t) (n + 2)));
    std::fill(time.get(), time.get() + n, 0.0f);
    std::fill(spectrum.get(), spectrum.get() + n + 2, 0.0f);
}

RealFft::~RealFft() = default;

void RealFft::forwardInPlace() noexcept
{
    fftwf_execute_dft_r2c((fftwf_plan) forwardPlan, time.get(), (fftwf_complex*) spectrum.get());
}

void RealFft::inverseInPlace() noexcept
{
    // The imaginary parts of bins 0 and n/2 of a real signal's spectrum are 0.
    spectrum[1] = 0.0f;
    spectrum[(size_t) n + 1] = 0.0f;
    fftwf_execute_dft_c2r((fftwf_plan) inversePlan, (fftwf_complex*) spectrum.get(), time.get());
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
