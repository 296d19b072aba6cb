/*
 * Shows the used bands as clickable chips and lets the user add a band or clear them all. A timer
 * copies the processor's band settings into a local array, and when a record differs the chips are
 * laid out again from that copy. Painting and hit testing then work on the stored rows, so both
 * agree on where a chip is. The layout functions are static and take what they need as arguments.
 * Clicks change nothing here directly: they go to the shared selection, the band actions or the
 * onBandClick callback, and new band values come back with a later poll.
 */
#include "graph/BandsPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "graph/editing/BandActions.h"
#include "state/Translations.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
using theme::Role;

namespace
{
// Field-by-field comparison in which a NaN always counts as a difference.
bool sameRecord(const BandSettings& a, const BandSettings& b)
{
    auto same = [](float x, float y) { return x == y; };
    return a.used == b.used && a.enabled == b.enabled && a.type == b.type && same(a.freq, b.freq)
           && same(a.gain, b.gain) && same(a.q, b.q) && a.slope == b.slope && a.placement == b.placement
           && a.dynamic == b.dynamic && same(a.threshold, b.threshold) && same(a.range, b.range)
           && same(a.attack, b.attack) && same(a.release, b.release) && a.sidechain == b.sidechain
           && a.autoTiming == b.autoTiming && a.freeTrigger == b.freeTrigger && same(a.triggerLow, b.triggerLow)
           && same(a.triggerHigh, b.triggerHigh) && a.spectral == b.spectral && a.analog == b.analog;
}
} // namespace

// The band index counts from 0 and the text from 1, so index 0 reads as band 1.
juce::String BandsPanel::chipText(int band, const BandSettings& b)
{
    return juce::String(band + 1) + "  " + bandTypeNames()[b.type] + "  " + formatFrequency(b.freq, true);
}

// Sorts the used bands by frequency, then places chips 24 px high from left to right with 6 px
// between them, wrapping to a new line every 30 px. Chips that would cross the bottom edge are
// counted and not returned.
BandsPanel::RowLayout BandsPanel::layoutRowsFor(const std::array<BandSettings, numBands>& bands,
                                                juce::Rectangle<int> area)
{
    RowLayout result;
    std::vector<int> order;
    for (int b = 0; b < (int) bands.size(); ++b)
        if (bands[(size_t) b].used)
            order.push_back(b);
    // The stable sort keeps bands of equal frequency in slot order, so their chips do not swap
    // places between layouts.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return bands[(size_t) x].freq < bands[(size_t) y].freq; });

    const auto font = theme::themeFont(12.0f);
    int x = area.getX(), y = area.getY();
    for (int b : order)
    {
        const auto text = chipText(b, bands[(size_t) b]);
        // The extra 30 px are 22 px before the text, where paint puts the dot, and about 8 px
        // after it. Change them together with the offsets in paint.
        const int w = (int) font.getStringWidthFloat(text) + 30;
        // A chip wider than the whole area stays at the left edge: without the second test it
        // would skip a line and still not fit.
        if (x + w > area.getRight() && x > area.getX())
        {
            x = area.getX();
            y += 30;
        }
        // With y at 48 and a bottom of 108, lines start at 48 and 78; the third at 108 would end
        // at 132 and is hidden. As y never goes back up, every chip after the first hidden one is
        // hidden too.
        if (y + 24 > area.getBottom())
        {
            ++result.hiddenCount;
            continue;
        }
        result.rows.push_back({ b, text, { x, y, w, 24 }, bands[(size_t) b].enabled });
        x += w + 6;
    }
    return result;
}

BandsPanel::BandsPanel(DorvenAudioProcessor& p, BandActions& a) : processor(p), actions(a)
{
    addButton.setTooltip("Add a bell band at 1 kHz (or double-click the graph where you want it)");
    addButton.onClick = [this] {
        // A negative slot means no band was added, so the callback is not run and the shown band
        // stays as it is.
        const int slot = actions.addBand(BandActions::defaultBandAt(1000.0, 0.0));
        if (slot >= 0 && onBandClick)
            onBandClick(slot);
    };
    clearButton.setTooltip("Remove all bands (undoable)");
    clearButton.onClick = [this] {
        actions.clearBands();
        if (onBandClick)
            onBandClick(-1);
    };
    addAndMakeVisible(addButton);
    addAndMakeVisible(clearButton);
    startTimer(200);
}

BandsPanel::~BandsPanel()
{
    stopTimer();
}

void BandsPanel::timerCallback()
{
    // The flag gathers the changes of all bands, so an edit of several bands costs one layout and
    // one repaint per tick.
    bool changed = false;
    for (int i = 0; i < (int) bands.size(); ++i)
    {
        const auto current = processor.getBandSettings(i);
        if (! sameRecord(current, bands[(size_t) i]))
        {
            bands[(size_t) i] = current;
            changed = true;
        }
    }
    if (changed)
    {
        layoutRows();
        repaint();
    }
}

// Takes widths from the right: the clear button, a 6 px gap, the add button, and what is left
// becomes the title's header. The jmax and jmin calls keep every size at 0 or more in a panel too
// small for its margins.
BandsPanel::Areas BandsPanel::areasFor(int width, int height)
{
    Areas areas;
    const juce::Rectangle<int> content(18, 12, juce::jmax(0, width - 36), juce::jmax(0, height - 24));
    const int headerHeight = juce::jmin(26, content.getHeight());
    int a = juce::jmax(0, content.getWidth() - 14);
    // The 76 px are 70 for the title and 6 for the gap. A width of 250 gives a = 200 and buttons
    // of (200 - 76) / 2 = 62 px, leaving 70 for the header; a width of 400 gives 137, limited to
    // 95.
    const int bw = juce::jlimit(60, 95, (a - 76) / 2);

    int w = juce::jmin(bw, a);
    areas.clearButton = { 18 + a - w, 12, w, headerHeight };
    a -= w;
    a -= juce::jmin(6, a);
    w = juce::jmin(bw, a);
    areas.addButton = { 18 + a - w, 12, w, headerHeight };
    a -= w;

    areas.header = { 18, 12, a, headerHeight };
    auto below = content.withTrimmedTop(headerHeight);
    below.removeFromTop(juce::jmin(10, below.getHeight()));
    areas.rows = below;
    return areas;
}

void BandsPanel::resized()
{
    const auto areas = areasFor(getWidth(), getHeight());
    clearButton.setBounds(areas.clearButton);
    addButton.setBounds(areas.addButton);
    headerArea = areas.header;
    rowArea = areas.rows;
    layoutRows();
}

// Rebuilds the chips from the polled copy and the current area, so it has to run after either of
// them changes: timerCallback and resized both call it.
void BandsPanel::layoutRows()
{
    auto layout = layoutRowsFor(bands, rowArea);
    rows = std::move(layout.rows);
    hiddenCount = layout.hiddenCount;
    // The hovered row is an index into rows and not a band, so a shorter list could leave it
    // pointing past the end.
    if (hoveredRow >= (int) rows.size())
        hoveredRow = -1;
}

void BandsPanel::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "Bands", headerArea.toFloat(), theme::colourOf(Role::textDim));

    // Counts the polled bands and not the rows, so bands whose chips are hidden are included.
    const int used = (int) std::count_if(bands.begin(), bands.end(), [](const BandSettings& b) { return b.used; });
    const auto countFont = theme::themeFont(12.0f);
    g.setFont(countFont);
    g.setColour(theme::colourOf(Role::textFaint));
    // The count follows the title, as long as it fits whole beside it.
    const auto count = juce::String(used) + " / " + juce::String(numBands);
    const int countX = (int) std::ceil(theme::sectionTitleWidth("Bands")) + 10;
    if ((float) (headerArea.getWidth() - countX) >= countFont.getStringWidthFloat(count))
        g.drawText(count, headerArea.withTrimmedLeft(countX), juce::Justification::centredLeft, false);

    // Rows and the hidden count come from the same polled bands, so with none used there is
    // nothing further to draw.
    if (used == 0)
    {
        g.setFont(theme::themeFont(12.5f));
        g.drawFittedText(i18n::tr("No bands yet. Double-click the graph or press \"+ Add band\"."), rowArea,
                         juce::Justification::centredLeft, 2, theme::minimumTextScale);
        return;
    }

    const auto& selection = actions.selection;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        const auto r = row.bounds.toFloat().reduced(0.5f);
        const auto c = theme::bandColour(row.band);
        const bool selected = selection.isSelected(row.band);
        const bool primary = selection.primary() == row.band;
        const float corner = r.getHeight() / 2.0f;

        // Three strengths tell the states apart: the primary band is strongest, other selected
        // bands are weaker, and unselected chips are white with a slight lift under the mouse.
        if (selected)
            g.setColour(c.withAlpha(primary ? 0.25f : 0.14f));
        else
            g.setColour(theme::colourOf(Role::white).withAlpha(i == hoveredRow ? 0.08f : 0.04f));
        g.fillRoundedRectangle(r, corner);
        // The cast picks the overload with alpha from 0 to 255: 0x1a is 26, about 10 % opaque. The
        // float overload used above takes 0 to 1.
        g.setColour(selected ? c.withAlpha(primary ? 0.9f : 0.6f)
                             : theme::colourOf(Role::white).withAlpha((juce::uint8) 0x1a));
        g.drawRoundedRectangle(r, corner, 1.0f);

        g.setColour(row.enabled ? c : theme::colourOf(Role::textFaint));
        // The dot is 8 px wide around x = 12, so it ends at 16 and leaves 6 px before the text at
        // 22.
        g.fillEllipse(r.getX() + 12.0f - 4.0f, r.getCentreY() - 4.0f, 8.0f, 8.0f);

        g.setFont(theme::themeFont(12.0f));
        g.setColour(row.enabled ? theme::colourOf(Role::text).withAlpha((juce::uint8) 0xe6)
                                : theme::colourOf(Role::textFaint));
        g.drawText(row.text,
                   juce::Rectangle<float>(r.getX() + 22.0f, r.getY(), juce::jmax(0.0f, r.getWidth() - 22.0f),
                                          r.getHeight()),
                   juce::Justification::centredLeft, false);
    }

    if (hiddenCount > 0)
    {
        g.setFont(theme::themeFont(11.5f));
        g.setColour(theme::colourOf(Role::textFaint));
        g.drawText(i18n::trFormat("+{n} more", { { "n", juce::String(hiddenCount) } }),
                   juce::Rectangle<int>(rowArea.getX(), rowArea.getBottom() - 16, rowArea.getWidth(), 16),
                   juce::Justification::bottomRight, true);
    }
}

// Returns an index into rows, or -1 in the gaps between chips and outside them.
int BandsPanel::rowAt(juce::Point<int> position) const
{
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].bounds.contains(position))
            return i;
    return -1;
}

void BandsPanel::mouseMove(const juce::MouseEvent& e)
{
    const int index = rowAt(e.getPosition());
    // Moves within one chip stop here, so the tooltip and the repaint happen only when the hovered
    // row changes.
    if (index == hoveredRow)
        return;
    hoveredRow = index;
    setTooltip(index < 0 ? juce::String()
                         : i18n::trFormat("Click to edit band {n}. Ctrl- or Shift-click to add it to the selection and "
                                          "edit several bands together.",
                                          { { "n", juce::String(rows[(size_t) index].band + 1) } }));
    repaint();
}

void BandsPanel::mouseExit(const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

void BandsPanel::mouseUp(const juce::MouseEvent& e)
{
    // The chip under the release point counts, even if the press began on another one.
    const int index = rowAt(e.getPosition());
    if (index < 0)
        return;
    const int band = rows[(size_t) index].band;
    // A modified click only toggles the selection and skips onBandClick. The Command test adds the
    // Cmd key on macOS; elsewhere JUCE treats it as Ctrl.
    if (e.mods.isCtrlDown() || e.mods.isShiftDown() || e.mods.isCommandDown())
        actions.selection.toggle(band);
    else if (onBandClick)
        onBandClick(band);
}
} // namespace dorven
