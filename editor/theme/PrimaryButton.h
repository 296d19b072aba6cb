#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// A button that acts on the primary (left) mouse button only. JUCE's buttons click on any button,
// so a right-click meant for a menu would also click them; here another button's press, drag and
// release neither show the button pressed nor click it. Message thread.
template <class ButtonBase>
class PrimaryButtonOnly : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;

    static bool isPrimary(const juce::MouseEvent& e) { return e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu(); }

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (isPrimary(e))
            ButtonBase::mouseDown(e);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (isPrimary(e))
            ButtonBase::mouseDrag(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (isPrimary(e))
            ButtonBase::mouseUp(e);
    }
};

// The text button and link of the interface; every button of the program is one of the theme's.
using TextButton = PrimaryButtonOnly<juce::TextButton>;
using HyperlinkButton = PrimaryButtonOnly<juce::HyperlinkButton>;
} // namespace dorven::theme
