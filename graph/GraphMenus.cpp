// The band menu and the background menu of the frequency graph, and the instance menu's display.
#include "graph/FrequencyGraph.h"

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
namespace
{
// An empty rectangle at the mouse's screen position makes the menu open at the pointer and not
// along the edge of the target component.
juce::PopupMenu::Options menuAtMouse(juce::Component* target)
{
    const auto mouse = juce::Desktop::getMousePosition();
    return juce::PopupMenu::Options().withTargetComponent(target).withTargetScreenArea({ mouse.x, mouse.y, 0, 0 });
}

bool anySlotFree(const BandActions& actions) { return actions.firstFreeSlot() >= 0; }
} // namespace

// The item ids are a contract with handleBandMenuResult: 100 plus the shape, 200 plus the index in
// slopeValues, 300 plus the placement, and small fixed numbers for the rest. A change on one side
// needs the same change on the other. An index out of range gives an empty menu.
juce::PopupMenu FrequencyGraph::buildBandMenu(int b) const
{
    juce::PopupMenu menu;
    if (b < 0 || b >= numBands)
        return menu;
    const auto& s = curves.bands[(size_t) b];
    const auto targets = actions.editTargets(b);
    const int m = (int) targets.size();
    // With two or more targets the wording names the band or the count, but ticks still show the
    // values of band b alone.
    const bool many = m >= 2;
    const auto title = i18n::trFormat("Band {n}", { { "n", juce::String(b + 1) } });
    // Passes both the band title and the target count, so a text can use either placeholder.
    const auto bandMenuText = [&](const char* text)
    { return i18n::trFormat(text, { { "band", title }, { "n", juce::String(m) } }); };

    menu.addSectionHeader(many ? bandMenuText("{n} bands selected  -  changes apply to all")
                               : title + "  -  " + bandTypeNames()[s.type]);

    juce::PopupMenu shapes;
    for (int t = 0; t < 10; ++t)
        shapes.addItem(100 + t, bandTypeNames()[t], true, s.type == t);
    menu.addSubMenu(i18n::tr("Shape"), shapes, true);

    juce::PopupMenu slopes;
    for (int j = 0; j < (int) slopeValues.size(); ++j)
    {
        const int v = slopeValues[(size_t) j];
        // Cut shapes may take any listed slope; other shapes only multiples of 6 up to 96. The
        // rest stay visible but disabled.
        const bool enabled = isCutShape(s.type) || (v % 6 == 0 && v <= 96);
        slopes.addItem(200 + j, slopeNames()[j], enabled, s.slope == v);
    }
    menu.addSubMenu(i18n::tr("Slope"), slopes, usesSlope(s.type));

    juce::PopupMenu placements;
    for (int k = 0; k < 5; ++k)
        placements.addItem(300 + k, placementNames()[k], true, s.placement == k);
    menu.addSubMenu(i18n::tr("Stereo placement"), placements, true);

    // A split puts its second half into another slot, so it needs a free one as well as a stereo
    // band to start from.
    const bool canSplit = s.placement == placeStereo && anySlotFree(actions);
    menu.addItem(20, bandMenuText(many ? "Split {band} into Left + Right" : "Split into Left + Right"), canSplit);
    menu.addItem(21, bandMenuText(many ? "Split {band} into Mid + Side" : "Split into Mid + Side"), canSplit);
    menu.addSeparator();
    menu.addItem(1, i18n::tr("Enabled"), true, s.enabled);
    menu.addItem(2, i18n::tr("Dynamic"), isGainShape(s.type), s.dynamic);
    menu.addItem(3, bandMenuText(many ? "Solo {band}" : "Solo"), true,
                 processor.engine.soloBand.load(std::memory_order_relaxed) == b);
    menu.addSeparator();
    menu.addItem(4, bandMenuText(many ? "Duplicate {band}" : "Duplicate"));
    menu.addItem(5, bandMenuText(many ? "Copy settings of {band}" : "Copy settings"));
    menu.addItem(6, bandMenuText(many ? "Paste settings to {band}" : "Paste settings"), BandActions::clipboardHasBand());
    menu.addItem(7, bandMenuText(many ? "Reset {n} bands" : "Reset band"));
    menu.addItem(8, bandMenuText(many ? "Delete {n} bands" : "Delete band"));
    if (many)
    {
        menu.addSeparator();
        menu.addItem(10, bandMenuText("Select only {band}"));
    }
    return menu;
}

// The menu is asynchronous, so this returns before a choice is made. The safe pointer turns null
// if the graph is deleted in the meantime, and the callback then does nothing.
void FrequencyGraph::showBandMenu(int b)
{
    if (b < 0 || b >= numBands)
        return;
    // A copy of the band as the menu shows it. Enabled and Dynamic are flipped from this copy, so
    // choosing a ticked item turns it off even if the parameter changed while the menu was open.
    const auto captured = curves.bands[(size_t) b];
    juce::Component::SafePointer<FrequencyGraph> safe(this);
    auto menu = buildBandMenu(b);
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(menuAtMouse(this), [safe, b, captured](int result)
                                   {
                                       if (safe != nullptr && result != 0)
                                           safe->handleBandMenuResult(b, captured, result);
                                   });
}

void FrequencyGraph::handleBandMenuResult(int b, const BandSettings& captured, int r)
{
    // A result of 0 means the menu was closed without a choice.
    if (r == 0 || b < 0 || b >= numBands)
        return;
    // Takes the offsets from buildBandMenu back off: 303 is placement 3, 104 is shape 4, and 202
    // is the third entry of slopeValues, whose value and not its index goes to setSlope.
    if (r >= 300 && r < 305)
        actions.setPlacement(b, r - 300);
    else if (r >= 200 && r < 200 + (int) slopeValues.size())
        actions.setSlope(b, slopeValues[(size_t) (r - 200)]);
    else if (r >= 100 && r < 110)
        actions.setType(b, r - 100);
    else if (r == 1)
        actions.setEnabled(b, ! captured.enabled);
    else if (r == 2)
        actions.setDynamic(b, ! captured.dynamic);
    else if (r == 3)
        actions.toggleSolo(b);
    else if (r == 4)
    {
        // A negative result means that no band was made, and the selection then stays as it was.
        const int n = actions.duplicateBand(b);
        if (n >= 0)
        {
            updateCurves(false);
            selectBand(n);
        }
    }
    else if (r == 5)
        actions.copyBand(b);
    else if (r == 6)
        actions.pasteBand(b);
    else if (r == 7)
        actions.resetBands(b);
    else if (r == 8)
    {
        actions.removeBands(b);
        // The removed bands must not stay selected, so the selection is emptied.
        actions.selection.selectOnly(-1);
    }
    else if (r == 10)
        selectBand(b);
    else if (r == 20 || r == 21)
    {
        // The mode is 0 for Left + Right and 1 for Mid + Side. Afterwards both halves are
        // selected, with b as the primary band.
        const int n = actions.splitBand(b, r == 20 ? 0 : 1);
        if (n >= 0)
            actions.selection.set({ b, n }, b);
    }
    else
        return;
    // Reached after each handled id, whereas an unknown one has already returned.
    updateCurves(false);
    repaint();
}

juce::PopupMenu FrequencyGraph::buildEmptyAreaMenu(juce::Point<float> p) const
{
    const double f = xToFrequency(p.x);
    // Both adding and pasting need a free slot and a click inside the plot, and pasting also needs
    // a copied band.
    const bool canAdd = anySlotFree(actions) && plotArea.contains(p);
    juce::PopupMenu menu;
    menu.addSectionHeader(i18n::trFormat("Add band at {freq}", { { "freq", formatFrequency(f, true) } }));
    for (int t = 0; t < 10; ++t)
        menu.addItem(100 + t, bandTypeNames()[t], canAdd);
    menu.addSeparator();
    menu.addItem(6, i18n::tr("Paste band"), canAdd && BandActions::clipboardHasBand());
    const int used = actions.countUsedBands();
    // Offered from two used bands on, while removing needs just one.
    menu.addItem(11, i18n::tr("Select all bands"), used > 1);
    menu.addItem(9, i18n::tr("Remove all bands"), used > 0);
    return menu;
}

// Frequency and gain are worked out from the click before the menu opens. The new band therefore
// lands where the click was, even if the zoom or the mouse moves before a shape is chosen.
void FrequencyGraph::showEmptyAreaMenu(juce::Point<float> p)
{
    const double f = xToFrequency(p.x), g = yToDecibels(p.y);
    juce::Component::SafePointer<FrequencyGraph> safe(this);
    auto menu = buildEmptyAreaMenu(p);
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(menuAtMouse(this), [safe, f, g](int result)
                                        {
                                            if (safe != nullptr && result != 0)
                                                safe->handleEmptyAreaMenuResult(f, g, result);
                                        });
}

// Ids 6, 9 and 11 belong to this menu: 6 pastes into a new band here, whereas in the band menu it
// pastes onto band b.
void FrequencyGraph::handleEmptyAreaMenuResult(double f, double g, int r)
{
    int created = -1;
    if (r >= 100 && r < 110)
    {
        // Keeps a position that is not finite out of the band parameters.
        if (! std::isfinite(f) || ! std::isfinite(g))
            return;
        const int t = r - 100;
        auto band = BandActions::defaultBandAt(f, g);
        band.type = t;
        // Cut shapes start with Q 0.7071 and slope 24, the others with Q 1 and slope 12.
        band.q = isCutShape(t) ? 0.7071f : 1.0f;
        band.slope = isCutShape(t) ? 24 : 12;
        // The height of the click sets a gain only for shapes that have one.
        if (! isGainShape(t))
            band.gain = 0.0f;
        created = actions.addBand(band);
    }
    else if (r == 6)
        created = actions.pasteBand(-1);
    else if (r == 11)
        selectAllBands();
    else if (r == 9)
    {
        actions.clearBands();
        actions.selection.selectOnly(-1);
    }
    else
        return;
    // Stays negative after selecting or clearing, and when no band could be added, so the
    // selection made above is kept.
    if (created >= 0)
    {
        updateCurves(false);
        actions.selection.selectOnly(created);
    }
    repaint();
}

void FrequencyGraph::showInstanceMenu(juce::Component* target)
{
    juce::Component::SafePointer<FrequencyGraph> safe(this);
    auto menu = instances.buildMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    // Opens next to the given component, such as a button, or next to the graph itself when target
    // is null.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target != nullptr ? target : this),
                                        [safe](int result)
                                        {
                                            // The instances member lives inside the graph, so the
                                            // null check on the graph covers it too.
                                            if (safe != nullptr && result != 0)
                                                safe->instances.handleMenuResult(result);
                                        });
}

void FrequencyGraph::setInstanceShown(int id, bool shown) { instances.setInstanceShown(id, shown); }
void FrequencyGraph::setShowCollisions(bool on) { instances.setShowCollisions(on); }
void FrequencyGraph::updateInstanceOverlay() { instances.updateOverlay(); }
void FrequencyGraph::refreshOtherInstances() { instances.refresh(); }
} // namespace dorven
