#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorven
{
// Where the band editor's pieces go for a size; pure, in pixels.
struct BandEditorLayout
{
    juce::Rectangle<int> badge, shapeBox, placementBox, slopeBox;
    juce::Rectangle<int> soloButton, powerButton, previousButton, nextButton, deleteButton;
    juce::Rectangle<int> freqKnob, gainKnob, qKnob, curveView, hint;
    bool stepButtonsVisible = false; // previous and next fit (header at least 620 wide, a band shown)
    bool curveVisible = false;       // a band is shown and the curve has more than 100 px
};

// Layout of a band editor of width x height; bandShown decides the step buttons and the curve.
BandEditorLayout layoutBandEditor(int width, int height, bool bandShown);

// Where the dynamic section's pieces go for a size; pure, in pixels.
struct DynamicPanelLayout
{
    juce::Rectangle<int> title, dynamicSwitch, sidechainButton;
    juce::Rectangle<int> learnButton, autoButton, freeButton, spectralButton, listenButton;
    juce::Rectangle<int> threshold, range, attack, release, triggerLow, triggerHigh; // LOW, HIGH empty without room
    juce::Rectangle<int> meter, status; // the status row: meter track piece and status text
};

// Layout of the dynamic section; freeTrigger makes room for LOW and HIGH. The title is 100 px wide,
// or as wide as titleWidth (the drawn title's width) needs while the switch and SC keep their room.
DynamicPanelLayout layoutDynamicPanel(int width, int height, bool freeTrigger, int titleWidth = 0);

// Width in px of the dynamic gain meter's bar over a 110 px track; 0 when inactive or without range.
float meterBarWidth(float gainDb, float rangeDb, bool active);

// The curve view's level scale in dB at the plot's top and bottom edge.
float curveViewScale(float gainDb, float rangeDb);
} // namespace dorven
