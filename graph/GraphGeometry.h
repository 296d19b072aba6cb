#pragma once

#include "engine/BandSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace dorven
{
// The frequency graph's areas for a component size: the plot, the piano strip (empty when hidden)
// and the frequency-label strip. Pure; any thread.
struct GraphLayout
{
    juce::Rectangle<float> plot;
    juce::Rectangle<float> piano;
    juce::Rectangle<float> scale;
};

GraphLayout computeGraphLayout(float width, float height, bool pianoShown);

// The frequencies (Hz) at which the graph computes every curve: max(64, plot width / 2) points from
// low to high, evenly spaced on the logarithmic axis. Pure; allocates.
std::vector<double> buildFrequencyGrid(float plotWidth, double zoomLow, double zoomHigh);

// The vertical range of the curves in dB (3, 6, 12 or 30) for a "displayRange" index, clamped to 0..3.
double displayRangeForIndex(int index) noexcept;

// The graph's coordinate maps between pixels and frequency (Hz), curve level (dB) and spectrum
// level (dB). Value type; any thread.
struct GraphAxes
{
    juce::Rectangle<float> plot;
    double zoomLow = 10.0;         // Hz at the plot's left edge
    double zoomHigh = 40000.0;     // Hz at the plot's right edge
    double range = 12.0;           // dB from 0 dB to the top and bottom curve lines
    float spectrumFloor = -90.0f;  // dB of the spectrum at the plot's bottom edge

    // x of a frequency; frequencies below 1 Hz are taken as 1 Hz. Not clamped to the plot.
    float frequencyToX(double hz) const noexcept;
    // Frequency under an x; a plot narrower than 1 px counts as 1 px wide. Not clamped.
    double xToFrequency(float x) const noexcept;
    // y of a curve level: 0 dB in the middle, +range and -range 16 px inside the top and bottom.
    float decibelsToY(double dB) const noexcept;
    // Curve level under a y; finite for any plot height (the scale divisor is at least 1 px).
    double yToDecibels(float y) const noexcept;
    // y of a spectrum level: 0 dB at the top edge, the floor at the bottom edge.
    float spectrumToY(float dB) const noexcept;

private:
    // Pixels per range: half the plot height less 16 px, at least 1.
    float halfSpan() const noexcept;
};

// The zoom a request gives: low clamped to 10..20000 Hz, high at least one octave above it and at
// most 40000 Hz. Pure.
std::pair<double, double> limitZoom(double low, double high) noexcept;

// The zoom after a Ctrl+wheel step: the span (octaves) times 0.8 inwards or 1.25 outwards, kept
// within 1..log2(4000) octaves, with the anchor frequency staying at the fraction u of the width.
std::pair<double, double> wheelZoom(double zoomLow, double zoomHigh, double anchorHz, double u, bool zoomIn) noexcept;

// The zoom while the scale is dragged dx pixels from where the press found panLow..panHigh; the
// span is kept and the edges stop at 10 Hz and 40 kHz.
std::pair<double, double> panZoom(double panLow, double panHigh, float dx, float plotWidth) noexcept;

// Whether a zoom counts as zoomed in (badge and pan cursor).
bool isZoomedIn(double zoomLow, double zoomHigh) noexcept;

// A band's handle point: x of its frequency, y of its gain for gain shapes (else 0 dB), y kept
// 2 px inside the plot's top and bottom.
juce::Point<float> handlePoint(const BandSettings& band, const GraphAxes& axes) noexcept;

// Piano helpers: black keys are notes 1, 3, 6, 8 and 10 of the octave (negative notes too).
bool isBlackKey(int midiNote) noexcept;
// 440 x 2^((note - 69) / 12) Hz.
double midiNoteToHz(double midiNote) noexcept;

// Whether a shape is one of the gain shapes a band's dynamics and the graph's vertical drag act on.
inline bool isGainShape(int type) noexcept { return isGainType(type); }
// Low Cut or High Cut.
inline bool isCutShape(int type) noexcept { return type == lowCut || type == highCut; }
} // namespace dorven
