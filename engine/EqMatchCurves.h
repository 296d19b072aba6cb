#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace dorven
{
// The ten genre names in table order, built once on first use. Any thread.
const juce::StringArray& genreNames();

// The 240-point target curve of a genre (index limited to 0..9) in dB: the table levels interpolated
// on log frequency, minus 4.5 dB per octave through 1 kHz. Message thread.
std::vector<float> genreTargetCurve(int genre);

// The table level of a genre (limited to 0..9) at one frequency in Hz, without the slope term.
double genreTargetDb(int genre, double frequencyHz);

// Reference minus learned on the grid, level-neutral over 100 Hz..10 kHz, smoothed over nine points
// and limited to +-limitDb; 240 zeros when either curve does not have 240 points. Message thread.
std::vector<float> matchDifference(const std::vector<float>& reference, const std::vector<float>& learned,
                                   double limitDb);
} // namespace dorven
