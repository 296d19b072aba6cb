#pragma once

#include <vector>

namespace dorven
{
// Real-input FFT in single precision for the audio thread: a half-size complex radix-2 transform on
// split real/imaginary arrays with precomputed tables, so a transform never allocates, locks or calls
// trigonometry. An object keeps its own scratch: one object per thread.
class RealFft
{
public:
    // order: log2 of the real transform size, 2..16. Allocates (message thread).
    explicit RealFft(int order);

    int size() const { return n; }
    int numBins() const { return n / 2 + 1; }

    // Bins 0..size()/2 of size() real samples (unnormalised) into re and im (numBins() each).
    void forward(const float* input, float* re, float* im) noexcept;
    // size() real samples from bins 0..size()/2 (imaginary parts of bins 0 and size()/2 ignored),
    // normalised so that inverse(forward(x)) == x.
    void inverse(const float* re, const float* im, float* output) noexcept;

private:
    void complexTransform(float* re, float* im) const noexcept; // forward, in place, half size

    int n = 4;
    int half = 2;
    std::vector<int> bitReverse;
    std::vector<float> stageCos, stageSin; // per stage of half-span h: cos/sin(-pi k / h) at [h + k]
    std::vector<float> postCos, postSin;   // e^(-j 2 pi k / n), k <= n/2
    std::vector<float> workRe, workIm;
};
} // namespace dorven
