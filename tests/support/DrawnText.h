#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a component's own painting draws as text, read back glyph by glyph while it paints, so a
// test can see text that was cut short, squeezed or clipped with the font and box the code really
// used. Message thread.
namespace dorven::test
{
// One line of text as one drawing call put it on screen.
struct DrawnRun
{
    juce::String text;                          // the characters drawn (an elided text ends in dots)
    juce::Rectangle<float> ink;                 // union of the glyph outlines, in the coordinates of `within`
    float height = 0.0f;                        // font height
    float horizontalScale = 1.0f;               // the smallest horizontal scale of its glyphs (fitted text squeezes)
    bool clipped = false;                       // some glyph reaches outside the clip region in effect
    const juce::Component* component = nullptr; // whose paint drew it
};

// The runs that paint() and paintOverChildren() of the component itself draw (not its children),
// with ink in the coordinates of `within` (an ancestor, or the component itself when null).
std::vector<DrawnRun> drawnText(juce::Component& component, const juce::Component* within = nullptr);

// drawnText of the component and every visible descendant with a non-empty size (visible as far
// as every ancestor up to root is concerned), ink in root's coordinates.
std::vector<DrawnRun> drawnTextOfTree(juce::Component& root);

// Whether a drawn text holds an ellipsis: two or more dots, or the ellipsis character.
bool hasEllipsis(const juce::String& text);
} // namespace dorven::test
