#pragma once

#include "editor/theme/Palette.h"
#include "editor/theme/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// A button that shows one of the 32 vector icons of drawIcon, with a frame while hovered,
// pressed, toggled on or when framed is set.
class IconButton : public PrimaryButtonOnly<juce::Button>, public PaletteFollower
{
public:
    // colour: read from the current palette (colourOf), so a button built under a saved skin starts
    // in that skin; the skin switch remaps it afterwards. Message thread.
    IconButton(int iconId, juce::Colour colour);

    int iconId;            // icon number 0 to 31; owners may change it and repaint
    juce::Colour colour;   // icon colour; remapped on a skin switch
    bool framed = false;   // always draw the frame

    // Remaps colour and repaints. Message thread.
    void paletteChanged(const Palette& oldPalette) override;

protected:
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconButton)
};
} // namespace dorven::theme
