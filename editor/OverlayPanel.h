#pragma once

#include "editor/theme/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// What the help and about overlays share: they cover the editor, dim it, draw one glass panel,
// and hide on their close button, on Escape without Shift, Ctrl or Alt, and on a press outside
// the panel. Message thread.
class OverlayPanel : public juce::Component
{
public:
    ~OverlayPanel() override;

    theme::IconButton& getCloseButton() { return closeButton; }

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;

protected:
    // panelAlpha: the alpha of the panel's inner fill.
    explicit OverlayPanel(juce::uint8 panelAlpha);

    // The panel's rectangle for the overlay's current size.
    virtual juce::Rectangle<int> panelBounds() const = 0;
    // Draws what the panel holds, over its fill.
    virtual void paintPanel(juce::Graphics&) = 0;
    // Shows the overlay on top with the keyboard focus.
    void present();

    theme::IconButton closeButton;

private:
    const juce::uint8 panelAlpha;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverlayPanel)
};

// Escape without Shift, Ctrl or Alt: the key that closes an overlay.
bool isPlainEscape(const juce::KeyPress& key);
} // namespace dorven
