#pragma once

#include "engine/BandSettings.h"

#include <bitset>
#include <functional>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
// The selected bands with one primary band, shared by every view that edits bands.
// Invariant: primary is -1 exactly when no band is selected, otherwise a selected band.
// Message thread only.
class BandSelection
{
public:
    // Called after any change of the selected set or of the primary; runs inside the changing call.
    std::function<void()> onChange;

    // Only this band (0..23) as primary; any other value clears the selection.
    void selectOnly(int band);
    // The listed bands in 0..23 (others ignored); primary as given when selected, else the lowest.
    void set(const std::vector<int>& bands, int newPrimary);
    // Flips one band; a band switched on becomes the primary. Outside 0..23: nothing.
    void toggle(int band);
    // Makes an already selected band the primary.
    void setPrimary(int band);
    // Drops every band whose slot is free in the processor.
    void removeUnused(DorvenAudioProcessor& processor);

    // Selected bands in ascending order.
    std::vector<int> getSelected() const;
    int count() const { return (int) selected.count(); }
    bool hasMultiple() const { return count() > 1; }
    bool isSelected(int band) const { return band >= 0 && band < numBands && selected.test((size_t) band); }
    int primary() const { return primaryBand; }

private:
    std::bitset<numBands> selected;
    int primaryBand = -1;

    int lowestSelected() const;
    // Calls onChange when the bits or the primary differ from the given earlier state.
    void notifyIfChanged(const std::bitset<numBands>& oldBits, int oldPrimary);
};
} // namespace dorven
