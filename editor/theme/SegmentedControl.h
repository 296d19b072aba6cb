#pragma once

#include "editor/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace dorven::theme
{
// A row of equal, mutually exclusive segments.
class SegmentedControl : public juce::Component, public juce::SettableTooltipClient, public PaletteFollower
{
public:
    // Selected 0, nothing hovered, accent = the palette's accent at construction. Message thread.
    explicit SegmentedControl(juce::StringArray items);

    std::function<void(int)> onChange; // called with the newly selected index
    juce::Colour accent;               // pill colour; remapped on a skin switch

    // Clamps the index into the items; calls onChange unless dontSendNotification. Message thread.
    void setSelectedIndex(int index, juce::NotificationType notification);
    // The selected segment (0 when there are no items). Message thread.
    int getSelectedIndex() const { return selected; }
    // The segment under the mouse, -1 for none. Message thread.
    int getHoveredIndex() const { return hovered; }

    // Replaces the captions (e.g. after a language switch), keeps the selection in range,
    // never calls onChange. Message thread.
    void setItems(juce::StringArray newItems);
    // The segment captions in order. Message thread.
    const juce::StringArray& getItems() const { return items; }

    // The segment under a point in local coordinates, -1 for none.
    int segmentAt(juce::Point<int> p) const;
    // Bounds of segment index in local coordinates.
    juce::Rectangle<float> getSegmentBounds(int index) const;

    // Remaps accent and repaints. Message thread.
    void paletteChanged(const Palette& oldPalette) override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    float segmentWidth() const;

    juce::StringArray items;
    int selected = 0;
    int hovered = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SegmentedControl)
};
} // namespace dorven::theme
