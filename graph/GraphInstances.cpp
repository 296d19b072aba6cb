/*
 * Keeps a local copy of what the instance registry reports and draws it over the frequency graph
 * as collision bands, curves and a legend. Menu choices and setters change two pieces of state,
 * the set of shown ids and the collision switch. After a change updateOverlay has to run before
 * refresh, because refresh does nothing until the overlay is active. refresh then fills the cached
 * rows and the collision map, and paint reads just those caches, without asking the registry.
 */
#include "graph/GraphInstances.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/AnalysisGrid.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::colourOf;
using theme::Role;

GraphInstances::GraphInstances(DorvenAudioProcessor& p, std::function<void()> repaintFn)
    : processor(p), registry(p.registry), repaint(std::move(repaintFn))
{
    // The collision switch is restored from the stored UI state, so an overlay left on starts
    // listening at once. The shown ids start empty.
    showCollisions = ui::getBool(processor.uiState, ui::collisions);
    updateOverlay();
}

GraphInstances::~GraphInstances()
{
    // Removes the listener only if updateOverlay added one, which keeps the registry's add and
    // remove calls in pairs.
    if (overlayActive && registry != nullptr)
        registry->removeListener();
}

void GraphInstances::setInstanceShown(int id, bool shown)
{
    if (shown)
        shownIds.insert(id);
    else
        shownIds.erase(id);
    updateOverlay();
    refresh();
}

void GraphInstances::setShowCollisions(bool on)
{
    // The choice is written to the UI state, where the constructor reads it back; the shown ids
    // are not stored.
    showCollisions = on;
    ui::setBool(processor.uiState, ui::collisions, on);
    updateOverlay();
    refresh();
}

void GraphInstances::updateOverlay()
{
    const bool active = showCollisions || ! shownIds.empty();
    // Acting only on a change of state gives one addListener for each removeListener, however
    // often this is called. Without a registry overlayActive stays false, so the caches below stay
    // empty too.
    if (active != overlayActive && registry != nullptr)
    {
        overlayActive = active;
        if (active)
            registry->addListener();
        else
            registry->removeListener();
    }
    // Dropping the caches here means that old rows can't show up when the overlay is turned on
    // again before the next snapshot.
    if (! overlayActive)
    {
        instances.clear();
        collisions.clear();
        collisionTracks = 0;
    }
    if (repaint)
        repaint();
}

void GraphInstances::refresh()
{
    if (! overlayActive || registry == nullptr)
        return;
    instances = registry->snapshot();

    // Ids of instances that are gone are forgotten. erase returns the next iterator, so the loop
    // must not advance again after it.
    for (auto it = shownIds.begin(); it != shownIds.end();)
    {
        const int id = *it;
        const bool present = std::any_of(instances.begin(), instances.end(), [id](const auto& row) { return row.id == id; });
        it = present ? std::next(it) : shownIds.erase(it);
    }

    collisions.clear();
    collisionTracks = 0;
    if (! showCollisions)
        return;

    // Points into instances, which must not be changed until findCollisions has read the spectrum.
    const InstanceRegistry::InstanceInfo* own = nullptr;
    std::vector<std::vector<float>> others;
    for (const auto& row : instances)
    {
        // With no instance picked, the map compares against all the others; otherwise just against
        // the picked ones. With rows 1 (own), 2 and 3 and only 3 shown, one spectrum is collected
        // and collisionTracks is 1.
        if (row.id == processor.instanceId)
            own = &row;
        else if (shownIds.empty() || shownIds.count(row.id) > 0)
            others.push_back(row.spectrum);
    }
    collisionTracks = (int) others.size();
    if (own != nullptr && ! others.empty())
        collisions = InstanceRegistry::findCollisions(own->spectrum, InstanceRegistry::mergeSpectra(others));
}

juce::PopupMenu GraphInstances::buildMenu() const
{
    // Asks the registry directly, since the cached rows are empty while the overlay is off.
    const auto rows = registry != nullptr ? registry->snapshot() : std::vector<InstanceRegistry::InstanceInfo> {};
    juce::PopupMenu menu;
    menu.addSectionHeader(i18n::trFormat("DORVEN instances in this project ({n})", { { "n", juce::String((int) rows.size()) } }));
    for (const auto& row : rows)
    {
        juce::PopupMenu::Item item;
        item.colour = row.colour;
        if (row.id == processor.instanceId)
        {
            item.text = row.name + "  (" + i18n::tr("this one") + ")";
            item.itemID = -1 - row.id; // never returned: the item is disabled
            item.isEnabled = false;
        }
        else
        {
            item.text = i18n::trFormat("Show {name}", { { "name", row.name } });
            item.itemID = instanceItemBase + row.id;
            item.isTicked = shownIds.count(row.id) > 0;
        }
        menu.addItem(item);
    }
    // These lines are disabled hints, and their negative ids match no branch of handleMenuResult.
    if (rows.size() < 2)
    {
        menu.addItem(-10, i18n::tr("No other DORVEN instance is loaded"), false);
        menu.addItem(-11, i18n::tr("Put DORVEN on other tracks of this DAW project (bass, kick, vocal...)"), false);
        menu.addItem(-12, i18n::tr("to see their spectrum here and where they collide with this one"), false);
    }
    menu.addSeparator();
    // Stays enabled with a single instance while collisions are on, so that they can still be
    // turned off.
    menu.addItem(collisionsItem, i18n::tr("Show collisions"), rows.size() >= 2 || showCollisions, showCollisions);
    menu.addItem(hideAllItem, i18n::tr("Hide all instances"), ! shownIds.empty());
    return menu;
}

void GraphInstances::handleMenuResult(int result)
{
    if (result == collisionsItem)
        setShowCollisions(! showCollisions);
    else if (result == hideAllItem)
    {
        // Leaves the collision switch alone: if it is on, the overlay stays active and the map
        // goes back to comparing against all other instances.
        shownIds.clear();
        updateOverlay();
        refresh();
    }
    else if (result >= instanceItemBase)
    {
        // Undoes the offset from buildMenu: item 1007 is registry id 7, which is hidden if shown
        // and shown if hidden.
        const int id = result - instanceItemBase;
        setInstanceShown(id, shownIds.count(id) == 0);
    }
}

juce::Path GraphInstances::curvePath(const std::vector<float>& values, bool isSpectrum, const GraphAxes& axes)
{
    juce::Path path;
    bool started = false;
    for (size_t k = 0; k < values.size(); ++k)
    {
        const float x = axes.frequencyToX(gridFrequency((int) k));
        const float y = isSpectrum ? axes.spectrumToY(values[k]) : axes.decibelsToY(values[k]);
        // Points that are not finite are skipped, so the line runs straight from the last good
        // point to the next one.
        if (! std::isfinite(x) || ! std::isfinite(y))
            continue;
        if (started)
            path.lineTo(x, y);
        else
            path.startNewSubPath(x, y);
        started = true;
    }
    return path;
}

void GraphInstances::paint(juce::Graphics& g, const GraphAxes& axes) const
{
    if (! overlayActive)
        return;
    const auto plot = axes.plot;
    const auto red = colourOf(Role::red);

    for (size_t k = 0; k < collisions.size(); ++k)
    {
        const float c = collisions[k];
        if (c < 0.05f)
            continue;
        // A band reaches 1/48 octave to each side of its grid frequency, about 985.7 to 1014.5 Hz
        // around 1 kHz. The extra 0.5 px of width covers hairline gaps between neighbours.
        const double f = gridFrequency((int) k);
        const float xa = axes.frequencyToX(f * std::exp2(-1.0 / 48.0));
        const float xb = axes.frequencyToX(f * std::exp2(1.0 / 48.0));
        // A value of 1 gives a faint wash of 0.16 alpha over the full height and a strong 0.85
        // strip along the bottom 5 px; larger values are capped at opaque.
        g.setColour(red.withAlpha(std::min(1.0f, 0.16f * c)));
        g.fillRect(xa, plot.getY(), xb - xa + 0.5f, plot.getHeight());
        g.setColour(red.withAlpha(std::min(1.0f, 0.85f * c)));
        g.fillRect(xa, plot.getBottom() - 5.0f, xb - xa + 0.5f, 5.0f);
    }

    // Pointers into instances, good for this call only. Curves and legend both follow this order.
    std::vector<const InstanceRegistry::InstanceInfo*> shown;
    for (const auto& row : instances)
        if (shownIds.count(row.id) > 0)
            shown.push_back(&row);

    for (const auto* row : shown)
    {
        const auto spectrum = curvePath(row->spectrum, true, axes);
        if (! spectrum.isEmpty())
        {
            g.setColour(row->colour.withAlpha((juce::uint8) 0xb2));
            g.strokePath(spectrum, juce::PathStrokeType(1.2f));
        }
        const auto curve = curvePath(row->eqCurve, false, axes);
        // A path with fewer than two points has no length and so nothing to dash.
        if (curve.getLength() > 0.0f)
        {
            juce::Path dashed;
            const float dashes[] { 5.0f, 4.0f };
            juce::PathStrokeType(1.3f).createDashedStroke(dashed, curve, dashes, 2);
            g.setColour(row->colour.withAlpha((juce::uint8) 0xcc));
            g.fillPath(dashed);
        }
    }

    const float lineH = std::min(16.0f, plot.getHeight() - 16.0f);
    const float y = plot.getY() + 8.0f;
    float x = plot.getX() + 10.0f;
    const float right = plot.getX() + 10.0f + (plot.getWidth() - 20.0f);
    const auto font = theme::themeFont(11.5f);
    g.setFont(font);
    for (const auto* row : shown)
    {
        // An entry is the name plus 22 px: 15 px from the marker to the text and 7 px before the
        // next entry. The last one is cut to the room left, and once there is none the loop stops.
        const float w = std::min(font.getStringWidthFloat(row->name) + 22.0f, right - x);
        if (w <= 0.0f)
            break;
        g.setColour(row->colour);
        g.fillRoundedRectangle(x, y + lineH * 0.5f - 1.5f, 10.0f, 3.0f, 1.5f);
        g.setColour(colourOf(Role::textDim));
        g.drawText(row->name, juce::Rectangle<float>(x + 15.0f, y, std::max(0.0f, w - 15.0f), lineH),
                   juce::Justification::centredLeft, true);
        x += w;
    }
    // The collision text follows the last legend entry and is left out when the names have used up
    // the width.
    if (showCollisions && right - x > 0.0f)
    {
        const auto text = collisionTracks == 0
                              ? i18n::tr("Collisions: no other DORVEN instance")
                              : i18n::trFormat("Collisions with tracks: {n}", { { "n", juce::String(collisionTracks) } });
        g.setColour(red.withAlpha((juce::uint8) 0xe6));
        g.drawText(text, juce::Rectangle<float>(x, y, right - x, lineH), juce::Justification::centredLeft, true);
    }
}
} // namespace dorven
