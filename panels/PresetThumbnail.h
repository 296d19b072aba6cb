#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace dorven
{
// Number of points of a preset's thumbnail curve.
inline constexpr int thumbnailPoints = 30;

// The summed response in dB of the switched-on bands among those a load of the preset document
// applies (the first 24 valid "Band" children), designed for 48 kHz, at thumbnailPoints
// frequencies 20 Hz x 1000^(i / 29) (20 Hz to 20 kHz). Zeros without a document. Any thread.
std::vector<float> presetThumbnailCurve(const juce::XmlElement* preset);

// The y of a curve value in a box: +-12 dB reach 42 % of the box height from its middle,
// clamped to 2 px inside the box. Any thread.
float thumbnailY(float valueDb, float boxY, float boxHeight) noexcept;
} // namespace dorven
