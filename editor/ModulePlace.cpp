/*
 * Paints a dimmed title row from x 18 to 36 px before the right edge, or nothing without a title.
 */
#include "editor/ModulePlace.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

namespace dorven
{
void ModulePlace::paint(juce::Graphics& g)
{
    if (title.isNotEmpty())
        theme::drawSectionTitle(g, title, { 18.0f, 6.0f, juce::jmax(0.0f, (float) getWidth() - 54.0f), 34.0f },
                                theme::colourOf(theme::Role::textDim));
}
} // namespace dorven
