#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Small helpers for the panel tests: snapshots, clicks, pixel counts. Message thread.
namespace dorven::paneltest
{
inline juce::Image snapshot(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f); }

// The component painted over an opaque background, so translucent fills show their blended colour.
inline juce::Image renderOpaque(juce::Component& c, juce::Colour background = juce::Colours::black)
{
    juce::Image image(juce::Image::RGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    juce::Graphics g(image);
    g.fillAll(background);
    c.paintEntireComponent(g, true);
    return image;
}

inline juce::MouseEvent mouseEventAt(juce::Component& c, juce::Point<int> p, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, p.toFloat(), now, clicks, false);
}

inline void press(juce::Component& c, juce::Point<int> p = {}) { c.mouseDown(mouseEventAt(c, p)); }

inline int countPixels(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    area = area.getIntersection(image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

// Pixels close to a colour (each channel within tolerance, alpha above half).
inline int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return countPixels(image, area, [&](juce::Colour c)
    {
        return c.getAlpha() > 128 && std::abs(c.getRed() - colour.getRed()) <= tolerance
               && std::abs(c.getGreen() - colour.getGreen()) <= tolerance
               && std::abs(c.getBlue() - colour.getBlue()) <= tolerance;
    });
}
} // namespace dorven::paneltest
