/*
 * Gives overlays their common behaviour: dimming, glass panel, focus and closing. Derived classes
 * supply the panel's rectangle and contents, and call present() once their content is ready.
 * Closing only hides the component, so it can be presented again.
 */
#include "editor/OverlayPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

namespace dorven
{
bool isPlainEscape(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
           && ! mods.isAltDown();
}

OverlayPanel::OverlayPanel(juce::uint8 alpha) : closeButton(4, theme::colourOf(theme::Role::textDim)), panelAlpha(alpha)
{
    setWantsKeyboardFocus(true);
    closeButton.setTooltip("Close");
    closeButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(closeButton);
}

OverlayPanel::~OverlayPanel() = default;

// Visibility comes first because a hidden component cannot take the focus. resized is called
// directly, since showing at an unchanged size triggers no layout.
void OverlayPanel::present()
{
    setVisible(true);
    toFront(true);
    resized();
    repaint();
    grabKeyboardFocus();
}

void OverlayPanel::mouseDown(const juce::MouseEvent& e)
{
    // Presses on child components go to those children, so this sees only the overlay's own area.
    if (! panelBounds().contains(e.getPosition()))
        setVisible(false);
}

bool OverlayPanel::keyPressed(const juce::KeyPress& key)
{
    if (! isPlainEscape(key))
        return false;
    setVisible(false);
    return true;
}

void OverlayPanel::paint(juce::Graphics& g)
{
    using theme::Role;
    // 0x8c is 140 of 255, about 55 % black over the editor.
    g.fillAll(theme::colourOf(Role::black).withAlpha((juce::uint8) 0x8c));
    const auto panel = panelBounds().toFloat();
    theme::drawGlassPanel(g, panel, 16.0f, 1.0f, theme::colourOf(Role::accent));
    g.setColour(theme::colourOf(Role::surface).withAlpha(panelAlpha));
    // Insets the fill by 1 px so the glass edge stays visible, or by half the size if the panel is
    // smaller than 2 px.
    g.fillRoundedRectangle(panel.reduced(juce::jmin(1.0f, panel.getWidth() / 2.0f),
                                         juce::jmin(1.0f, panel.getHeight() / 2.0f)),
                           16.0f);
    paintPanel(g);
}
} // namespace dorven
