/*
 * Turns edit commands on band slots into parameter writes. The processor's parameters are the only
 * store: bands are read back from them for each command, and a slot is free when its band is not
 * marked used. Most edits pass through editTargets, which widens one band to the whole selection,
 * and through an UndoStep, which records the undo state just before the first write that changes
 * something. A command that changes nothing therefore leaves no undo step, and one that touches
 * many bands leaves a single one. Solo and listen live in the engine and are not part of undo.
 */
#include "graph/editing/BandActions.h"

#include "engine/BandParameters.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "state/Clipboard.h"
#include "state/PresetFormat.h"
#include "state/SafeXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>

namespace dorven
{
namespace
{
// The Q given to a cut when it is created, reset or switched to from another shape; the other
// shapes get 1.
constexpr float cutQ = 0.7071f;

bool inRange(int band)
{
    return band >= 0 && band < numBands;
}
bool isCutShape(int type)
{
    return type == lowCut || type == highCut;
}
float flag(bool on)
{
    return on ? 1.0f : 0.0f;
}

// Whether writing the plain value would move the parameter (the test setParameterValue makes).
bool writeWouldChange(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(state.getParameter(id));
    // An unknown id or a non-finite value counts as no change, so it causes neither a write nor an
    // undo step.
    if (parameter == nullptr || ! std::isfinite(value))
        return false;
    const auto& range = parameter->getNormalisableRange();
    // The value is limited and snapped first, as the write would do: asking for 50 on a parameter
    // already at its maximum of 30 is no change.
    const float normalised = range.convertTo0to1(range.snapToLegalValue(juce::jlimit(range.start, range.end, value)));
    return std::abs(parameter->getValue() - normalised) >= 1.0e-7f;
}

// A record whose non-finite numbers are replaced by the defaults, so nothing non-finite is written.
BandSettings finiteRecord(BandSettings b)
{
    const BandSettings d;
    auto fix = [](float& v, float fallback) {
        if (! std::isfinite(v))
            v = fallback;
    };
    fix(b.freq, d.freq);
    fix(b.gain, d.gain);
    fix(b.q, d.q);
    fix(b.threshold, d.threshold);
    fix(b.range, d.range);
    fix(b.attack, d.attack);
    fix(b.release, d.release);
    fix(b.triggerLow, d.triggerLow);
    fix(b.triggerHigh, d.triggerHigh);
    return b;
}
} // namespace

BandActions::BandActions(DorvenAudioProcessor& p) : processor(&p) {}

BandActions::~BandActions()
{
    // Drops the callback so that the selection cannot call its listener while this object is being
    // torn down.
    selection.onChange = nullptr;
}

// Must run before the write, so that the recorded state is the one from before the edit. Further
// calls on the same step do nothing.
void BandActions::UndoStep::take()
{
    if (! taken)
        owner.processor->stateManager.pushUndo();
    taken = true;
}

// Writes one parameter if that would move it, and tells whether it did.
bool BandActions::writeChanged(UndoStep& step, int band, const char* suffix, float value)
{
    const auto id = bandParameterId(band, suffix);
    if (! writeWouldChange(processor->apvts, id, value))
        return false;
    step.take();
    setParameterValue(processor->apvts, id, value);
    return true;
}

bool BandActions::writeBandChanged(UndoStep& step, int band, const BandSettings& record)
{
    const auto safe = finiteRecord(record);
    bool changes = false;
    const auto values = bandParameterValues(safe);
    // Pairs each value with its suffix by index, so both lists must keep the same order. The
    // search ends at the first difference, because one is enough to write the whole record.
    for (size_t i = 0; i < values.size() && ! changes; ++i)
        changes = writeWouldChange(processor->apvts, bandParameterId(band, bandParameterSuffixes[i]), values[i]);
    if (! changes)
        return false;
    step.take();
    writeBandSettings(processor->apvts, band, safe);
    return true;
}

BandSettings BandActions::defaultBandAt(double frequencyHz, double gainDb)
{
    BandSettings b;
    b.used = true;
    b.enabled = true;
    const double f = std::isfinite(frequencyHz) ? frequencyHz : 1000.0;
    b.freq = (float) juce::jlimit(10.0, 40000.0, f);
    // The shape follows the frequency as asked, before limiting: 5 Hz gives a low cut at 10 Hz.
    // Exactly 30 and 15000 Hz still give a bell. A cut ignores the requested gain.
    if (f < 30.0 || f > 15000.0)
    {
        b.type = f < 30.0 ? lowCut : highCut;
        b.q = cutQ;
        b.slope = 24;
        b.gain = 0.0f;
    }
    else
    {
        b.type = bell;
        b.gain = std::isfinite(gainDb) ? (float) juce::jlimit(-30.0, 30.0, gainDb) : 0.0f;
    }
    return b;
}

int BandActions::addBand(const BandSettings& band)
{
    const int slot = firstFreeSlot();
    // Tested before the undo step, so a full set of bands leaves no trace in the undo history.
    if (slot < 0)
        return -1;
    auto record = band;
    record.used = true;
    UndoStep step { *this };
    // Taken without comparing, since filling a free slot always switches its used flag on.
    step.take();
    writeBandSettings(processor->apvts, slot, finiteRecord(record));
    return slot;
}

int BandActions::addBandAt(double frequencyHz, double gainDb)
{
    return addBand(defaultBandAt(frequencyHz, gainDb));
}

int BandActions::duplicateBand(int band)
{
    if (! inRange(band) || isSlotFree(band))
        return -1;
    auto copy = readBand(band);
    // About a third of an octave up, so the copy does not cover the original: 1000 Hz becomes 1260
    // Hz, and 35000 Hz stops at 40000.
    copy.freq = juce::jlimit(10.0f, 40000.0f, copy.freq * 1.26f);
    return addBand(copy);
}

// Mode 0 splits a stereo band into left and right, mode 1 into mid and side. The band keeps its
// slot as left or mid, and the returned slot holds the other half. Every condition is checked
// before the undo step is taken.
int BandActions::splitBand(int band, int mode)
{
    if (! inRange(band) || (mode != 0 && mode != 1))
        return -1;
    const int slot = firstFreeSlot();
    // Read before the placement changes, so that the second half starts from the complete
    // original.
    const auto original = readBand(band);
    if (! original.used || original.placement != placeStereo || slot < 0)
        return -1;
    UndoStep step { *this };
    step.take();
    setParameter(band, "place", (float) (mode == 0 ? placeLeft : placeMid));
    auto other = original;
    other.placement = mode == 0 ? placeRight : placeSide;
    writeBandSettings(processor->apvts, slot, other);
    return slot;
}

// Keeps each band's frequency and shape and puts the rest back to the values of a new band with no
// gain.
void BandActions::resetBands(int band)
{
    UndoStep step { *this };
    for (int t : editTargets(band))
    {
        const auto current = readBand(t);
        // The record written below is marked used, so resetting a free slot would create a band.
        if (! current.used)
            continue;
        auto record = defaultBandAt(current.freq, 0.0);
        // defaultBandAt picks a shape by frequency and would turn a bell at 20 Hz into a low cut.
        record.type = current.type;
        record.q = isCutShape(current.type) ? cutQ : 1.0f;
        writeBandChanged(step, t, record);
    }
}

void BandActions::removeBands(int band)
{
    // The list is fixed before the first write, so changes to the bands cannot alter it.
    const auto targets = editTargets(band);
    if (targets.empty())
        return;
    UndoStep step { *this };
    auto& engine = processor->engine;
    for (int t : targets)
    {
        int expected = t;
        // Clears the solo only if this band holds it. A failed exchange stores the current value
        // in expected, which is why it is set again before the second call.
        engine.soloBand.compare_exchange_strong(expected, -1);
        expected = t;
        engine.listenBand.compare_exchange_strong(expected, -1);
        writeBandChanged(step, t, BandSettings {});
    }
    // Comes after the writes, because only then do the removed bands read as unused.
    selection.removeUnused(*processor);
}

void BandActions::clearBands()
{
    // Switched off without comparing, as no band remains that could hold either.
    processor->engine.soloBand.exchange(-1);
    processor->engine.listenBand.exchange(-1);
    // Clearing is always its own undo step, even when every slot is free already.
    UndoStep step { *this };
    step.take();
    for (int b = 0; b < numBands; ++b)
        writeBandChanged(step, b, BandSettings {});
}

juce::String BandActions::bandClipboardTextOf(int band) const
{
    if (! inRange(band) || isSlotFree(band))
        return {};
    return bandClipboardText(readBand(band));
}

void BandActions::copyBand(int band)
{
    const auto text = bandClipboardTextOf(band);
    // A free slot yields no text, and the clipboard then keeps what it had.
    if (text.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard(text);
}

// Overwrites the given band if it is in use, otherwise adds a new one in the first free slot,
// which need not be the slot given. Returns the slot written, or -1 if the text holds no band or
// no slot is free.
int BandActions::pasteBandText(int band, const juce::String& text)
{
    const auto xml = parseXmlSafely(text);
    if (xml == nullptr)
        return -1;
    auto record = bandFromXml(*xml);
    if (! record)
        return -1;
    record->used = true;
    if (inRange(band) && ! isSlotFree(band))
    {
        UndoStep step { *this };
        writeBandChanged(step, band, *record);
        return band;
    }
    return addBand(*record);
}

int BandActions::pasteBand(int band)
{
    return pasteBandText(band, juce::SystemClipboard::getTextFromClipboard());
}

bool BandActions::clipboardHasBand()
{
    return bandFromClipboardText(juce::SystemClipboard::getTextFromClipboard()).has_value();
}

// Decides which bands an edit reaches. With 1, 3 and 5 selected, an edit on 3 reaches all three,
// while an edit on 2 reaches only 2. An index out of range gives an empty list, so the callers'
// loops do nothing.
std::vector<int> BandActions::editTargets(int band) const
{
    if (! inRange(band))
        return {};
    if (! selection.isSelected(band) || ! selection.hasMultiple())
        return { band };
    std::vector<int> targets;
    for (int b : selection.getSelected())
        if (! isSlotFree(b))
            targets.push_back(b);
    return targets;
}

// Takes no undo step; a caller that wants one takes it first, as splitBand does.
void BandActions::setParameter(int band, const juce::String& suffix, float value)
{
    if (! inRange(band) || ! std::isfinite(value))
        return;
    setParameterValue(processor->apvts, bandParameterId(band, suffix.toRawUTF8()), value);
}

void BandActions::setSwitchOnTargets(int band, const char* suffix, bool on)
{
    UndoStep step { *this };
    // Every target gets the same state instead of being toggled, so a mixed selection ends up
    // uniform.
    for (int t : editTargets(band))
        writeChanged(step, t, suffix, flag(on));
}

void BandActions::setEnabled(int band, bool on)
{
    setSwitchOnTargets(band, "on", on);
}
void BandActions::setSidechain(int band, bool on)
{
    setSwitchOnTargets(band, "sc", on);
}
void BandActions::setAutoTiming(int band, bool on)
{
    setSwitchOnTargets(band, "auto", on);
}
void BandActions::setSpectral(int band, bool on)
{
    setSwitchOnTargets(band, "spec", on);
}

void BandActions::setType(int band, int type)
{
    if (type < 0 || type >= bandTypeNames().size())
        return;
    UndoStep step { *this };
    for (int t : editTargets(band))
    {
        // Read before the write, since the Q rule below needs the old shape.
        const int oldType = readBand(t).type;
        if (oldType == type)
            continue;
        writeChanged(step, t, "type", (float) type);
        // Q is replaced only when the change crosses between cuts and other shapes: bell to low
        // cut sets 0.7071, low cut to high cut keeps the present Q.
        if (isCutShape(oldType) != isCutShape(type))
            writeChanged(step, t, "q", isCutShape(type) ? cutQ : 1.0f);
    }
}

void BandActions::setSlope(int band, int dbPerOctave)
{
    // The parameter stores the position in the list of slopes, not the dB per octave.
    const float index = (float) slopeIndexForValue(dbPerOctave);
    UndoStep step { *this };
    // The band that was edited always takes the value; the rest of the selection only where the
    // shape has a slope.
    for (int t : editTargets(band))
        if (t == band || usesSlope(readBand(t).type))
            writeChanged(step, t, "slope", index);
}

void BandActions::setPlacement(int band, int placement)
{
    if (placement < placeStereo || placement > placeSide)
        return;
    UndoStep step { *this };
    for (int t : editTargets(band))
        writeChanged(step, t, "place", (float) placement);
}

void BandActions::setDynamic(int band, bool on)
{
    UndoStep step { *this };
    // As with the slope, the other selected bands follow only if their shape has a gain.
    for (int t : editTargets(band))
        if (t == band || isGainType(readBand(t).type))
            writeChanged(step, t, "dyn", flag(on));
}

void BandActions::setFreeTrigger(int band, bool on)
{
    UndoStep step { *this };
    for (int t : editTargets(band))
    {
        const auto b = readBand(t);
        // The half hertz of tolerance absorbs rounding in the stored parameter values.
        const bool defaultRange = std::abs(b.triggerLow - 200.0f) <= 0.5f && std::abs(b.triggerHigh - 5000.0f) <= 0.5f;
        if (on && defaultRange)
        {
            // A range still at its default moves to an octave either side of the band: 1000 Hz
            // gives 500 to 2000 Hz, and 15000 Hz gives 7500 to the limit of 20000. A range already
            // adjusted is kept, and switching off leaves it as it is.
            writeChanged(step, t, "tlo", juce::jlimit(20.0f, 20000.0f, b.freq * 0.5f));
            writeChanged(step, t, "thi", juce::jlimit(20.0f, 20000.0f, b.freq * 2.0f));
        }
        writeChanged(step, t, "tfree", flag(on));
    }
}

// Solos the band, or ends the solo if this band already has it, and returns the band soloed before
// (-1 for none). An index out of range changes nothing.
int BandActions::toggleSolo(int band)
{
    auto& solo = processor->engine.soloBand;
    if (! inRange(band))
        return solo.load();
    const int previous = solo.load();
    return solo.exchange(previous == band ? -1 : band);
}

int BandActions::firstFreeSlot() const
{
    for (int b = 0; b < numBands; ++b)
        if (isSlotFree(b))
            return b;
    return -1;
}

int BandActions::countUsedBands() const
{
    int n = 0;
    for (int b = 0; b < numBands; ++b)
        n += isSlotFree(b) ? 0 : 1;
    return n;
}

// An index out of range is reported as not free, so callers that need a band in use test inRange
// as well.
bool BandActions::isSlotFree(int band) const
{
    if (! inRange(band))
        return false;
    return ! processor->getBandSettings(band).used;
}

BandSettings BandActions::readBand(int band) const
{
    return inRange(band) ? processor->getBandSettings(band) : BandSettings {};
}
} // namespace dorven
