/*
 * Frames one module's panel and switches it between an open card and a narrow strip. Clicks and
 * drags arrive from the handle and the collapse button and are only passed on through the card's
 * callbacks; the card never changes its own state in response. Whoever owns the layout answers by
 * calling setCollapsed, which updates the children, starts or stops the summary timer and lays the
 * card out again. The flag set there decides what resized and paint do.
 */
#include "editor/ModuleCard.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "state/Translations.h"

namespace dorven
{
namespace
{
constexpr int iconCollapsed = 22; // "open section"
constexpr int iconOpen = 23;      // "collapse section"

// Serves to measure the title only; the drawing is done by theme::drawSectionTitle, so a change of
// font here needs checking against that.
juce::Font titleFont() { return theme::themeFont(11.5f, juce::Font::bold).withExtraKerningFactor(0.14f); }
} // namespace

ModuleCard::ModuleCard(const juce::String& cardId, const juce::String& cardTitle, juce::Component& panel,
                       int width, bool titleHandle)
    : id(cardId), title(cardTitle), preferredWidth(width), content(panel), titleIsHandle(titleHandle),
      collapseButton(iconOpen, theme::colourOf(theme::Role::textDim))
{
    // The card itself ignores the mouse while its children still receive it.
    setInterceptsMouseClicks(false, true);
    // The order of adding is the stacking order: the content covers the whole card, so the handle
    // and then the button must come after it to stay reachable.
    addAndMakeVisible(content);
    addAndMakeVisible(handle);
    addAndMakeVisible(collapseButton);

    // The callback is looked up at click time, so it may be assigned after construction or left
    // empty.
    auto toggle = [this] {
        if (onToggle)
            onToggle();
    };
    collapseButton.onClick = toggle;
    handle.onToggle = toggle;
    handle.onMenu = [this] {
        if (onMenu)
            onMenu();
    };
    handle.onDrag = [this](int dx) {
        if (onDrag)
            onDrag(dx);
    };
    handle.onDragEnd = [this] {
        if (onDragEnd)
            onDragEnd();
    };
}

void ModuleCard::setCollapsed(bool c)
{
    collapsed = c;
    content.setVisible(! c);
    handle.collapsed = c;
    handle.repaint();
    collapseButton.iconId = c ? iconCollapsed : iconOpen;
    collapseButton.repaint();
    if (c)
    {
        // Polls at once, otherwise the strip would show an outdated summary until the first tick
        // 250 ms later.
        timerCallback();
        startTimer(250);
    }
    else
        stopTimer();
    updateTooltips();
}

void ModuleCard::setDragging(bool d)
{
    dragging = d;
    repaint();
}

void ModuleCard::updateTooltips()
{
    const auto module = i18n::tr(title);
    handle.setTooltip(collapsed
                          ? i18n::trFormat("Click to open the {module} module, drag to move it. Right-click: options.",
                                           { { "module", module } })
                          : i18n::trFormat("Drag to move the {module} module. Double-click: collapse. Right-click: options.",
                                           { { "module", module } }));
    collapseButton.setTooltip(collapsed ? i18n::tr("Open this module") : i18n::tr("Collapse this module"));
    // The handle's width follows the translated title, and the positions depend on the collapsed
    // flag, so both kinds of change need a new layout even at an unchanged size.
    resized();
    repaint();
}

int ModuleCard::titleWidth(const juce::String& englishTitle)
{
    // Measured after translation and upper-casing, because both change the width; the cast drops
    // the fraction.
    return (int) titleFont().getStringWidthFloat(theme::toDisplayUpperCase(i18n::tr(englishTitle)));
}

void ModuleCard::timerCallback()
{
    const auto text = getSummary ? getSummary() : juce::String();
    if (text != summary)
    {
        summary = text;
        repaint();
    }
}

void ModuleCard::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In a 44 px strip the button starts at 11, centred; in a 300 px card it starts at 271,
    // leaving 7 px to the right edge.
    collapseButton.setBounds(collapsed ? (w - 22) / 2 : w - 29, 7, 22, 22);
    content.setBounds(0, 0, w, h);
    if (collapsed)
        handle.setBounds(0, 0, w, h);
    else
        handle.setBounds(2, 6, (titleIsHandle ? titleWidth(title) : 0) + 16, 34);
}

void ModuleCard::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    theme::drawGlassPanel(g, { 0.5f, 0.5f, juce::jmax(0.0f, w - 1.0f), juce::jmax(0.0f, h - 1.0f) }, 14.0f, 0.0f,
                          theme::colourOf(dragging ? theme::Role::cyan : theme::Role::accent));
    if (! collapsed)
        return;

    juce::Graphics::ScopedSaveState saved(g);
    // Turns the axes so that local x runs up the strip and local y to the right. At a height of
    // 400 the line starts at y 367.5, above the grip dots, and its 333 px end at y 34.5, just
    // below the button's bottom edge at 29.
    g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi).translated(w / 2.0f, h - 32.5f));
    const juce::Rectangle<float> line { 0.0f, -9.0f, h - 67.0f, 18.0f };
    theme::drawSectionTitle(g, title, line, theme::colourOf(theme::Role::text));
    if (summary.isNotEmpty())
    {
        g.setColour(theme::colourOf(theme::Role::teal));
        g.setFont(theme::themeFont(10.5f, juce::Font::bold));
        // Right-justified in the rotated line, so the summary ends at the top of the strip.
        g.drawText(summary, line, juce::Justification::centredRight, false);
    }
}
} // namespace dorven
