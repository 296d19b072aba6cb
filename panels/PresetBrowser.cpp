/*
 * Draws the preset strip and passes its clicks on to PresetActions. The timer compares the
 * library's name and modified flag with the values last shown and repaints on a difference, so
 * changes made elsewhere appear without a notification. resized stores nameArea, which paint and
 * mouseUp both use, so the drawn name and the clickable area stay together. The geometry comes
 * from two static functions that depend on their arguments alone.
 */
#include "panels/PresetBrowser.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "panels/PresetActions.h"
#include "state/PresetLibrary.h"
#include "state/Translations.h"

namespace dorven
{
using theme::Role;
using theme::colourOf;

namespace
{
const char* const stripTooltip = "Every preset by category, and the preset options: save, revert, load file, copy/paste settings";
const char* const modifiedTooltip = "Changed since the preset was loaded. Save to keep it, or choose Revert in this menu.";

// Cuts the square off area itself, so the order of calls decides the layout. The shorter side is
// used, so a strip that is too narrow gives smaller squares instead of overlapping ones.
juce::Rectangle<int> takeSquare(juce::Rectangle<int>& area, bool fromLeft)
{
    const int side = juce::jmin(area.getWidth(), area.getHeight());
    return fromLeft ? area.removeFromLeft(side) : area.removeFromRight(side);
}
} // namespace

PresetBrowser::Layout PresetBrowser::layoutFor(int width, int height)
{
    Layout layout;
    // For 300 x 36 the inner area is 292 x 28 at (4, 4). previous then starts at x 4, save at 268
    // and next at 236, which leaves the name x 32 to 236.
    juce::Rectangle<int> inner(4, 4, juce::jmax(width - 8, 0), juce::jmax(height - 8, 0));
    layout.previous = takeSquare(inner, true);
    layout.save = takeSquare(inner, false);
    inner.removeFromRight(4);
    layout.next = takeSquare(inner, false);
    layout.name = inner;
    return layout;
}

PresetBrowser::NameBlock PresetBrowser::nameBlockFor(juce::Rectangle<int> area, float nameWidth, bool modified)
{
    NameBlock block;
    // The 20 px held back leave room for the dot and its halo even when the name is cut short. In
    // an area narrower than that the text width is 0.
    block.textWidth = juce::jmax(0.0f, juce::jmin(nameWidth, (float) area.getWidth() - 20.0f));
    const float dotWidth = modified ? 16.0f : 0.0f;
    // Name and dot are centred as one block. In an area from x 32, 204 wide, a 100 px name with
    // the dot takes 116, so x is 32 + 88 / 2 = 76 and the dot starts at 183.5.
    block.x = (float) area.getX() + ((float) area.getWidth() - (block.textWidth + dotWidth)) / 2.0f;
    if (modified)
    {
        const float dx = block.x + block.textWidth + 7.5f;
        const float dy = (float) area.getY() + (float) area.getHeight() / 2.0f - 3.5f;
        // The 13 px halo extends 3 px beyond the 7 px dot on each side, so both share one centre.
        block.halo = { dx - 3.0f, dy - 3.0f, 13.0f, 13.0f };
        block.dot = { dx, dy, 7.0f, 7.0f };
    }
    return block;
}

PresetBrowser::PresetBrowser(DorvenAudioProcessor& processor, PresetActions& a)
    : library(processor.presetLibrary),
      actions(a),
      previousButton(5, colourOf(Role::textDim)),
      nextButton(6, colourOf(Role::textDim)),
      saveButton(7, colourOf(Role::textDim))
{
    previousButton.setTooltip("Previous preset");
    nextButton.setTooltip("Next preset");
    saveButton.setTooltip("Save: overwrites your user preset, or saves a new one (factory presets are never overwritten)");
    previousButton.onClick = [this] { actions.step(-1); };
    nextButton.onClick = [this] { actions.step(+1); };
    saveButton.onClick = [this] { actions.save(); };
    for (auto* button : { &previousButton, &nextButton, &saveButton })
    {
        addAndMakeVisible(*button);
        // The strip listens to its buttons because moving onto one, or releasing a press that
        // began there, is reported to the button.
        button->addMouseListener(this, false);
    }
    setTooltip(stripTooltip);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    startTimer(250);
}

PresetBrowser::~PresetBrowser()
{
    // The buttons are members and outlive this body, so they must drop their pointer to the strip
    // first.
    for (auto* button : { &previousButton, &nextButton, &saveButton })
        button->removeMouseListener(this);
    stopTimer();
}

void PresetBrowser::resized()
{
    const auto layout = layoutFor(getWidth(), getHeight());
    previousButton.setBounds(layout.previous);
    nextButton.setBounds(layout.next);
    saveButton.setBounds(layout.save);
    nameArea = layout.name;
}

void PresetBrowser::timerCallback()
{
    const bool modified = library.isModified();
    const auto name = library.currentName;
    // Without this early return the strip would repaint four times a second.
    if (modified == shownModified && name == shownName)
        return;
    shownModified = modified;
    shownName = name;
    setTooltip(i18n::tr(modified ? modifiedTooltip : stripTooltip));
    repaint();
}

void PresetBrowser::mouseUp(const juce::MouseEvent& e)
{
    // An event from a button carries that button's coordinates, so it is converted before being
    // compared with nameArea.
    const auto p = e.getEventRelativeTo(this).getPosition();
    if (nameArea.contains(p))
        actions.showOptionsMenu(this);
}

void PresetBrowser::mouseEnter(const juce::MouseEvent&) { repaint(); }
void PresetBrowser::mouseExit(const juce::MouseEvent&) { repaint(); }

void PresetBrowser::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp and
    // inside the bounds.
    const juce::Rectangle<float> r(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f));
    const float corner = r.getHeight() / 2.0f;
    // true includes the child buttons, so the outline stays bright while the mouse is over one of
    // them.
    const bool hover = isMouseOverOrDragging(true);

    g.setColour(colourOf(Role::black).withAlpha(0.25f));
    g.fillRoundedRectangle(r, corner);
    g.setGradientFill(juce::ColourGradient(colourOf(Role::cyan).withAlpha(hover ? 0.5f : 0.28f), 0.5f, 0.0f,
                                           colourOf(Role::accent).withAlpha(hover ? 0.7f : 0.4f), r.getWidth() + 0.5f,
                                           0.0f, false));
    g.drawRoundedRectangle(r, corner, 1.0f);

    g.setColour(colourOf(Role::white).withAlpha(0.1f));
    // The divider lies in the 4 px gap that layoutFor leaves before save: with save at x 268 it
    // covers 265 to 266.
    g.fillRect(juce::Rectangle<float>((float) saveButton.getX() - 3.0f, 8.5f, 1.0f, r.getHeight() - 16.0f));

    const auto font = theme::themeFont(15.5f, juce::Font::bold);
    const auto name = library.currentName;
    const auto block = nameBlockFor(nameArea, font.getStringWidthFloat(name), shownModified);
    g.setColour(colourOf(Role::text));
    g.setFont(font);
    // The last argument ends a name wider than textWidth with an ellipsis.
    g.drawText(name, juce::Rectangle<float>(block.x, (float) nameArea.getY(), block.textWidth, (float) nameArea.getHeight()),
               juce::Justification::centredLeft, true);

    if (shownModified)
    {
        g.setColour(colourOf(Role::amber).withAlpha(0.3f));
        // The translucent halo is drawn first so that the solid dot lies on top of it.
        g.fillEllipse(block.halo);
        g.setColour(colourOf(Role::amber));
        g.fillEllipse(block.dot);
    }
}
} // namespace dorven
