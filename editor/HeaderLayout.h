#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven::header
{
// Where the header bar's children go for a bar of width x height: pure arithmetic, any thread.
// Left to right: presets, logo area, preset browser, undo, redo, Init, A/B control, copy,
// settings, help, bypass. Every slice and gap is limited by what remains, so a bar too narrow for
// its content shrinks the slices toward 0 and never gives a negative size.
struct HeaderSlices
{
    juce::Rectangle<int> presets;
    juce::Rectangle<int> logoArea;
    juce::Rectangle<int> presetBrowser;
    juce::Rectangle<int> undo;
    juce::Rectangle<int> redo;
    juce::Rectangle<int> init;
    juce::Rectangle<int> abArea;
    juce::Rectangle<int> abControl;
    juce::Rectangle<int> copy;
    juce::Rectangle<int> settings;
    juce::Rectangle<int> help;
    juce::Rectangle<int> bypass;
};

HeaderSlices computeHeaderSlices(int width, int height);

// The logo area's drawing boxes for one skin (the classic skin puts the subtitle beside the word
// mark, the others under it).
struct LogoBoxes
{
    juce::Rectangle<float> mark;       // the emblem's square
    juce::Rectangle<float> wordmark;   // the box the word mark is drawn into
    juce::Rectangle<float> subtitle;   // empty when the subtitle is hidden
    juce::Rectangle<float> separator;  // classic skin only; empty otherwise
};

// markSize 40 or 46; subtitleBelow for skins with a word-mark colour. wordmarkWidth is the width
// the word mark drew (it is known only after drawing, so the caller measures and calls again);
// subtitleWidth the subtitle's text width in the classic font.
LogoBoxes computeLogoBoxes(juce::Rectangle<int> logoArea, float markSize, bool subtitleBelow, float wordmarkWidth,
                           float subtitleWidth);

// The subtitle's extra kerning so that it spans the word mark: clamp((A - E) / max(G - E, 1), 0, 1)
// for the word mark's width A, the plain text width E and the width G at kerning 1.0.
float subtitleKerning(float wordmarkWidth, float plainWidth, float widthAtKerningOne);
} // namespace dorven::header
