#pragma once

#include "graph/GraphGeometry.h"

#include <vector>

namespace dorven
{
// One frequency label of the scale: its frequency (Hz), x and text.
struct FrequencyLabel
{
    double frequency = 0.0;
    float x = 0.0f;
    juce::String text;
};

// The frequency labels drawn, in the order they were placed: mantissas 2, 5, 1, 3, 4, 6, 7, 8, 9
// over the decades 10 Hz to 10 kHz, 20 Hz..20 kHz only, 12 px inside the plot and 40 px apart.
std::vector<FrequencyLabel> frequencyLabels(const GraphAxes& axes);

// "20", "500", "1k", "20k".
juce::String frequencyLabelText(double frequencyHz);

// The grid's frequency lines: i x 10^d Hz inside the plot, with whether it is a decade line.
struct FrequencyLine
{
    double frequency = 0.0;
    bool decade = false;
};
std::vector<FrequencyLine> frequencyLines(const GraphAxes& axes);

// The decibel line values for a range (dB): from -range to +range in steps of 1, 2, 3 or 6 dB.
std::vector<double> decibelLineValues(double range);

// "0", "+6", "-12".
juce::String decibelLabelText(double dB);

// The analyser scale labels (dB) for a spectrum floor: every 10 dB (20 dB below -100) from the
// first step below 0 down to, but not including, the floor.
std::vector<int> analyserLabelValues(float spectrumFloor);
} // namespace dorven
