#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// Where the stand-alone bar's controls and areas go, from left to right. Pure geometry.
struct BarLayout
{
    juce::Rectangle<int> sourceBox, openButton, playButton, stopButton, loopButton;
    juce::Rectangle<int> referenceButton, mixRefControl;
    juce::Rectangle<int> statusArea, exportButton, deviceArea, audioSettingsButton;
};

// Lays the bar out in bounds: 16 px margins left and right, 10 px top and bottom; each step takes
// its width or what is left, so on a narrow bar the later items shrink to nothing, never overlap.
BarLayout layoutBar(juce::Rectangle<int> bounds);

// "m:ss" of whole seconds (fraction dropped, negative and non-finite as 0): 187 s gives 3:07.
juce::String formatTime(double seconds);

// Whether a file's extension, case ignored, is one of the whole "*.ext" entries of a format
// wildcard ("*.wav;*.aiff"); false for a file without an extension.
bool extensionInWildcard(const juce::File& file, const juce::String& wildcard);

// The fraction of the status area at x, clamped to 0..1; 0 when the area has no width.
double seekRatio(juce::Rectangle<int> statusArea, float x);
} // namespace dorven
