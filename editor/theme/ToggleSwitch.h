#pragma once

#include "editor/theme/Palette.h"
#include "editor/theme/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// An on/off switch (a capsule track with a thumb) followed by its caption.
class ToggleSwitch : public PrimaryButtonOnly<juce::Button>, public PaletteFollower
{
public:
    // The caption is the button's name and text; clicking toggles the state. Message thread.
    ToggleSwitch(const juce::String& caption, juce::Colour accent);

    juce::Colour accent;   // colour of the switched-on track; remapped on a skin switch

    // Track geometry for a switch of the given height: (1, y, 1.9 e, e) with e = min(height - 2, 18).
    static juce::Rectangle<float> trackBounds(float height);
    // Where the caption starts for a switch of the given height (8 px after the track), and its font.
    static int captionX(float height);
    static juce::Font captionFont();
    // The width that shows the caption whole at full scale for a switch of the given height.
    int widthForCaption(float height) const;

    // Remaps accent and repaints. Message thread.
    void paletteChanged(const Palette& oldPalette) override;

protected:
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToggleSwitch)
};
} // namespace dorven::theme
