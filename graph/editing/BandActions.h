#pragma once

#include "engine/BandSettings.h"
#include "graph/editing/BandSelection.h"

#include <juce_core/juce_core.h>

#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
// The one band-editing service of the interface: adds, duplicates, splits, resets, removes, copies
// and pastes bands and sets one setting over the bands an edit applies to. It keeps no copy of the
// bands: every operation reads the raw parameters, takes one undo step before its first real change
// and writes with change gestures. Band indexes outside 0..23 give -1 or do nothing.
// Message thread only.
class BandActions
{
public:
    explicit BandActions(DorvenAudioProcessor& processor);
    ~BandActions();

    // The record of a new band at a point: a low cut below 30 Hz, a high cut above 15 kHz, else a
    // bell with the gain (dB, limited to +-30); frequency limited to 10..40000 Hz.
    static BandSettings defaultBandAt(double frequencyHz, double gainDb);

    // Writes the record (used forced on) into the lowest free slot; that slot, or -1 when all are used.
    int addBand(const BandSettings& band);
    int addBandAt(double frequencyHz, double gainDb);
    // A copy of a used band at 1.26 times its frequency in the lowest free slot; the slot or -1.
    int duplicateBand(int band);
    // Splits a used stereo band: mode 0 Left + Right, mode 1 Mid + Side; the new slot or -1.
    int splitBand(int band, int mode);
    // Every used edit target back to a plain band of its own shape at its frequency.
    void resetBands(int band);
    // Frees every edit target (and clears solo and listen on them).
    void removeBands(int band);
    // Frees all 24 slots; solo and listen off. Always one undo step.
    void clearBands();

    // Puts a used band on the system clipboard as its "Band" element on one line.
    void copyBand(int band);
    // The clipboard band into a used band, else as a new band; the band written or -1.
    int pasteBand(int band);
    // Whether the system clipboard holds a band that pasteBand accepts.
    static bool clipboardHasBand();

    // The clipboard text copyBand writes for a band; empty for a free slot.
    juce::String bandClipboardTextOf(int band) const;
    // pasteBand with the given clipboard text.
    int pasteBandText(int band, const juce::String& text);

    // The bands an edit of this band applies to: the used selected bands when the band is part of a
    // multi-selection, else the band alone; empty outside 0..23.
    std::vector<int> editTargets(int band) const;

    // Writes one parameter of one band, plain value in the parameter's own unit; no undo step.
    // Non-finite values are ignored.
    void setParameter(int band, const juce::String& suffix, float value);

    // Setters over the edit targets; each takes one undo step before its first real change and none
    // when nothing changes.
    void setEnabled(int band, bool on);
    // Shape 0..9; Q follows when the band moves into or out of the cut shapes.
    void setType(int band, int type);
    // dB per octave; the first slope-table entry at or above it. Others than the band itself only
    // when their shape has a slope.
    void setSlope(int band, int dbPerOctave);
    // Placement 0..4.
    void setPlacement(int band, int placement);
    // Others than the band itself only when their shape can be dynamic.
    void setDynamic(int band, bool on);
    void setSidechain(int band, bool on);
    void setAutoTiming(int band, bool on);
    // Switching on moves a trigger range still at its defaults to an octave around the frequency.
    void setFreeTrigger(int band, bool on);
    void setSpectral(int band, bool on);

    // Solo on this band, or off when it is soloed already; the previous solo band. No undo step.
    int toggleSolo(int band);

    int firstFreeSlot() const;
    int countUsedBands() const;
    bool isSlotFree(int band) const;

    // The band's raw settings (default record outside 0..23).
    BandSettings readBand(int band) const;
    DorvenAudioProcessor& getProcessor() const { return *processor; }

private:
    DorvenAudioProcessor* processor; // never null; outlives this service

public:
    BandSelection selection;

private:
    // Remembers whether the running operation has taken its undo step.
    struct UndoStep
    {
        BandActions& owner;
        bool taken = false;
        void take();
    };

    // Writes a parameter when the write changes it, taking the operation's undo step first.
    bool writeChanged(UndoStep& step, int band, const char* suffix, float value);
    // Writes a whole band when any of its parameters changes, taking the undo step first.
    bool writeBandChanged(UndoStep& step, int band, const BandSettings& record);
    // The same switch on every edit target.
    void setSwitchOnTargets(int band, const char* suffix, bool on);

    JUCE_DECLARE_NON_COPYABLE(BandActions)
};
} // namespace dorven
