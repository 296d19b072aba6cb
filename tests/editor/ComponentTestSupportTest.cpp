/*
 * Checks the helpers that send mouse events to components and measure rendered pixels. The first
 * test sends events through a parent component and reads back what each Recorder logged, in order
 * and in local coordinates. The second renders an image with one opaque and one faint strip, so
 * that each expected count follows from the strips' areas.
 */
#include "support/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorven::test;

namespace
{
// Records every mouse event it receives, in its own coordinates.
struct Recorder : juce::Component
{
    struct Event
    {
        // One letter per handler, with '2' for a double click, so that a whole gesture reads as a
        // short string in kinds().
        char kind;
        juce::Point<int> at, downAt;
        int clicks;
        bool right;
        float wheelY = 0.0f;
    };
    std::vector<Event> events;

    void record(char kind, const juce::MouseEvent& e, float wheelY = 0.0f)
    {
        events.push_back({ kind, e.getPosition(), e.getMouseDownPosition(), e.getNumberOfClicks(),
                           e.mods.isRightButtonDown(), wheelY });
    }
    void mouseDown(const juce::MouseEvent& e) override { record('d', e); }
    void mouseDrag(const juce::MouseEvent& e) override { record('g', e); }
    void mouseUp(const juce::MouseEvent& e) override { record('u', e); }
    void mouseMove(const juce::MouseEvent& e) override { record('m', e); }
    void mouseDoubleClick(const juce::MouseEvent& e) override { record('2', e); }
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        record('w', e, w.deltaY);
    }

    juce::String kinds() const
    {
        juce::String s;
        for (const auto& e : events)
            s << juce::String::charToString((juce::juce_wchar) e.kind);
        return s;
    }
};
} // namespace

TEST(ComponentTestSupport, EventsReachTheChildUnderThePointInItsCoordinates)
{
    Recorder parent, child, hidden;
    parent.setBounds(0, 0, 200, 100);
    parent.setVisible(true);
    parent.addAndMakeVisible(child);
    child.setBounds(50, 20, 40, 30);
    // Added after child and as large as the parent, it lies on top and would take each hit if
    // visibility were ignored.
    parent.addChildComponent(hidden); // invisible: never hit
    hidden.setBounds(0, 0, 200, 100);

    click(parent, { 60, 25 }, rightButton);
    EXPECT_EQ(child.kinds(), "du");
    EXPECT_EQ(child.events[0].at, juce::Point<int>(10, 5));
    // The release must still report the right button, not just the press.
    EXPECT_TRUE(child.events[1].right);

    click(parent, { 5, 5 });
    EXPECT_EQ(parent.kinds(), "du");

    // A drag stays with the component pressed, even outside it.
    child.events.clear();
    drag(parent, { 55, 25 }, { 155, 25 }, 2);
    EXPECT_EQ(child.kinds(), "dggu");
    // The end point 155 less the child's x of 50 gives 105, well beyond its width of 40.
    EXPECT_EQ(child.events[2].at, juce::Point<int>(105, 5));
    EXPECT_EQ(child.events[3].downAt, juce::Point<int>(5, 5));

    child.events.clear();
    doubleClick(parent, { 60, 30 });
    wheel(parent, { 60, 30 }, 0.25f);
    mouseMove(parent, { 61, 30 });
    EXPECT_EQ(child.kinds(), "dudu2wm");
    // Index 2 is the second press, which carries the click count of 2; the wheel event follows the
    // double click at index 5.
    EXPECT_EQ(child.events[2].clicks, 2);
    EXPECT_FLOAT_EQ(child.events[5].wheelY, 0.25f);
    EXPECT_TRUE(hidden.events.empty());

    // A component that is not visible takes the events itself.
    Recorder alone;
    alone.setSize(10, 10);
    click(alone, { 3, 3 });
    EXPECT_EQ(alone.kinds(), "du");
}

TEST(ComponentTestSupport, PixelCountsStayInsideTheImage)
{
    const auto image = render(20, 10, [](juce::Graphics& g) {
        g.setColour(juce::Colours::white);
        g.fillRect(0, 0, 5, 10);
        g.setColour(juce::Colours::white.withAlpha(0.2f));
        g.fillRect(5, 0, 5, 10);
    });
    // Only the opaque 5 x 10 strip counts: the faint one, at alpha 0.2 * 255 = 51, stays below the
    // default threshold but passes the 10 used next.
    EXPECT_EQ(drawnPixels(image, { -10, -10, 100, 100 }), 50);
    EXPECT_EQ(drawnPixels(image, image.getBounds(), 10), 100);
    EXPECT_EQ(maxAlpha(image, { 5, 0, 15, 10 }), 51);
    EXPECT_EQ(maxAlpha(image), 255);
    const auto c = coverage(image, { 0, 0, 5, 10 });
    EXPECT_EQ(c.inside, 50);
    // Here the faint strip does count, as the 50 pixels outside the area.
    EXPECT_EQ(c.outside, 50);
    EXPECT_EQ(inkHeight(image), 10);
    EXPECT_EQ(inkHeight(render(4, 4, [](juce::Graphics&) {})), 0);
}
