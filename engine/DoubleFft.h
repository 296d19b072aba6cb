#pragma once

#include <complex>
#include <vector>

namespace dorven
{
// Radix-2 complex FFT in double precision for kernel design (builder and message threads).
// Each object owns its tables and scratch, so an object must not be shared between threads.
// Construction and the vector-sized calls allocate; never use it on the audio thread.
class DoubleFft
{
public:
    // order: log2 of the transform size, 1..24.
    explicit DoubleFft(int order);

    int size() const { return n; }

    // In place, unnormalised forward transform (e^-j) of size() points.
    void forward(std::complex<double>* data) const;
    // In place inverse transform (e^+j), normalised by 1/size().
    void inverse(std::complex<double>* data) const;

    // Real signal from its non-negative frequency bins 0..size()/2 (Hermitian symmetry assumed,
    // the imaginary parts of bins 0 and size()/2 ignored); normalised. Writes size() samples.
    void inverseReal(const std::complex<double>* bins, double* out);
    // Bins 0..size()/2 of a real signal of size() samples (unnormalised).
    void forwardReal(const double* in, std::complex<double>* bins);

private:
    void transform(std::complex<double>* data, bool inverse) const;

    int n = 2;
    std::vector<std::complex<double>> twiddles; // e^(-j 2 pi k / n), k < n/2
    std::vector<int> bitReverse;
    std::vector<std::complex<double>> scratch;
};
} // namespace dorven
