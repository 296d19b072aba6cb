/*
 * Keeps one bit per band plus a primary index, and repairs the index after every change so that it
 * names a selected band or is -1. Bulk changes copy both values first and compare afterwards, so
 * onChange runs at most once per call and only for a real difference. Dropping freed bands goes
 * through set and so follows the same path.
 */
#include "graph/editing/BandSelection.h"

#include "engine/PluginProcessor.h"

namespace dorven
{
namespace
{
bool inRange(int band)
{
    return band >= 0 && band < numBands;
}
} // namespace

int BandSelection::lowestSelected() const
{
    for (int b = 0; b < numBands; ++b)
        if (selected.test((size_t) b))
            return b;
    return -1;
}

void BandSelection::notifyIfChanged(const std::bitset<numBands>& oldBits, int oldPrimary)
{
    if ((oldBits != selected || oldPrimary != primaryBand) && onChange)
        onChange();
}

void BandSelection::selectOnly(int band)
{
    const auto oldBits = selected;
    const int oldPrimary = primaryBand;
    selected.reset();
    primaryBand = -1;
    if (inRange(band))
    {
        selected.set((size_t) band);
        primaryBand = band;
    }
    notifyIfChanged(oldBits, oldPrimary);
}

void BandSelection::set(const std::vector<int>& bands, int newPrimary)
{
    const auto oldBits = selected;
    const int oldPrimary = primaryBand;
    selected.reset();
    for (int b : bands)
        if (inRange(b))
            selected.set((size_t) b);
    // isSelected reads the bits just written, so this must follow the loop: bands {5, 2} with
    // primary 7 give primary 2, and an empty list gives -1.
    primaryBand = isSelected(newPrimary) ? newPrimary : lowestSelected();
    notifyIfChanged(oldBits, oldPrimary);
}

void BandSelection::toggle(int band)
{
    if (! inRange(band))
        return;
    selected.flip((size_t) band);
    // With 3 and 8 selected and 8 primary, switching 8 off makes 3 primary; switching 3 off
    // instead leaves 8 primary.
    if (selected.test((size_t) band))
        primaryBand = band;
    else if (primaryBand == band)
        primaryBand = lowestSelected();
    // A toggle always changes a bit, so it always notifies.
    if (onChange)
        onChange();
}

void BandSelection::setPrimary(int band)
{
    if (! isSelected(band) || band == primaryBand)
        return;
    primaryBand = band;
    if (onChange)
        onChange();
}

void BandSelection::removeUnused(DorvenAudioProcessor& processor)
{
    // The graph calls this every frame: nothing is built unless a selected band has gone.
    std::bitset<numBands> kept;
    for (int b = 0; b < numBands; ++b)
        if (selected.test((size_t) b) && processor.getBandSettings(b).used)
            kept.set((size_t) b);
    if (kept == selected)
        return;
    // If the primary itself was dropped, set finds it unselected and falls back to the lowest
    // remaining band.
    std::vector<int> bands;
    for (int b = 0; b < numBands; ++b)
        if (kept.test((size_t) b))
            bands.push_back(b);
    set(bands, primaryBand);
}

std::vector<int> BandSelection::getSelected() const
{
    std::vector<int> result;
    for (int b = 0; b < numBands; ++b)
        if (selected.test((size_t) b))
            result.push_back(b);
    return result;
}
} // namespace dorven
