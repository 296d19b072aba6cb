/*
 * Records the equaliser's input through a tap, looks for resonances in it and writes cuts for them
 * into free bands. toggle starts a run by resetting the detector, emptying the tap and enabling
 * it; a 100 ms timer then feeds the detector and updates the status. finish ends the run, on a
 * second toggle, at the 8 s limit or by a direct call, and does the detection and the writing.
 * Time is counted in samples received, not by the clock, so a pause in playback does not use up
 * the 8 s.
 */
#include "panels/ResonanceTool.h"

#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "graph/editing/BandActions.h"
#include "panels/HeardBands.h"
#include "state/Translations.h"

namespace dorven
{
namespace
{
// The size of scratch and the largest single read from the tap; the two must stay equal.
constexpr int chunk = 4096;
}

ResonanceTool::ResonanceTool(DorvenAudioProcessor& p, BandActions& actions)
    : processor(p), bandActions(actions), scratch((size_t) chunk, 0.0f)
{
}

ResonanceTool::~ResonanceTool()
{
    // A run still going is dropped without adding cuts, and the tap is left switched off.
    stopTimer();
    processor.resonanceTap.enabled.store(false, std::memory_order_relaxed);
}

void ResonanceTool::status(const juce::String& text) const
{
    if (onStatus)
        onStatus(text);
}

void ResonanceTool::progressStatus(double seconds) const
{
    status(i18n::trFormat("Resonances: play the material ({done} of {total} s)",
                          { { "done", juce::String(seconds, 1) }, { "total", juce::String((int) listenSeconds) } }));
}

double ResonanceTool::listenedSeconds() const
{
    const double rate = detector.sampleRate();
    // A detector without a rate counts as having heard nothing, which also avoids a division by
    // zero.
    return rate > 0.0 ? (double) detector.totalSamples() / rate : 0.0;
}

void ResonanceTool::toggle()
{
    if (listening)
    {
        finish();
        return;
    }

    const double rate = processor.currentSampleRate();
    // A processor that is not running reports no usable rate; 48 kHz stands in.
    detector.reset(rate > 0.0 ? rate : 48000.0);
    // What waited in the tap from before the start is not analysed.
    while (readFromTap(processor.resonanceTap, scratch.data(), chunk) > 0)
    {
    }
    processor.resonanceTap.enabled.store(true, std::memory_order_relaxed);

    listening = true;
    lastLearnedSeconds = 0.0;
    // The silence limit counts from the start, so "press Play" appears only after 1.5 s without
    // audio.
    lastGrowthMs = clock();
    startTimer(100);
    progressStatus(0.0);
    if (onStateChange)
        onStateChange();
}

void ResonanceTool::feed()
{
    for (;;)
    {
        const int n = readFromTap(processor.resonanceTap, scratch.data(), chunk);
        if (n <= 0)
            break;
        detector.addSamples(scratch.data(), n);
    }
}

void ResonanceTool::timerCallback()
{
    if (! listening)
        return;
    feed();
    const double seconds = listenedSeconds();
    const auto now = clock();
    if (seconds > lastLearnedSeconds)
    {
        lastLearnedSeconds = seconds;
        lastGrowthMs = now;
    }
    if (seconds >= listenSeconds)
    {
        finish();
        return;
    }
    // The unsigned difference stays right when the millisecond counter wraps: from 4294967000 to
    // 500 it is 796, still within the 1500 ms.
    if (now - lastGrowthMs <= silenceMs)
        progressStatus(seconds);
    else
        status(i18n::tr("Resonances: no audio, press Play"));
}

ResonanceDetector::Settings ResonanceTool::detectionSettings(int maxPeaks)
{
    ResonanceDetector::Settings s;
    s.lowHz = 60.0;
    s.highHz = 12000.0;
    s.thresholdDb = 4.5;
    s.maxPeaks = juce::jmax(0, maxPeaks);
    s.depthScale = 0.7;
    s.maxCutDb = 9.0;
    return s;
}

std::vector<BandSettings> ResonanceTool::cutsFor(const std::vector<ResonanceDetector::Peak>& peaks)
{
    // The detector scales the depth into the cut once; nothing here scales it again.
    std::vector<BandSettings> cuts;
    // The same settings as for the detection, with the limit set to the number of peaks so that it
    // drops none of them.
    for (const auto& band : ResonanceDetector::toBands(peaks, detectionSettings((int) peaks.size())))
    {
        auto cut = BandActions::defaultBandAt(band.freq, band.gain);
        cut.type = bell;
        cut.gain = band.gain;
        cut.q = band.q;
        cut.slope = 12;
        cuts.push_back(cut);
    }
    return cuts;
}

int ResonanceTool::finish()
{
    stopTimer();
    if (! listening)
        return 0;
    // Takes what arrived since the last tick, so the end of the recording counts towards the
    // length and the detection.
    feed();
    processor.resonanceTap.enabled.store(false, std::memory_order_relaxed);
    // Cleared before the callback, so that a listener asking isListening() gets the new state.
    listening = false;
    if (onStateChange)
        onStateChange();

    if (detector.sampleRate() <= 0.0 || listenedSeconds() < shortestSeconds)
    {
        status(i18n::tr("Resonances: too short, play at least 2 s"));
        return 0;
    }

    // The request is limited to the free slots and to 6: with 9 free it asks for up to 6 peaks,
    // with 2 for up to 2. With none free it asks for 0, and the status below names that reason
    // instead of "none found".
    int freeSlots = 0;
    for (int band = 0; band < numBands; ++band)
        freeSlots += bandActions.isSlotFree(band) ? 1 : 0;

    const auto peaks = detector.detect(detectionSettings(juce::jmin(freeSlots, 6)));
    if (peaks.empty())
    {
        status(freeSlots > 0 ? i18n::tr("Resonances: none found (nothing stands out by 4.5 dB or more)")
                             : i18n::tr("Resonances: no free band left"));
        return 0;
    }

    // Taken only once there are peaks, so a run without a find leaves no undo step, and before the
    // bands are written.
    processor.stateManager.pushUndo();
    const auto cuts = cutsFor(peaks);
    const auto slots = writeHeardBands(bandActions, cuts);
    juce::StringArray frequencies;
    // Pairs slot i with cut i, so writeHeardBands must return its slots in the order of the cuts
    // and no more of them than cuts.
    for (size_t i = 0; i < slots.size(); ++i)
        frequencies.add(formatFrequency(cuts[i].freq, true));
    // front() needs at least one slot; with none written the selection stays as it is.
    if (! slots.empty())
        bandActions.selection.set(slots, slots.front());

    status(i18n::trFormat("Resonances: {n} cuts added at {list}. Ctrl+Z undoes.",
                          { { "n", juce::String((int) slots.size()) }, { "list", frequencies.joinIntoString(", ") } }));
    return (int) slots.size();
}
} // namespace dorven
