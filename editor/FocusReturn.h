#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace dorven
{
// Keeps the keyboard with the editor, so its keys work without a click into the window first.
//
// Once a pop-up window of the app closes (a menu or a combo box's list, a dialog, a file chooser,
// a message box), home's window comes to the front with the keyboard. X hands the focus of a
// closing window to its parent, the root window, and unless a window manager steps in no window of
// the app has the keyboard afterwards; JUCE gives it back after a menu only while a component still
// holds the focus, which a click into the menu has already ended. The pop-ups watched: the
// look-and-feel's menu windows as they are built, and the app's modal windows at the moment the
// keyboard leaves home for them. When the last one closes while the app is still the active one
// (the user acted in it; a menu that closes because another application took the keyboard leaves it
// there), the keyboard goes to the component of home that has it or had it before (else to home),
// at once and again after the pop-up's result handlers (which may open an overlay).
//
// And when the window itself takes the keyboard (it does at start and when it comes to the front
// with none of its components holding it), where no key does anything, the keyboard goes on to home.
// Message thread.
class FocusReturn : private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    explicit FocusReturn(juce::Component& home);
    ~FocusReturn() override;

    // Home tells when the keyboard enters or leaves it (focusOfChildComponentChanged). It comes at
    // once, while the pop-up that took the keyboard is still open.
    void homeFocusChanged();
    // Watches a pop-up window of the app from now until it closes.
    void watch(juce::Component& window);
    // The pop-up windows watched now (tests).
    int getNumWatched() const { return (int) watched.size(); }

private:
    void globalFocusChanged(juce::Component* focused) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;
    void closed(juce::Component& window);
    void giveKeyboardBack();
    void giveKeyboardTo(juce::Component* target);

    juce::Component& home;
    juce::Component::SafePointer<juce::Component> lastFocused; // inside home
    std::vector<juce::Component*> watched;

    JUCE_DECLARE_WEAK_REFERENCEABLE(FocusReturn)
};
} // namespace dorven
