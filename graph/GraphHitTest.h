#pragma once

#include "graph/GraphGeometry.h"

#include <array>
#include <functional>
#include <vector>

namespace dorven
{
// Handle points and used flags of the 24 bands as the graph last drew them.
struct HandleSet
{
    std::array<juce::Point<float>, numBands> points {};
    std::array<bool, numBands> used {};
};

HandleSet makeHandleSet(const std::array<BandSettings, numBands>& bands, const GraphAxes& axes);

// The used band whose handle is nearest to p within 12 px (the primary band counts 1 px nearer;
// the lower index wins a tie), or -1.
int nearestHandle(const HandleSet& handles, int primary, juce::Point<float> p) noexcept;

// Whether p lies within 7 px vertically of the main sum curve at its x, inside the plot.
bool isNearCurve(const std::vector<float>& mainSum, const GraphAxes& axes, juce::Point<float> p) noexcept;

// The lasso's selection: base plus every used band whose handle lies in rect (left and top edges
// included, right and bottom excluded), without duplicates, in ascending order.
std::vector<int> lassoSelection(const HandleSet& handles, juce::Rectangle<float> rect, const std::vector<int>& base);

// A peak found in a spectrum around a frequency.
struct SpectrumPeak
{
    bool found = false;
    double frequency = 0.0; // Hz
    double q = 1.0;
    float level = -150.0f;  // dB
};

// The highest level within a third of an octave of centre (kept within low..high Hz), when it
// stands at least 3 dB above the lower window end and not on an edge, with its -3 dB width as Q.
SpectrumPeak findSpectrumPeak(const std::function<float(double)>& levelAt, double centre, double low, double high);

// The spectrum level (dB) the graph shows at a frequency, with the 4.5 dB per octave display tilt
// around 1 kHz when tilt is on.
float tiltedLevel(float levelDb, double frequencyHz, bool tilt) noexcept;

// Where the read-out label box of a band goes: right of and above the handle point when there is
// room, else left of or below it, always inside the plot inset by 4 px.
juce::Rectangle<float> bandLabelBox(juce::Point<float> handle, float textWidth, juce::Rectangle<float> plot) noexcept;
} // namespace dorven
