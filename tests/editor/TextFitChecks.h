#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Checks that every text a component tree draws shows whole (tests/support/DrawnText reads the
// texts back glyph by glyph as the components paint). Message thread.
namespace dorven::test
{
// One line per text that was cut short with dots, squeezed below 80 % of its width, clipped by its
// component, drawn over (or touching) another text or control, or cut short as an item of a box or a
// segment of a segmented control when chosen. Dots are fine where they belong to the text (a table's
// text or the widget's own) and on a line a component paints itself when hovering it shows the whole
// line as a tooltip.
juce::StringArray textFitFaults(juce::Component& root);
} // namespace dorven::test
