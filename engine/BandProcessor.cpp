/*
 * Runs one equaliser band a sub-block at a time: updateBlock moves ramps, glides and crossfades
 * and redesigns the filter, process filters the audio in place and feeds the detector, then
 * updateDynamicGain turns the envelopes into a gain. That gain enters the filter design at the
 * next updateBlock, so dynamics act one sub-block late. New records arrive through setSettings,
 * which may hold one back in incoming, or through jumpTo and crossfadeTo. The flags settled,
 * stateSilent and filtersClear let idle work be skipped, so code that touches the state they
 * describe must update them too.
 */
#include "engine/BandProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorven
{
namespace
{
// Stricter than BandProcessor::isIdentity: here the feedback terms must be zero as well, which is
// how an absent second detector filter is told from a real one.
inline bool isIdentitySection(const Biquad& q) noexcept
{
    return q.b0 == 1.0 && q.b1 == 0.0 && q.b2 == 0.0 && q.a1 == 0.0 && q.a2 == 0.0;
}

// The first section of a 12 dB/oct, 0 dB design (detector and solo filters).
Biquad firstSection(int type, double freq, double q, double sampleRate) noexcept
{
    // Slope 12 keeps the design to what one section can hold, so taking sections[0] alone is
    // enough for the detector.
    FilterSpec spec;
    spec.type = type;
    spec.freq = freq;
    spec.gain = 0.0;
    spec.q = q;
    spec.slope = 12;
    spec.analog = false;
    return designBandFilter(spec, sampleRate).sections[0];
}

// 1e-10 is -200 dB relative to full scale; a leftover state below this is dropped by
// settleIdentityState.
constexpr double identityStateFloor = 1.0e-10;
} // namespace

BandProcessor::BandProcessor()
{
    // The glides for frequency and Q are multiplicative, so they start from 1 and not 0; the gain
    // is in dB and starts from 0.
    frequencySmoother.setCurrentAndTargetValue(1.0);
    qSmoother.setCurrentAndTargetValue(1.0);
    gainSmoother.setCurrentAndTargetValue(0.0);
    currentFilter.reset();
    previousFilter.reset();
}

int BandProcessor::shelfOrder(int slope)
{
    // Slopes that normalise to the same value count as one shelf design, so moving between them
    // starts no crossfade in structureChanged.
    return normaliseSlope(slope);
}

bool BandProcessor::isIdentity(const BiquadCascade& cascade)
{
    // A cascade with no sections passes the loop and counts as identity.
    for (int s = 0; s < cascade.numSections; ++s)
    {
        const auto& q = cascade.sections[(size_t) s];
        // Equal numerator and denominator cancel, so such a section returns its input once its
        // state is zero. For example b = (1, -1.8, 0.81) with a1 = -1.8 and a2 = 0.81 is identity,
        // although its old state still has to decay through those poles.
        if (q.b0 != 1.0 || q.b1 != q.a1 || q.b2 != q.a2)
            return false;
    }
    return true;
}

void BandProcessor::prepare(double rate)
{
    // A zero or negative rate falls back to 48 kHz, which keeps the step sizes below finite.
    sampleRate = rate > 0.0 ? rate : 48000.0;
    monitor.setSampleRate(sampleRate);
    settled = false;
    // There is no fade to wait for here, so a held record is taken before the smoothers are set
    // from settings; otherwise they would jump to the old record.
    if (incomingPending)
    {
        incomingPending = false;
        takeSettings(incoming, false);
    }
    // Glides last 30 ms, about 1440 samples at 48 kHz.
    const int steps = (int) std::floor(0.03 * sampleRate);
    frequencySmoother.reset(steps);
    qSmoother.reset(steps);
    gainSmoother.reset(steps);
    frequencySmoother.setCurrentAndTargetValue(settings.freq);
    qSmoother.setCurrentAndTargetValue(settings.q);
    gainSmoother.setCurrentAndTargetValue(settings.gain);
    smoothedFrequency = settings.freq;
    smoothedQ = settings.q;
    smoothedGain = settings.gain;
    // Per-sample steps for a 30 ms crossfade and a 20 ms on/off ramp: at 48 kHz a 32-sample
    // sub-block moves them by about 0.022 and 0.033.
    crossfadeStep = 1.0 / (0.03 * sampleRate);
    rampStep = 1.0 / (0.02 * sampleRate);
    for (auto& follower : followers)
    {
        follower.setSampleRate(sampleRate);
        follower.reset();
    }
    updateTimeConstants();
    detectorRedesign = true;
    // A negative designed frequency matches no real one, so the next open sub-block must design
    // the filter for the new rate.
    designedFrequency = -1.0;
    reset();
}

void BandProcessor::clearFilterStates()
{
    // Closed bands come here on each sub-block, so the flag saves clearing zeros again. Whatever
    // writes to either state must set filtersClear to false, or a later clear would be skipped and
    // old audio would ring on.
    if (filtersClear)
        return;
    std::memset(currentState, 0, sizeof(currentState));
    std::memset(previousState, 0, sizeof(previousState));
    stateSilent = true;
    filtersClear = true;
}

void BandProcessor::reset()
{
    clearFilterStates();
    crossfadePosition = crossfadeStart = crossfadeEnd = 1.0;
    std::memset(internalDetectorState, 0, sizeof(internalDetectorState));
    std::memset(sidechainDetectorState, 0, sizeof(sidechainDetectorState));
    std::memset(listenState, 0, sizeof(listenState));
    activity = 0.0;
    // The ramp jumps to its target, so a band that is on plays at full effect straight after a
    // reset, with no fade in.
    rampCurrent = rampTarget;
    restartFollowers();
    // Publishes the gain restartFollowers has just chosen, so readers of the monitor do not keep
    // the value from before the reset.
    monitor.publishGain(iirDynamic ? (float) dynamicGain : 0.0f);
}

void BandProcessor::restartFollowers()
{
    // A cutting band starts from its full cut and releases to what it hears, a boosting band starts
    // from no boost and attacks: either way it comes to its steady gain from the quiet side, never
    // sounding louder than it will (a cut that starts from an empty envelope lets the band's full
    // static gain through until its attack catches up).
    const bool cuts = iirDynamic && settings.range < 0.0f;
    // With threshold -20 dB and range -12 dB the envelope starts at -20 + 12 + 3 = -5 dB, about
    // 0.56 linear, which is 15 dB above the threshold.
    const double start = cuts ? std::pow(10.0, (settings.threshold - settings.range + 3.0) / 20.0) : 0.0;
    for (auto& follower : followers)
        follower.state = start;
    dynamicGain = cuts ? (double) settings.range : 0.0;
}

void BandProcessor::clearListenState()
{
    std::memset(listenState, 0, sizeof(listenState));
}

void BandProcessor::setSettings(const BandSettings& r)
{
    // Sends the next updateBlock down the full path; a settled band would otherwise never look at
    // the new record.
    settled = false;
    const bool sounding = rampCurrent > 0.0 || rampTarget > 0.0;
    if (sounding && (! (r.used && r.enabled) || r.placement != placementInEffect))
    {
        // Switched off or moved to another placement: the band fades out on the record it sounds
        // with and takes the new one once silent. Gliding to the new values while fading would sweep
        // the band, at the gain it has, across the spectrum (a freed band glides to the defaults).
        incoming = r;
        incomingPending = true;
        rampTarget = 0.0;
        return;
    }
    // A newer record replaces one still waiting. If the band was fading out and is now wanted
    // again in the same placement, its ramp turns round from where it stands.
    incomingPending = false;
    takeSettings(r, sounding);
}

void BandProcessor::takeSettings(const BandSettings& r, bool sounding)
{
    // setSettings passes sounding = true only for a record that stays on in the same placement, so
    // a placement change is adopted here while the band is closed.
    const bool isActive = r.used && r.enabled;
    if (! sounding)
        placementInEffect = r.placement;

    if (! isActive || sounding)
    {
        frequencySmoother.setTargetValue(r.freq);
        qSmoother.setTargetValue(r.q);
        gainSmoother.setTargetValue(r.gain);
    }
    else
    {
        // Switched on from silence: take the settings at once, the 20 ms ramp fades the band in.
        frequencySmoother.setCurrentAndTargetValue(r.freq);
        qSmoother.setCurrentAndTargetValue(r.q);
        gainSmoother.setCurrentAndTargetValue(r.gain);
        // With the state zeroed and the designed frequency invalid, the band opens on a fresh
        // design and nothing of its last use is heard.
        clearFilterStates();
        crossfadePosition = 1.0;
        std::memset(internalDetectorState, 0, sizeof(internalDetectorState));
        activity = 0.0;
        designedFrequency = -1.0;
    }

    // These comparisons need the old record, so they must come before settings is overwritten.
    const bool timingChanged = r.attack != settings.attack || r.release != settings.release
                            || r.autoTiming != settings.autoTiming;
    const bool triggerChanged = r.freeTrigger != settings.freeTrigger || r.triggerLow != settings.triggerLow
                             || r.triggerHigh != settings.triggerHigh;
    settings = r;
    // The two modes exclude each other, and a shape without a gain gets neither, whatever its
    // dynamic switch says.
    iirDynamic = r.dynamic && ! r.spectral && isGainType(r.type);
    spectralDynamic = r.dynamic && r.spectral && isGainType(r.type);
    // Must follow the assignments above, because restartFollowers reads the new threshold, range
    // and iirDynamic.
    if (isActive && ! sounding)
        restartFollowers();
    if (timingChanged)
        updateTimeConstants();
    if (triggerChanged)
        detectorRedesign = true;

    rampTarget = isActive ? 1.0 : 0.0;
}

void BandProcessor::jumpTo(const BandSettings& r)
{
    settled = false;
    incomingPending = false;
    // Read before the ramp is overwritten below, since detectorRestarts depends on whether the
    // band was on.
    const bool wasOn = rampCurrent > 0.0 || rampTarget > 0.0;
    const bool on = r.used && r.enabled;
    const bool detected = r.dynamic && ! r.spectral && isGainType(r.type);
    // A detector that starts listening, or listens to another source, starts from rest; one that
    // goes on hearing the same source keeps its envelope.
    const bool detectorRestarts = detected && (! iirDynamic || ! wasOn || r.sidechain != settings.sidechain);

    placementInEffect = r.placement;
    frequencySmoother.setCurrentAndTargetValue(r.freq);
    qSmoother.setCurrentAndTargetValue(r.q);
    gainSmoother.setCurrentAndTargetValue(r.gain);
    smoothedFrequency = r.freq;
    smoothedQ = r.q;
    smoothedGain = r.gain;
    crossfadePosition = crossfadeStart = crossfadeEnd = 1.0;
    // All four ramp values are set, so process sees no ramp even before the next updateBlock.
    rampCurrent = rampTarget = rampStart = rampEnd = on ? 1.0 : 0.0;

    const bool timingChanged = r.attack != settings.attack || r.release != settings.release
                            || r.autoTiming != settings.autoTiming;
    settings = r;
    iirDynamic = detected;
    spectralDynamic = r.dynamic && r.spectral && isGainType(r.type);
    if (detectorRestarts)
    {
        // Both sources are cleared, as the restart may be a switch between the band's own input
        // and the sidechain.
        std::memset(internalDetectorState, 0, sizeof(internalDetectorState));
        std::memset(sidechainDetectorState, 0, sizeof(sidechainDetectorState));
        activity = 0.0;
        restartFollowers();
    }
    if (! iirDynamic)
        dynamicGain = 0.0;
    if (timingChanged)
        updateTimeConstants();
    detectorRedesign = true;

    // Designed as the record's shape at the next sub-block, without a crossfade.
    designedShape = r.type;
    // structureChanged compares shape, slope and analog, so all three must match the record; one
    // left behind would start a crossfade at the next sub-block.
    designedSlope = r.slope;
    designedAnalog = r.analog;
    designedFrequency = -1.0;
}

void BandProcessor::crossfadeTo(const BandSettings& r)
{
    const bool sounding = rampCurrent > 0.0 || rampTarget > 0.0;
    // Decided before jumpTo, which invalidates designedFrequency and sets the ramp. A band that
    // was closed or never designed has no old sound to fade from.
    const bool keepOld = sounding && designedFrequency > 0.0 && designedShape != noShape;
    if (keepOld)
    {
        previousFilter = currentFilter;
        std::memcpy(previousState, currentState, sizeof(currentState));
    }
    jumpTo(r);
    std::memset(currentState, 0, sizeof(currentState));
    stateSilent = true;
    if (keepOld)
    {
        // Must come after jumpTo, which marks the crossfade as finished.
        crossfadePosition = crossfadeStart = crossfadeEnd = 0.0;
        // previousState now holds live values, so a later clear must not be skipped.
        filtersClear = false;
    }
}

void BandProcessor::updateTimeConstants()
{
    // With automatic timing the record's own attack and release are ignored: the attack is 2 ms
    // and the release follows updateDetectedGain.
    const double attack = settings.autoTiming ? 2.0 : (double) settings.attack;
    const double release = settings.autoTiming ? adaptiveReleaseMs : (double) settings.release;
    for (auto& follower : followers)
        follower.setTimes(attack, release);
}

void BandProcessor::updateMovingBlock(int k)
{
    blockLength = k;
    blockPeak = 0.0;

    // Reached once the ramp is down to 0, where the band's output equals its input, so swapping
    // the record and clearing the state cannot click.
    if (incomingPending && rampCurrent <= 0.0)
    {
        // Silent: the record that waited is taken as by a band switched on from silence.
        incomingPending = false;
        clearFilterStates();
        crossfadePosition = 1.0;
        std::memset(internalDetectorState, 0, sizeof(internalDetectorState));
        takeSettings(incoming, false);
    }

    rampStart = rampCurrent;
    const double rampMove = k * rampStep;
    if (rampCurrent < rampTarget)
        rampCurrent = std::min(rampTarget, rampCurrent + rampMove);
    else if (rampCurrent > rampTarget)
        rampCurrent = std::max(rampTarget, rampCurrent - rampMove);
    // Rounding may leave the sum just short of the target. The snap matters because settling tests
    // for equality and isPlainFilter needs a full 1.
    if (std::abs(rampCurrent - rampTarget) < 1.0e-9) // the sum of the steps lands on the target
        rampCurrent = rampTarget;
    rampEnd = rampCurrent;

    // The smoothers advance in a closed band too, so its glides come to an end and isIdle can
    // become true.
    smoothedFrequency = frequencySmoother.skip(k);
    smoothedQ = qSmoother.skip(k);
    smoothedGain = gainSmoother.skip(k);

    // A closed band designs nothing and leaves settled false, so it keeps passing through this
    // function and can pick up its next record.
    if (rampStart <= 0.0 && rampEnd <= 0.0)
    {
        crossfadeStart = crossfadeEnd = crossfadePosition = 1.0;
        return;
    }

    const int type = settings.type;
    const bool changed = structureChanged();
    // A structural change that arrives during a crossfade waits until that one is done, because
    // there is room for just one previous filter.
    const bool structural = changed && crossfadePosition >= 1.0;
    if (structural)
    {
        // The old filter is kept when it was being heard; a band opening from closed starts
        // directly on its new design.
        if (rampStart > 0.0 && designedFrequency > 0.0 && designedShape != noShape)
        {
            previousFilter = currentFilter;
            std::memcpy(previousState, currentState, sizeof(currentState));
            crossfadePosition = 0.0;
            filtersClear = false;
        }
        std::memset(currentState, 0, sizeof(currentState));
        stateSilent = true;
        std::memset(internalDetectorState, 0, sizeof(internalDetectorState));
    }

    crossfadeStart = crossfadePosition;
    crossfadePosition = std::min(1.0, crossfadePosition + k * crossfadeStep);
    if (crossfadePosition > 1.0 - 1.0e-9)
        crossfadePosition = 1.0;
    crossfadeEnd = crossfadePosition;

    // While a change waits, the shape already designed goes on following frequency, Q and gain.
    const int shapeToDesign = structural ? type : designedShape;
    const int slopeToDesign = structural ? settings.slope : designedSlope;
    const bool analogToDesign = structural ? settings.analog : designedAnalog;
    // This is the gain from the last updateDynamicGain, worked out from audio already processed.
    const double gainToDesign = smoothedGain + (isIirDynamic() ? dynamicGain : 0.0);

    if (! structural && smoothedFrequency == designedFrequency && smoothedQ == designedQ
        && gainToDesign == designedGain)
    {
        if (detectorRedesign && detectorRuns())
            designDetectorFilters();
        // An IIR-dynamic band never settles, as its gain can move with the input. The test of
        // changed covers a crossfade that ends in this very sub-block while another shape waits:
        // settling then would leave that shape undesigned.
        settled = ! iirDynamic && ! incomingPending && rampCurrent == rampTarget && crossfadePosition >= 1.0
                  && ! frequencySmoother.isSmoothing() && ! qSmoother.isSmoothing() && ! gainSmoother.isSmoothing()
                  && ! changed;
        return;
    }

    // Compared before the designed values are overwritten. Gain is left out because the detector
    // filters do not depend on it.
    const bool frequencyOrQChanged = structural || smoothedFrequency != designedFrequency || smoothedQ != designedQ;
    designedFrequency = smoothedFrequency;
    designedQ = smoothedQ;
    designedGain = gainToDesign;
    designedShape = shapeToDesign;
    designedSlope = slopeToDesign;
    designedAnalog = analogToDesign;

    FilterSpec spec;
    spec.type = designedShape;
    spec.freq = designedFrequency;
    spec.gain = designedGain;
    spec.q = designedQ;
    spec.slope = designedSlope;
    spec.analog = designedAnalog;
    // A plain glide swaps the coefficients under the running state; only the structural case above
    // has zeroed it.
    runningDesign.design(currentFilter, spec, sampleRate);
    filterIdentity = isIdentity(currentFilter);

    if (frequencyOrQChanged && ! settings.freeTrigger)
        detectorRedesign = true;
    // The detector filters are designed when something listens to them (the detector or the
    // listen output), so a plain band gliding its frequency designs only its own filter.
    if (detectorRedesign && detectorRuns())
        designDetectorFilters();
}

bool BandProcessor::structureChanged() const
{
    // Cuts compare the slope itself and shelves their normalised one; for other shapes a slope
    // change is ignored.
    const int type = settings.type;
    bool slopeChange = false;
    if (type == lowCut || type == highCut)
        slopeChange = settings.slope != designedSlope;
    else if (type == lowShelf || type == highShelf || type == tiltShelf)
        slopeChange = shelfOrder(settings.slope) != shelfOrder(designedSlope);
    return type != designedShape || slopeChange || settings.analog != designedAnalog;
}

bool BandProcessor::glidesInPlace() const
{
    // Learning counts as a running detector here, so a band being learned is excluded as well.
    if (settled || incomingPending || detectorRuns() || rampCurrent < 1.0 || rampTarget < 1.0 || crossfadePosition < 1.0
        || designedFrequency <= 0.0 || structureChanged())
        return false;
    // The half-order part of a 3, 9 or 15 dB/oct high cut has as many steps as fit below 0.49 fs.
    if (settings.type == highCut && settings.slope < 1000 && settings.slope % 6 == 3)
        return false;
    // A gain-type shape is identity at 0 dB; a gain glide stays on one side of it, well away.
    if (isGainType(settings.type))
    {
        // Checks both ends of the glide: +3 to +6 dB passes, while +3 to -3 dB, or 0 to +3 dB, is
        // refused because it touches 0 dB.
        constexpr double awayFromZeroDb = 1.0e-6;
        const double from = gainSmoother.getCurrentValue(), to = gainSmoother.getTargetValue();
        return (from >= awayFromZeroDb && to >= awayFromZeroDb) || (from <= -awayFromZeroDb && to <= -awayFromZeroDb);
    }
    return true;
}

void BandProcessor::designDetectorFilters()
{
    detectorRedesign = false;
    // Cleared on each design so that the high cut of an earlier free trigger does not stay in the
    // chain.
    detector2 = Biquad {};
    constexpr double butterworthQ = 0.7071;
    if (settings.freeTrigger)
    {
        // The two trigger limits may be given in either order.
        const double lo = std::min(settings.triggerLow, settings.triggerHigh);
        const double hi = std::max(settings.triggerLow, settings.triggerHigh);
        // The low limit is held at 0.45 of the sample rate, and a high limit at or above that gets
        // no filter. With 20 kHz at 44.1 kHz the bound is 19845 Hz, so the high cut is left out;
        // at 48 kHz it is 21600 Hz and the filter is used.
        detector1 = firstSection(lowCut, std::min(lo, 0.45 * sampleRate), butterworthQ, sampleRate);
        if (0.45 * sampleRate > hi)
            detector2 = firstSection(highCut, hi, butterworthQ, sampleRate);
        return;
    }

    // The detector hears the region the band acts on: below the frequency for a low shelf, above
    // it for a high or tilt shelf, around it otherwise. The band-pass Q is at least 0.3, so a band
    // with Q 0.1 still listens at 0.3.
    const int shape = designedShape != noShape ? designedShape : settings.type;
    if (shape == lowShelf)
        detector1 = firstSection(highCut, smoothedFrequency, butterworthQ, sampleRate);
    else if (shape == highShelf || shape == tiltShelf)
        detector1 = firstSection(lowCut, smoothedFrequency, butterworthQ, sampleRate);
    else
        detector1 = firstSection(bandPass, smoothedFrequency, std::max(0.3, smoothedQ), sampleRate);
}

void BandProcessor::runCascade(const BiquadCascade& cascade, State& state, double* const* channels,
                               int numChannels, int k, int firstSection)
{
    // Starts at 1 when process has already run section 0 in the detector loop; running it again
    // would filter the audio twice.
    for (int s = firstSection; s < cascade.numSections; ++s)
    {
        const Biquad q = cascade.sections[(size_t) s];
        if (numChannels == 2)
        {
            double* left = channels[0];
            double* right = channels[1];
            // The state index order is section, then s1 or s2, then channel. The values live in
            // locals during the loop and must be written back after it.
            double l1 = state[s][0][0], r1 = state[s][0][1], l2 = state[s][1][0], r2 = state[s][1][1];
            for (int j = 0; j < k; ++j)
                biquadStepStereo(q, l1, l2, r1, r2, left[j], right[j]);
            state[s][0][0] = l1;
            state[s][0][1] = r1;
            state[s][1][0] = l2;
            state[s][1][1] = r2;
        }
        else
        {
            for (int c = 0; c < numChannels; ++c)
            {
                double* x = channels[c];
                double s1 = state[s][0][c], s2 = state[s][1][c];
                for (int j = 0; j < k; ++j)
                    x[j] = biquadStep(q, s1, s2, x[j]);
                state[s][0][c] = s1;
                state[s][1][c] = s2;
            }
        }
    }
}

void BandProcessor::settleIdentityState()
{
    // Needed because a band gliding to 0 dB becomes identity while its state still rings; it may
    // be skipped only after that tail has gone.
    if (! filterIdentity || stateSilent)
        return;
    double largest = 0.0;
    for (int s = 0; s < currentFilter.numSections; ++s)
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 2; ++c)
                largest = std::max(largest, std::abs(currentState[s][i][c]));
    if (largest < identityStateFloor)
    {
        // With the state at exact zero, process can return early and leave the audio untouched.
        std::memset(currentState, 0, sizeof(currentState));
        stateSilent = true;
    }
}

void BandProcessor::process(double* const* channels, int n, int k, const double* const* sidechain, int m)
{
    if (rampStart <= 0.0 && rampEnd <= 0.0)
        return;
    n = std::clamp(n, 0, 2);
    if (n == 0 || k <= 0)
        return;
    // Default for when no detector runs; the detector branch replaces it with the number of
    // channels it heard.
    detectorChannels = n;

    const bool crossfading = crossfadeStart < 1.0;
    const bool ramping = rampStart < 1.0 || rampEnd < 1.0;
    // The filter's first section done in the detector's loop (the same steps, side by side).
    bool firstSectionDone = false;

    // Detector first: it hears the band's input, before the band's own filter.
    if (detectorRuns())
    {
        // A settled band skips the design step in updateBlock, so when learning starts on it the
        // detector filters may still be out of date here.
        if (detectorRedesign)
            designDetectorFilters();
        const bool second = ! isIdentitySection(detector2);
        // Without a connected sidechain the detector falls back to the band's own input.
        const bool external = settings.sidechain && sidechain != nullptr && m >= 1;
        const int count = external ? std::min(m, 2) : n;
        auto& states = external ? sidechainDetectorState : internalDetectorState;
        if (count == 2 && ! second)
        {
            // Both channels in one loop: the two recursions overlap; the envelope's choice of
            // coefficient is a select, not a branch on the noise.
            const Biquad q = detector1;
            const double* sl = external ? sidechain[0] : channels[0];
            const double* sr = external ? sidechain[1] : channels[1];
            // Detector state is indexed by channel, then biquad, then s1 or s2, unlike the filter
            // state.
            double l1 = states[0][0][0], l2 = states[0][0][1], r1 = states[1][0][0], r2 = states[1][0][1];
            double el = followers[0].state, er = followers[1].state;
            // updateTimeConstants gives both followers the same times, so the first one's
            // coefficients serve both channels.
            const double attack = followers[0].getAttackCoefficient(), release = followers[0].getReleaseCoefficient();
            double peak = blockPeak;
            // A stereo band on its own input whose filter runs plainly: its first section steps in
            // this loop too, so the detector's and the filter's recursions overlap.
            if (n == 2 && ! external && ! crossfading && ! ramping && currentFilter.numSections > 0
                && ! (filterIdentity && stateSilent))
            {
                const Biquad f = currentFilter.sections[0];
                double fl1 = currentState[0][0][0], fr1 = currentState[0][0][1];
                double fl2 = currentState[0][1][0], fr2 = currentState[0][1][1];
                double* left = channels[0];
                double* right = channels[1];
                for (int j = 0; j < k; ++j)
                {
                    double xl = left[j], xr = right[j];
                    // The detector works on copies, so it hears the unfiltered input even though
                    // both filters step in the same loop.
                    double yl = xl, yr = xr;
                    biquadStepStereo(q, l1, l2, r1, r2, yl, yr);
                    biquadStepStereo(f, fl1, fl2, fr1, fr2, xl, xr);
                    left[j] = xl;
                    right[j] = xr;
                    const double al = std::abs(yl), ar = std::abs(yr);
                    // A one-pole step towards the rectified level: with a coefficient of 0.1, an
                    // envelope at 0 and a level of 1 it moves to 0.1.
                    el += (al - el) * (al > el ? attack : release);
                    er += (ar - er) * (ar > er ? attack : release);
                    peak = std::max(peak, std::max(al, ar));
                }
                currentState[0][0][0] = fl1;
                currentState[0][0][1] = fr1;
                currentState[0][1][0] = fl2;
                currentState[0][1][1] = fr2;
                firstSectionDone = true;
            }
            else
                for (int j = 0; j < k; ++j)
                {
                    double yl = sl[j], yr = sr[j];
                    biquadStepStereo(q, l1, l2, r1, r2, yl, yr);
                    const double al = std::abs(yl), ar = std::abs(yr);
                    el += (al - el) * (al > el ? attack : release);
                    er += (ar - er) * (ar > er ? attack : release);
                    peak = std::max(peak, std::max(al, ar));
                }
            states[0][0][0] = l1;
            states[0][0][1] = l2;
            states[1][0][0] = r1;
            states[1][0][1] = r2;
            followers[0].state = el;
            followers[1].state = er;
            blockPeak = peak;
        }
        else
        {
            // Handles a mono source and the two-filter free trigger, one channel after the other.
            for (int c = 0; c < count; ++c)
            {
                const double* source = external ? sidechain[c] : channels[c];
                auto& follower = followers[c];
                double peak = blockPeak;
                for (int j = 0; j < k; ++j)
                {
                    double x = biquadStep(detector1, states[c][0], source[j]);
                    if (second)
                        x = biquadStep(detector2, states[c][1], x);
                    const double a = std::abs(x);
                    follower.process(a);
                    peak = std::max(peak, a);
                }
                blockPeak = peak;
            }
        }
        detectorChannels = count;
    }

    // The detector has run by now, so a dynamic band resting at 0 dB still measures its input. The
    // shared loop above is not entered in this state, so no section is left half done.
    if (! crossfading && ! ramping && filterIdentity && stateSilent)
        return;

    const double invK = 1.0 / k;
    // The scratch buffers hold maxBlock samples, so longer calls are cut into pieces; the ramps
    // below still span all k samples.
    for (int offset = 0; offset < k; offset += maxBlock)
    {
        const int len = std::min(maxBlock, k - offset);
        double* pieces[2] = { channels[0] + offset, n > 1 ? channels[1] + offset : nullptr };
        double input[2][maxBlock];
        double previous[2][maxBlock];
        double* previousPieces[2] = { previous[0], previous[1] };
        for (int c = 0; c < n; ++c)
        {
            // The cascade overwrites its input, so the dry signal and the old filter's input are
            // copied first.
            if (ramping)
                std::memcpy(input[c], pieces[c], sizeof(double) * (size_t) len);
            if (crossfading)
                std::memcpy(previous[c], pieces[c], sizeof(double) * (size_t) len);
        }
        if (crossfading)
            runCascade(previousFilter, previousState, previousPieces, n, len);
        runCascade(currentFilter, currentState, pieces, n, len, firstSectionDone ? 1 : 0);
        stateSilent = false;
        filtersClear = false;

        if (crossfading || ramping)
        {
            for (int c = 0; c < n; ++c)
            {
                double* y = pieces[c];
                for (int j = 0; j < len; ++j)
                {
                    // Counting from 1 makes the last sample land on the end value: with k = 32 the
                    // first sample is 1/32 of the way and the last 32/32, where the next sub-block
                    // starts.
                    const double jp = offset + j + 1;
                    double v = y[j];
                    if (crossfading)
                    {
                        const double h = previous[c][j];
                        v = h + (v - h) * (crossfadeStart + jp * (crossfadeEnd - crossfadeStart) * invK);
                    }
                    if (ramping)
                    {
                        const double e = input[c][j];
                        // The ramp mixes towards the dry input and not towards silence, so a band
                        // that is off passes the audio unchanged. It comes after the crossfade, so
                        // both filters fade together.
                        v = e + (v - e) * (rampStart + jp * (rampEnd - rampStart) * invK);
                    }
                    y[j] = v;
                }
            }
        }
    }
    settleIdentityState();
}

void BandProcessor::updateDetectedGain()
{
    const bool iir = isIirDynamic();
    if (detectorRuns() && (rampCurrent > 0.0 || rampTarget > 0.0))
    {
        double level = 0.0;
        // The loudest channel drives one gain for all channels, which keeps the stereo image
        // steady.
        for (int c = 0; c < std::max(1, detectorChannels); ++c)
            level = std::max(level, followers[c].getState());
        // The small offset keeps the logarithm finite on silence, at -180 dB.
        const double levelDb = 20.0 * std::log10(level + 1.0e-9);
        // A band that is merely learning measures its level but applies no gain.
        dynamicGain = iir ? dynamicGainDb(levelDb, settings.threshold, settings.range) : 0.0;

        if (settings.autoTiming && iir)
        {
            // Activity gains one second per second while the peak exceeds the threshold and falls
            // at a quarter of that speed. It maps to 30 to 600 ms: after half a second above the
            // threshold the release is 30 + 285 = 315 ms.
            const double t = blockLength / sampleRate;
            if (20.0 * std::log10(blockPeak + 1.0e-9) > settings.threshold)
                activity = std::min(1.0, activity + t);
            else
                activity = std::max(0.0, activity - t / 4.0);
            const double r = 30.0 + 570.0 * activity;
            // Coefficients are recomputed when the release has moved by more than 2 percent, for
            // example by over 2 ms at 100 ms.
            if (std::abs(r - adaptiveReleaseMs) > 0.02 * adaptiveReleaseMs)
            {
                adaptiveReleaseMs = r;
                updateTimeConstants();
            }
        }

        if (isLearning())
            monitor.addLearnedLevel(levelDb, blockLength);
    }
    else
        dynamicGain = 0.0;

    if (! isSpectralDynamic())
        monitor.publishGain((float) dynamicGain);

    // Once fully closed, the band drops its state, so reopening starts from rest.
    if (rampCurrent <= 0.0 && rampTarget <= 0.0)
    {
        clearFilterStates();
        crossfadePosition = 1.0;
    }
}

void BandProcessor::renderDetectorSignal(double* const* channels, int n, int k, const double* const* sidechain,
                                         int m)
{
    // A plain band does not keep its detector filters up to date, so listening to it may need them
    // designed first.
    if (detectorRedesign)
        designDetectorFilters();
    const bool external = settings.sidechain && sidechain != nullptr && m >= 1;
    for (int c = 0; c < std::min(n, 2); ++c)
    {
        // A mono sidechain is sent to both outputs. The separate listenState keeps listening from
        // disturbing the detector that drives the gain.
        const double* source = external ? sidechain[std::min(c, m - 1)] : channels[c];
        double* out = channels[c];
        for (int j = 0; j < k; ++j)
            out[j] = biquadStep(detector2, listenState[c][1], biquadStep(detector1, listenState[c][0], source[j]));
    }
}

} // namespace dorven
