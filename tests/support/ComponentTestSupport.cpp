/*
 * Calls the mouse handlers of components directly with hand-built events, and turns drawn images
 * into numbers that tests can compare. Each gesture picks a receiver with componentAt, converts
 * its points from the target's space with inReceiver, and wraps them with makeEvent. Because
 * JUCE's own dispatch is bypassed, listeners added with addMouseListener hear nothing of these
 * events. Repaints are counted through an object placed in the component's cached-image slot, and
 * the image measurements read pixels one at a time.
 */
#include "support/ComponentTestSupport.h"

namespace dorven::test
{
namespace
{
// Event time and press time are the same instant, so a handler sees a press of zero length, and a
// double click shows only in the click count passed in. The press point stays separate from the
// current one, because drag offsets are computed from the two.
juce::MouseEvent makeEvent(juce::Component& receiver, juce::Point<int> local, juce::ModifierKeys modifiers,
                           juce::Point<int> localDown, int clicks, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local.toFloat(), modifiers,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &receiver, &receiver, now,
                            localDown.toFloat(), now, clicks, dragged);
}

// The point of target's space in receiver's space.
juce::Point<int> inReceiver(juce::Component& target, juce::Component& receiver, juce::Point<int> point)
{
    return &receiver == &target ? point : receiver.getLocalPoint(&target, point);
}
} // namespace

juce::Image render(int w, int h, const std::function<void(juce::Graphics&)>& draw, juce::Colour background)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    if (! background.isTransparent())
        g.fillAll(background);
    draw(g);
    return image;
}

juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

juce::Component& componentAt(juce::Component& target, juce::Point<int> point)
{
    // A point outside target also finds nothing, so the event then goes to target itself with
    // coordinates beyond its bounds.
    auto* found = target.getComponentAt(point);
    return found != nullptr ? *found : target;
}

void mouseDown(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers)
{
    auto& receiver = componentAt(target, point);
    const auto local = inReceiver(target, receiver, point);
    receiver.mouseDown(makeEvent(receiver, local, modifiers, local, 1, false));
}

void mouseUp(juce::Component& target, juce::Point<int> point, juce::Point<int> pressedAt, juce::ModifierKeys modifiers,
             bool dragged)
{
    // The receiver is looked up where the press was, not where the release is: a button pressed
    // and then left still gets its mouseUp, with a position outside it.
    auto& receiver = componentAt(target, pressedAt);
    receiver.mouseUp(makeEvent(receiver, inReceiver(target, receiver, point), modifiers,
                               inReceiver(target, receiver, pressedAt), 1, dragged));
}

void click(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers)
{
    mouseDown(target, point, modifiers);
    mouseUp(target, point, point, modifiers);
}

void doubleClick(juce::Component& target, juce::Point<int> point, juce::ModifierKeys modifiers)
{
    click(target, point, modifiers);
    // Looked up again because the first click may have changed what lies under the point. The
    // second press and release carry the count 2 before mouseDoubleClick follows, the order in
    // which JUCE calls them.
    auto& receiver = componentAt(target, point);
    const auto local = inReceiver(target, receiver, point);
    receiver.mouseDown(makeEvent(receiver, local, modifiers, local, 2, false));
    receiver.mouseUp(makeEvent(receiver, local, modifiers, local, 2, false));
    receiver.mouseDoubleClick(makeEvent(receiver, local, modifiers, local, 2, false));
}

void dragAndHold(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps,
                 juce::ModifierKeys modifiers)
{
    // Found once and kept for the whole gesture, so the drags still reach the pressed component
    // after it has moved away from under the point.
    auto& receiver = componentAt(target, from);
    const auto down = inReceiver(target, receiver, from);
    receiver.mouseDown(makeEvent(receiver, down, modifiers, down, 1, false));
    // A count of zero or less still gives one drag, straight to the end point.
    steps = juce::jmax(1, steps);
    // Multiplying before dividing makes the last step land exactly on the end point despite
    // integer division: from x = 10 to 20 in 4 steps gives 12, 15, 17 and 20.
    for (int i = 1; i <= steps; ++i)
    {
        // Like JUCE, the press point is given in the receiver's coordinates of the moment, so a
        // receiver that moves while dragged still sees the true offset since the press.
        const auto p = from + (to - from) * i / steps;
        receiver.mouseDrag(makeEvent(receiver, inReceiver(target, receiver, p), modifiers,
                                     inReceiver(target, receiver, from), 1, true));
    }
}

void drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps, juce::ModifierKeys modifiers)
{
    // Must be found before the drag: afterwards another component may lie at the starting point,
    // and the release would go to that one.
    auto& receiver = componentAt(target, from);
    dragAndHold(target, from, to, steps, modifiers);
    receiver.mouseUp(makeEvent(receiver, inReceiver(target, receiver, to), modifiers,
                               inReceiver(target, receiver, from), 1, true));
}

void mouseMove(juce::Component& target, juce::Point<int> point)
{
    auto& receiver = componentAt(target, point);
    const auto local = inReceiver(target, receiver, point);
    receiver.mouseMove(makeEvent(receiver, local, {}, local, 0, false));
}

void wheel(juce::Component& target, juce::Point<int> point, float deltaY, float deltaX, juce::ModifierKeys modifiers)
{
    // A receiver that does not override mouseWheelMove passes the event to its parent by JUCE's
    // default, so a wheel over a child can scroll what contains it.
    auto& receiver = componentAt(target, point);
    const auto local = inReceiver(target, receiver, point);
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    receiver.mouseWheelMove(makeEvent(receiver, local, modifiers, local, 0, false), details);
}

namespace
{
// Holds no image: it draws the component afresh on each paint and uses the slot only to hear of
// invalidations.
struct CountingImage final : juce::CachedComponentImage
{
    CountingImage(juce::Component& c, std::shared_ptr<int> n) : owner(c), requests(std::move(n)) {}
    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, true); }
    bool invalidateAll() override
    {
        ++*requests;
        // True lets the repaint request travel on to the parent and window; false would end it
        // here.
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++*requests;
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    // Shared with the RepaintCounter, so the number stays valid whichever of the two is destroyed
    // first.
    std::shared_ptr<int> requests;
};
} // namespace

RepaintCounter::RepaintCounter(juce::Component& c) : component(c)
{
    // The component takes ownership of the new object.
    component.setCachedComponentImage(new CountingImage(component, requests));
    // Changing the cached image makes JUCE repaint the component, and that request must not be
    // counted.
    reset();
}

// Deletes the CountingImage, so the component must outlive its counter.
RepaintCounter::~RepaintCounter() { component.setCachedComponentImage(nullptr); }

int countPixels(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    // Keeps getPixelAt within the image; an area wholly outside it counts 0.
    const auto clipped = area.getIntersection(image.getBounds());
    int n = 0;
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

int drawnPixels(const juce::Image& image, juce::Rectangle<int> area, int alphaAbove)
{
    // Strictly above: with a threshold of 100, alpha 100 is not counted and 101 is.
    return countPixels(image, area, [alphaAbove](juce::Colour c) { return (int) c.getAlpha() > alphaAbove; });
}

int maxAlpha(const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    // Borrows the clipped walk of countPixels; the test returns false because only the captured
    // maximum matters.
    countPixels(image, area, [&best](juce::Colour c) {
        best = juce::jmax(best, (int) c.getAlpha());
        return false;
    });
    return best;
}

int maxAlpha(const juce::Image& image)
{
    return maxAlpha(image, image.getBounds());
}

Coverage coverage(const juce::Image& image, juce::Rectangle<int> box, juce::Colour background)
{
    Coverage c;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getARGB() != background.getARGB())
                (box.contains(x, y) ? c.inside : c.outside)++;
    return c;
}

int inkHeight(const juce::Image& image)
{
    // Starting values that leave bottom below top when no pixel qualifies. Empty rows between
    // drawn ones count: ink in rows 3 and 7 alone gives 7 - 3 + 1 = 5.
    int top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 128)
            {
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

void ensureDisplayForDialogs()
{
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    if (! displays.displays.isEmpty())
        return;
    juce::Displays::Display display;
    display.isMain = true;
    display.totalArea = display.userArea = { 0, 0, 2560, 1600 };
    display.scale = 1.0;
    display.dpi = 96.0;
    displays.displays.add(display);
}

void runMessages(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

bool runMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // The condition is checked before any message runs, then after each slice of about 5 ms.
    while (! done() && juce::Time::getMillisecondCounterHiRes() < deadline)
        runMessages(5);
    // Asked once more, so a condition met during the last slice counts as success. done() must
    // therefore give the same answer when called again.
    return done();
}
} // namespace dorven::test
