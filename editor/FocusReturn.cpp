#include "editor/FocusReturn.h"

#include <algorithm>

namespace dorven
{
namespace
{
// The app's modal windows other than the given one (its pop-ups), as they are now.
template <typename Visit>
void forEachPopUpWindow(const juce::Component* ownWindow, Visit&& visit)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent(i))
            if (auto* window = c->getTopLevelComponent(); window != ownWindow && window->isOnDesktop())
                visit(*window);
}
} // namespace

FocusReturn::FocusReturn(juce::Component& h) : home(h)
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusReturn::~FocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto* window : watched)
        window->removeComponentListener(this);
}

void FocusReturn::homeFocusChanged()
{
    if (home.hasKeyboardFocus(true))
        lastFocused = juce::Component::getCurrentlyFocusedComponent();
    else
        forEachPopUpWindow(home.getTopLevelComponent(), [this](juce::Component& popUp) { watch(popUp); });
}

void FocusReturn::globalFocusChanged(juce::Component* focused)
{
    auto* window = home.getTopLevelComponent();
    if (focused != nullptr && focused == window && window != &home)
        giveKeyboardTo(lastFocused.getComponent());
}

void FocusReturn::watch(juce::Component& window)
{
    if (std::find(watched.begin(), watched.end(), &window) != watched.end())
        return;
    watched.push_back(&window);
    window.addComponentListener(this);
}

void FocusReturn::componentVisibilityChanged(juce::Component& window)
{
    if (! window.isVisible())
        closed(window);
}

void FocusReturn::componentBeingDeleted(juce::Component& window)
{
    closed(window);
}

void FocusReturn::closed(juce::Component& window)
{
    const auto found = std::find(watched.begin(), watched.end(), &window);
    if (found == watched.end())
        return;
    watched.erase(found);
    window.removeComponentListener(this);
    // Read now: a little later the closing window's own focus loss clears it in any case.
    if (! watched.empty() || ! juce::Process::isForegroundProcess())
        return;

    // Now, so that keys pressed while a choice keeps the app busy (full screen can take a second)
    // wait for the window in X's queue; and again once the pop-up's result handlers have run, as
    // one of them may have given the keyboard to an overlay.
    giveKeyboardBack();
    juce::MessageManager::callAsync([self = juce::WeakReference<FocusReturn>(this)] {
        if (self != nullptr)
            self->giveKeyboardBack();
    });
}

void FocusReturn::giveKeyboardBack()
{
    if (! home.isShowing())
        return;
    auto* window = home.getTopLevelComponent();
    // A pop-up opened meanwhile (the next question) has the keyboard: it is watched in turn.
    bool anotherOpen = false;
    forEachPopUpWindow(window, [&](juce::Component& w) {
        if (w.isShowing())
        {
            anotherOpen = true;
            watch(w);
        }
    });
    if (anotherOpen)
        return;

    // The component that took the keyboard while the pop-up closed (an overlay it opened), else the
    // one that had it before.
    auto* target = lastFocused.getComponent();
    if (auto* now = juce::Component::getCurrentlyFocusedComponent(); now == &home || home.isParentOf(now))
        target = now;
    window->toFront(true);
    giveKeyboardTo(target);

    // When the window next hears from X that it has the keyboard (the event may wait in the queue
    // until the next key), it hands the keyboard to the component that had it when the window lost
    // it. An overlay the pop-up opened would lose it again: the window is made to remember it.
    auto* peer = window->getPeer();
    auto* now = juce::Component::getCurrentlyFocusedComponent();
    if (peer != nullptr && now != nullptr && peer->getLastFocusedSubcomponent() != nullptr
        && peer->getLastFocusedSubcomponent() != now)
    {
        peer->handleFocusLoss();
        now->grabKeyboardFocus();
    }
}

void FocusReturn::giveKeyboardTo(juce::Component* target)
{
    auto* to = target != nullptr && target->isShowing() && target->getWantsKeyboardFocus() ? target : &home;
    if (! to->hasKeyboardFocus(false))
        to->grabKeyboardFocus();
}
} // namespace dorven
