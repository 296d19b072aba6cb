#pragma once

#include <cstdint>

// Pink noise (white noise through a three-pole pinking filter), about -12 dBFS, the same frames on
// every run: the signal of the engine and whole-processor benchmarks.
inline void fillPinkNoise(float* left, float* right, int frames)
{
    std::uint32_t seed = 1234567u;
    double b[2][3] {};
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            const double white = (double) (seed >> 8) / 8388608.0 - 1.0;
            b[c][0] = 0.99765 * b[c][0] + white * 0.0990460;
            b[c][1] = 0.96300 * b[c][1] + white * 0.2965164;
            b[c][2] = 0.57000 * b[c][2] + white * 1.0526913;
            const double pink = (b[c][0] + b[c][1] + b[c][2] + white * 0.1848) * 0.05;
            (c == 0 ? left : right)[i] = (float) pink;
        }
}
