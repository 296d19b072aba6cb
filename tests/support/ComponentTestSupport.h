#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Helpers for headless component tests: draw into an image, snapshot a component, send it
// synthetic mouse events and count what was drawn. Message thread.
namespace dorven::test
{
// An ARGB image of w x h, cleared to transparent (or filled with background), after draw ran on it.
juce::Image render(int w, int h, const std::function<void(juce::Graphics&)>& draw,
                   juce::Colour background = juce::Colour(0x00000000u));

// The component and its children drawn at scale 1 into an image of its size.
juce::Image snapshot(juce::Component& component);

// Mouse events go to the deepest visible child of target under the point that takes clicks (the
// target itself when it is not visible or nothing else is there), with the point converted into
// that child's coordinates. Points are in target's coordinates; the modifiers carry the button.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// The component a mouse event at the point would reach.
juce::Component& componentAt(juce::Component& target, juce::Point<int> point);

// Press and release at one point.
void click(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers = leftButton);
// Press only, or release only (after a press at pressedAt).
void mouseDown(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers = leftButton);
void mouseUp(juce::Component& target, juce::Point<int> point, juce::Point<int> pressedAt,
             juce::ModifierKeys modifiers = leftButton, bool dragged = false);
// Two clicks, the second with a click count of 2, then mouseDoubleClick.
void doubleClick(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers = leftButton);
// Press at from, drags in steps equal moves to to, release at to; every event goes to the
// component pressed, as JUCE does while a button is held.
void drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 4,
          juce::ModifierKeys modifiers = leftButton);
// The same without the release: the button stays held at to.
void dragAndHold(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 4,
                 juce::ModifierKeys modifiers = leftButton);
// Moves the mouse over the point without a button (hover).
void mouseMove(juce::Component& target, juce::Point<int> point);
// One wheel step; deltaY > 0 is away from the user (JUCE's sign).
void wheel(juce::Component& target, juce::Point<int> point, float deltaY, float deltaX = 0.0f,
           juce::ModifierKeys modifiers = {});

// Counts the repaint requests of a component while it is visible, from construction on, through the
// component's cached-image slot (which it must not use otherwise; painting stays as it was).
class RepaintCounter
{
public:
    explicit RepaintCounter(juce::Component& component);
    ~RepaintCounter();
    int count() const { return *requests; }
    void reset() { *requests = 0; }

private:
    juce::Component& component;
    std::shared_ptr<int> requests = std::make_shared<int>(0);
};

// Pixels of the area (clipped to the image) for which test holds.
int countPixels(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test);
// Pixels of the area whose alpha is above the threshold: what was really drawn.
int drawnPixels(const juce::Image& image, juce::Rectangle<int> area, int alphaAbove = 100);
// The highest alpha in the area, or in the whole image.
int maxAlpha(const juce::Image& image, juce::Rectangle<int> area);
int maxAlpha(const juce::Image& image);

// Pixels that differ from the background colour inside a box and outside it.
struct Coverage
{
    int inside = 0, outside = 0;
};
Coverage coverage(const juce::Image& image, juce::Rectangle<int> box,
                  juce::Colour background = juce::Colour(0x00000000u));

// Height in rows of everything drawn with alpha above half; 0 for an empty image.
int inkHeight(const juce::Image& image);

// Without an X display JUCE knows no monitor, and laying out a dialog (juce::AlertWindow) then
// dereferences the missing one: tests that open dialogs call this first to give JUCE one
// imaginary 2560 x 1600 monitor. Does nothing when a display exists.
void ensureDisplayForDialogs();

// Runs the message loop for a while, so posted messages and modal callbacks arrive.
void runMessages(int milliseconds = 30);

// Runs the message loop until done() holds or the deadline passes; the default is generous, as the
// machine may be loaded. Returns done().
bool runMessagesUntil(const std::function<bool()>& done, int timeoutMs = 60000);
} // namespace dorven::test
