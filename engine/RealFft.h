#pragma once

#include "engine/FftPlans.h"

#include <memory>

namespace dorven
{
// Real-input FFT in single precision for the audio thread, on FFTW's single-precision plans. The
// plans are made once per size for the whole program and shared (engine/FftPlans.h): estimated ones
// first, so that a first prepare stays quick, measured ones once they exist (each transform takes
// the size's current plan). Each object keeps its own aligned buffers, so a transform never
// allocates, locks or plans. One object per thread.
class RealFft
{
public:
    // order: log2 of the real transform size, 2..16. Allocates and may plan (not the audio thread).
    explicit RealFft(int order);
    ~RealFft();

    int size() const { return n; }
    int numBins() const { return n / 2 + 1; }

    // Bins 0..size()/2 of size() real samples (unnormalised) into re and im (numBins() each).
    void forward(const float* input, float* re, float* im) noexcept;
    // size() real samples from bins 0..size()/2 (imaginary parts of bins 0 and size()/2 ignored),
    // normalised so that inverse(forward(x)) == x.
    void inverse(const float* re, const float* im, float* output) noexcept;

    // The same on the object's own aligned buffers, without copies: timeData() holds size() samples,
    // spectrumData() numBins() complex values as interleaved (re, im) pairs. forwardInPlace turns
    // timeData() into spectrumData(); inverseInPlace the other way, unnormalised (x size()).
    float* timeData() noexcept { return time.get(); }
    float* spectrumData() noexcept { return spectrum.get(); }
    void forwardInPlace() noexcept;
    void inverseInPlace() noexcept;

private:
    struct FreeAligned
    {
        void operator()(float* p) const noexcept;
    };

    int n = 4;
    fftplans::Slots* plans = nullptr; // the size's shared plans
    std::unique_ptr<float[], FreeAligned> time, spectrum;
};
} // namespace dorven
