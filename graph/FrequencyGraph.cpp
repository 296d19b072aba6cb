/*
 * Keeps the frequency plot in step with a processor that can change at any moment. A timer
 * re-reads the analyser settings, updates the cached curves, pulls audio from the taps in use and
 * compares solo, sidechain and player state with what was last shown; a repaint follows a
 * difference, or comes on each tick while instances is active. Plot area, zoom and display range
 * meet in axes(), which the hit tests use to convert between pixels and values. Zoom and piano
 * visibility are written to uiState, where the constructor finds them again. A pointer position
 * becomes a press target, which in turn decides what kind of band is created there.
 */
#include "graph/FrequencyGraph.h"

#include "engine/AnalysisGrid.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "graph/GraphHitTest.h"

#include <cmath>
#include <tuple>

namespace dorven
{
namespace
{
// The curve cache's view of the processor: effective bands from the parameters, dynamic and
// spectral gains from the engine's published values (atomics written by the audio thread).
class ProcessorCurveSource final : public GraphCurveSource
{
public:
    // Holds a plain reference, so the processor must outlive it. updateCurves makes one on the
    // stack for each update.
    explicit ProcessorCurveSource(const DorvenAudioProcessor& p) : processor(p) {}
    double sampleRate() const override { return processor.currentSampleRate(); }
    std::optional<std::uint32_t> bandsVersion() const override { return processor.parameterChangeCount(); }
    BandSettings effectiveBand(int band) const override { return processor.getEffectiveBand(band); }
    float dynamicGainDb(int band) const override { return processor.engine.getBandMonitor(band).displayGainDb(); }
    void spectralGainRow(int band, float* destination) const override
    {
        processor.engine.copySpectralGainRow(band, destination);
    }

private:
    const DorvenAudioProcessor& processor;
};

// Compares the analyser's curves with the copy from the last call and updates that copy on the
// way, so there is no early exit at the first difference. The comparison is exact; a spectrum that
// has settled gives equal values and returns false.
bool shownCurveMoved(const SpectrumAnalyser& analyser, std::vector<float>& last)
{
    const auto& shown = analyser.getShown();
    const auto& hold = analyser.getHoldCurve();
    const size_t n = shown.size() + (analyser.isHoldEnabled() ? hold.size() : 0);
    // Tested before the resize, which would hide it: a new curve length, or hold being switched on
    // or off, counts as movement even if the values agree.
    bool moved = last.size() != n;
    last.resize(n);
    for (size_t i = 0; i < shown.size(); ++i)
        if (last[i] != shown[i])
        {
            moved = true;
            last[i] = shown[i];
        }
    // The hold curve is stored behind the shown one. With 3 shown points, hold[0] is compared with
    // last[3].
    for (size_t i = shown.size(); i < n; ++i)
        if (last[i] != hold[i - shown.size()])
        {
            moved = true;
            last[i] = hold[i - shown.size()];
        }
    return moved;
}
} // namespace

FrequencyGraph::FrequencyGraph(DorvenAudioProcessor& p, BandActions& a)
    : processor(p), actions(a), linkedEdit(a), instances(p, [this] { repaint(); })
{
    setWantsKeyboardFocus(true);
    getProperties().set("noTooltip", true);

    zoomLow = ui::getDouble(processor.uiState, ui::zoomLow);
    zoomHigh = ui::getDouble(processor.uiState, ui::zoomHigh);
    // The zoom has to span at least one octave. A stored pair such as 100 and 150 Hz fails, since
    // 150 is below 200, and the full range from 10 Hz to 40 kHz is used instead.
    if (zoomHigh < 2.0 * zoomLow)
    {
        zoomLow = 10.0;
        zoomHigh = 40000.0;
    }
    pianoVisible = ui::getBool(processor.uiState, ui::piano);

    // Read before the timer starts, so the analysers and taps are already set up at the first
    // tick.
    readAnalyzerSettings();
    startTimer(refreshIntervalMs);

    actions.selection.onChange = [this]
    {
        if (onSelectionChange)
            onSelectionChange(actions.selection.primary());
        repaint();
    };
}

// The order matters: no tick may arrive during teardown, and endDrag needs the actions and the
// processor, so it runs before anything is detached.
FrequencyGraph::~FrequencyGraph()
{
    stopTimer();
    // Closed in the middle of a press: its change gestures and temporary solo end here.
    endDrag();
    // The callback captures this, and the selection belongs to the actions object, which is held
    // by reference. Left in place, it could be called on a destroyed graph.
    actions.selection.onChange = nullptr;
    processor.preTap.enabled.exchange(false);
    processor.postTap.enabled.exchange(false);
    processor.sidechainTap.enabled.exchange(false);
}

void FrequencyGraph::resized() { updateLayout(); }

// The frequency grid depends on the plot width and the zoom, so a change of either must come
// through here. The curves are then forced to update, because their cached points belong to the
// old grid.
void FrequencyGraph::updateLayout()
{
    const auto layout = computeGraphLayout((float) getWidth(), (float) getHeight(), pianoVisible);
    plotArea = layout.plot;
    pianoArea = layout.piano;
    scaleArea = layout.scale;
    grid = buildFrequencyGrid(plotArea.getWidth(), zoomLow, zoomHigh);
    updateCurves(true);
}

// Asks for a repaint and raises curvesVersion just when the cache reports a change, which makes it
// cheap to call on every tick.
void FrequencyGraph::updateCurves(bool force)
{
    const ProcessorCurveSource source(processor);
    if (curves.update(source, grid, getDisplayRange(), force))
    {
        ++curvesVersion;
        repaint();
    }
}

double FrequencyGraph::getDisplayRange() const
{
    return displayRangeForIndex(ui::getInt(processor.uiState, ui::displayRange));
}

// Built anew on each call from the current members, so hit tests and handle positions follow zoom,
// size and display range without a cache to invalidate.
GraphAxes FrequencyGraph::axes() const
{
    GraphAxes a;
    a.plot = plotArea;
    a.zoomLow = zoomLow;
    a.zoomHigh = zoomHigh;
    a.range = getDisplayRange();
    a.spectrumFloor = spectrumFloor;
    return a;
}

// Taken from the cached curves, so it matches the last update rather than a parameter changed
// since. An index out of range gives the origin.
juce::Point<float> FrequencyGraph::handlePosition(int band) const
{
    if (band < 0 || band >= numBands)
        return {};
    return handlePoint(curves.bands[(size_t) band], axes());
}

// Runs on each timer tick, so it compares before it acts: the tuple taken first shows whether
// anything visible changed, and the analysers get a new order or hold setting just when it
// differs.
void FrequencyGraph::readAnalyzerSettings()
{
    const auto& tree = processor.uiState;
    const auto before = std::make_tuple(analyzerMode, analyzerTilt, spectrumFloor, analyzerFrozen, analyzerSidechain,
                                        preAnalyser.isHoldEnabled(), preAnalyser.getOrder());
    analyzerMode = ui::getInt(tree, ui::analyzerMode);
    analyzerTilt = ui::getBool(tree, ui::analyzerTilt);
    // The stored choice is an index; 0 gives order 11 and 2 gives order 13.
    const int order = ui::getInt(tree, ui::analyzerRes) + 11;
    static constexpr float fallRates[] { 15.0f, 40.0f, 120.0f };
    // The index is clamped because it comes from saved state: a stored 7 picks the last entry,
    // 120, instead of reading past the array.
    const float rate = fallRates[juce::jlimit(0, 2, ui::getInt(tree, ui::analyzerSpeed))];
    const bool hold = ui::getBool(tree, ui::analyzerHold);
    static constexpr float floors[] { -60.0f, -90.0f, -120.0f };
    spectrumFloor = floors[juce::jlimit(0, 2, ui::getInt(tree, ui::analyzerRange))];
    analyzerFrozen = ui::getBool(tree, ui::analyzerFreeze);
    analyzerSidechain = ui::getBool(tree, ui::analyzerSC);

    for (auto* analyser : { &preAnalyser, &postAnalyser, &sidechainAnalyser })
    {
        if (analyser->getOrder() != order)
            analyser->setOrder(order);
        // Freezing overrides the rate without touching the stored speed, which is back in force at
        // the first read after unfreezing.
        analyser->fallRate = analyzerFrozen ? 0.0f : rate;
        if (analyser->isHoldEnabled() != hold)
            analyser->setHold(hold);
    }
    // What the spectrum layers, labels and badges show changed: draw them again.
    if (before != std::make_tuple(analyzerMode, analyzerTilt, spectrumFloor, analyzerFrozen, analyzerSidechain,
                                  preAnalyser.isHoldEnabled(), preAnalyser.getOrder()))
        repaint();
    // Mode 1 uses the tap before the processing, 2 the one after it and 3 both; other modes switch
    // both off. The sidechain tap depends on its own setting alone.
    processor.preTap.enabled.exchange(analyzerMode == 1 || analyzerMode == 3);
    processor.postTap.enabled.exchange(analyzerMode == 2 || analyzerMode == 3);
    processor.sidechainTap.enabled.exchange(analyzerSidechain);
}

// Settings come first, so that the pulls below match the taps just switched. The checks that
// follow set one shared flag, and each call stands to the left of the or, so it runs even if a
// repaint is already due.
void FrequencyGraph::timerCallback()
{
    readAnalyzerSettings();
    updateCurves(false);
    actions.selection.removeUnused(processor);

    bool needsRepaint = false;
    if (instances.isActive())
    {
        refreshOtherInstances();
        needsRepaint = true;
    }
    if (analyzerMode != 0 || analyzerSidechain)
    {
        const double rate = processor.currentSampleRate();
        bool pulled = false;
        // With the call on the right, a successful first pull would skip the others, and their
        // taps would not be read in that tick.
        if (analyzerMode == 1 || analyzerMode == 3)
            pulled = preAnalyser.pull(processor.preTap, rate) || pulled;
        if (analyzerMode == 2 || analyzerMode == 3)
            pulled = postAnalyser.pull(processor.postTap, rate) || pulled;
        if (analyzerSidechain)
            pulled = sidechainAnalyser.pull(processor.sidechainTap, rate) || pulled;
        needsRepaint = analysersMoved(pulled) || needsRepaint;
    }
    needsRepaint = tipsStateChanged() || needsRepaint;
    needsRepaint = processorViewChanged() || needsRepaint;
    if (statusShown && juce::Time::getMillisecondCounter() - statusTime >= 8000u)
    {
        statusShown = false;
        needsRepaint = true;
    }
    if (needsRepaint)
        repaint();
}

bool FrequencyGraph::analysersMoved(bool pulled)
{
    // Curves only change when a frame was computed; a settled or silent spectrum repaints nothing.
    if (! pulled)
        return false;
    bool moved = false;
    // All three comparisons have to run, since each also refreshes its stored copy. A skipped one
    // would report the same movement again later.
    moved = shownCurveMoved(preAnalyser, lastShownPre) || moved;
    moved = shownCurveMoved(postAnalyser, lastShownPost) || moved;
    moved = shownCurveMoved(sidechainAnalyser, lastShownSidechain) || moved;
    return moved;
}

bool FrequencyGraph::tipsStateChanged()
{
    // Packs the player's state into one number for a single comparison. 0 means no player;
    // otherwise 1 is the base, to which live input adds 1, a loaded file 2 and playback 4. Live
    // input with a stopped file gives 1 + 1 + 2 = 4.
    int state = 0;
    if (processor.filePlayer != nullptr)
        state = 1 + (processor.liveInput.load(std::memory_order_relaxed) != 0 ? 1 : 0)
                + (processor.filePlayer->hasFile() ? 2 : 0) + (processor.filePlayer->isPlaying() ? 4 : 0);
    if (state == lastTipsState)
        return false;
    lastTipsState = state;
    return true;
}

bool FrequencyGraph::processorViewChanged()
{
    // Set elsewhere (the band editor's solo button, the wheel over the badge, the host's sidechain):
    // the badge, its hit area, the solo ring and the sidechain spectrum follow at the next paint.
    const int solo = processor.engine.soloBand.load(std::memory_order_relaxed);
    // Without a solo the level counts as 0, so changes to an unused solo level cause no repaint.
    const float level = solo >= 0 ? processor.engine.soloLevel.load(std::memory_order_relaxed) : 0.0f;
    const bool sidechain = analyzerSidechain && processor.sidechainActive.load(std::memory_order_relaxed);
    if (solo == shownSolo && level == shownSoloLevel && sidechain == shownSidechain)
        return false;
    shownSolo = solo;
    shownSoloLevel = level;
    shownSidechain = sidechain;
    return true;
}

// The limits are applied before the comparison, so further zooming at a limit ends here without
// writing state or rebuilding the grid.
void FrequencyGraph::setZoom(double low, double high)
{
    const auto [l, h] = limitZoom(low, high);
    if (l == zoomLow && h == zoomHigh)
        return;
    zoomLow = l;
    zoomHigh = h;
    ui::setDouble(processor.uiState, ui::zoomLow, l);
    ui::setDouble(processor.uiState, ui::zoomHigh, h);
    updateLayout();
    repaint();
}

void FrequencyGraph::setPianoVisible(bool shown)
{
    if (shown == pianoVisible)
        return;
    pianoVisible = shown;
    ui::setBool(processor.uiState, ui::piano, shown);
    updateLayout();
    repaint();
}

// An index that is out of range or belongs to an unused band clears the selection. Whether a band
// is used comes from the cached curves, so a new band can be selected once they have been updated.
void FrequencyGraph::selectBand(int band)
{
    const bool used = band >= 0 && band < numBands && curves.bands[(size_t) band].used;
    actions.selection.selectOnly(used ? band : -1);
}

// An empty message hides the status at once; other texts stay until the timer removes them after 8
// seconds.
void FrequencyGraph::setStatusMessage(const juce::String& message)
{
    statusMessage = message;
    statusTime = juce::Time::getMillisecondCounter();
    statusShown = message.isNotEmpty();
    repaint();
}

// Turns the percentage into a factor: 50 gives 0.5. A missing parameter, a non-finite value or one
// of 1 percent and below gives 1.0, so the result is never zero or negative.
float FrequencyGraph::gainScaleFactor() const
{
    const auto* raw = processor.apvts.getRawParameterValue("gainScale");
    const float scale = raw != nullptr ? raw->load(std::memory_order_relaxed) : 100.0f;
    return std::isfinite(scale) && scale > 1.0f ? scale / 100.0f : 1.0f;
}

int FrequencyGraph::bandAt(juce::Point<float> p) const
{
    return nearestHandle(makeHandleSet(curves.bands, axes()), actions.selection.primary(), p);
}

// The order of the tests is the priority where targets overlap: a handle lying on the sum curve is
// a band, and the curve wins over a spectrum peak beneath it.
FrequencyGraph::PressTarget FrequencyGraph::pressTargetAt(juce::Point<float> p) const
{
    if (! soloBadgeArea.isEmpty() && soloBadgeArea.contains(p))
        return PressTarget::soloBadge;
    if (scaleArea.contains(p) || pianoArea.contains(p))
        return PressTarget::scale;
    if (bandAt(p) >= 0)
        return PressTarget::band;
    if (isNearCurve(curves.sumCurves[GraphCurves::sumMain], axes(), p))
        return PressTarget::curve;
    if (isOnSpectrumPeak(p))
        return PressTarget::spectrumPeak;
    return PressTarget::empty;
}

// True when the pointer is close to a spectrum line that stands clear of the floor. With a floor
// of -90 the level must exceed -84, and for a line at y = 100 the pointer must lie between 90 and
// 122, so there is more room below the line than above. With both spectra on, the one before the
// processing is used.
bool FrequencyGraph::isOnSpectrumPeak(juce::Point<float> p) const
{
    const SpectrumAnalyser* analyser = analyzerMode == 1 || analyzerMode == 3 ? &preAnalyser
                                       : analyzerMode == 2                   ? &postAnalyser
                                                                             : nullptr;
    if (analyser == nullptr || ! plotArea.contains(p))
        return false;
    const auto a = axes();
    const double f = a.xToFrequency(p.x);
    if (f > processor.currentSampleRate() * 0.5)
        return false;
    // Takes the highest level within one pixel to either side, so a narrow peak between two pixel
    // positions is still found.
    const float v = tiltedLevel(analyser->maxLevelIn(a.xToFrequency(p.x - 1.0f), a.xToFrequency(p.x + 1.0f)), f,
                                analyzerTilt);
    const float y = a.spectrumToY(v);
    return v > spectrumFloor + 6.0f && p.y > y - 10.0f && p.y < y + 22.0f;
}

// Pressing on a spectrum peak gives a bell centred on the peak, with a Q derived from it and 0 dB
// gain. Other targets, or a search that finds no peak, give the default band for the frequency
// under the pointer.
BandSettings FrequencyGraph::bandToCreateAt(juce::Point<float> p, PressTarget target) const
{
    const double f = xToFrequency(p.x);
    const SpectrumAnalyser* analyser = analyzerMode == 1 || analyzerMode == 3 ? &preAnalyser
                                       : analyzerMode == 2                   ? &postAnalyser
                                                                             : nullptr;
    if (target == PressTarget::spectrumPeak && analyser != nullptr)
    {
        const auto level = [analyser](double hz) { return analyser->levelAt(hz); };
        // Keeps the search just under half the sample rate and at most at 20 kHz: 32 kHz gives
        // 15680 Hz, while 48 kHz would give 23520 and is capped.
        const double high = std::min(0.49 * processor.currentSampleRate(), 20000.0);
        const auto peak = findSpectrumPeak(level, f, 20.0, high);
        if (peak.found)
        {
            auto band = BandActions::defaultBandAt(peak.frequency, 0.0);
            band.type = bell;
            band.gain = 0.0f;
            band.q = (float) peak.q;
            return band;
        }
    }
    return BandActions::defaultBandAt(f, 0.0);
}
} // namespace dorven
