#pragma once

namespace dorven
{
// The analysis grid: 240 points at 1/24 octave from 20 Hz, used by the spectral dynamics, EQ matching,
// the genre curves and the instance registry's curves.
inline constexpr int gridSize = 240;

// Frequency of grid point k in Hz: 20 x 2^(k/24). Any thread.
double gridFrequency(int k);

// Nearest grid point of a frequency in Hz (halves to even), limited to 0..239. Any thread.
int gridIndex(double frequencyHz);
} // namespace dorven
