#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/BandMonitor.h"
#include "engine/BandSettings.h"
#include "engine/EnvelopeFollower.h"
#include "engine/FilterDesign.h"
#include "engine/MultiplicativeGlide.h"

namespace dorven
{
// The audio-thread state of one band: gliding filter, structural crossfades, on/off ramp,
// dynamics with their detector; its monitor carries the published gain and the threshold learn.
class BandProcessor
{
public:
    static constexpr int maxBlock = 32;      // largest sub-block the engine passes
    static constexpr int noShape = 10;       // designed shape before the first design

    BandProcessor();

    // Message thread (engine prepare): sample rate in Hz; jumps to the record and resets.
    void prepare(double sampleRate);
    // Audio thread: takes a new settings record. A sounding band that the record switches off or
    // moves to another placement fades out as it is and takes the record once silent.
    void setSettings(const BandSettings& settings);
    // Audio thread: takes the record at once, with no glide, ramp or crossfade (the engine crossfades
    // its whole band chain around it). The filter state stays: clearFilterState drops it.
    void jumpTo(const BandSettings& settings);
    // Audio thread: takes the record at once, on a filter from rest, while the filter it had plays
    // on and crossfades out over 30 ms (as for a new shape). For a band that stays on in its placement.
    void crossfadeTo(const BandSettings& settings);
    // Audio thread: zeroes the filter state (the band starts from rest).
    void clearFilterState() { clearFilterStates(); }
    // A ramp, a crossfade or a placement switch is under way (glides do not count).
    bool isInTransition() const { return incomingPending || rampCurrent != rampTarget || crossfadePosition < 1.0; }
    // Audio thread: advances ramps, smoothers and crossfades by numSamples; redesigns when needed.
    void updateBlock(int numSamples)
    {
        if (! settled)
            return updateMovingBlock(numSamples);
        blockLength = numSamples;
        blockPeak = 0.0;
        rampStart = rampEnd = rampCurrent;
        crossfadeStart = crossfadeEnd = crossfadePosition;
    }
    // Audio thread: filters the channels (at most 2) in place; sidechain may be null.
    void process(double* const* channels, int numChannels, int numSamples, const double* const* sidechain,
                 int numSidechainChannels);
    // Audio thread: gain computer, adaptive release and learning, after process.
    void updateDynamicGain()
    {
        if (detectorRuns())
            return updateDetectedGain();
        dynamicGain = 0.0;
        if (! spectralDynamic)
            monitor.publishGain(0.0f);
        if (rampCurrent <= 0.0 && rampTarget <= 0.0)
        {
            clearFilterStates();
            crossfadePosition = 1.0;
        }
    }
    // Audio thread: overwrites the channels with what the band's detector hears.
    void renderDetectorSignal(double* const* channels, int numChannels, int numSamples,
                              const double* const* sidechain, int numSidechainChannels);
    // Audio or message thread while not processing: clears filter, detector and envelope state.
    void reset();
    // Audio thread: clears the state of the listen (detector rendering) filters.
    void clearListenState();

    // The band's published dynamic gain and threshold learn, shared with the interface.
    BandMonitor& getMonitor() { return monitor; }
    const BandMonitor& getMonitor() const { return monitor; }
    bool isLearning() const { return monitor.isLearning(); }

    // Audio thread queries used by the engine.
    const BandSettings& getSettings() const { return settings; }
    int getPlacementInEffect() const { return placementInEffect; }
    bool isOpenOrOpening() const { return rampCurrent > 0.0 || rampTarget > 0.0; }
    // Nothing glides, fades or waits, so a sub-block leaves the band as it was.
    bool isSettled() const { return settled; }
    // The band glides (frequency, Q or gain) fully open on a filter whose sections stay as many and
    // never become identity, with no detector, and nothing else can change in it before its next
    // record: its sub-block updates hear no audio, so the engine may design a chunk's sub-blocks
    // ahead and run the band in a chain with a set of coefficients per sub-block.
    bool glidesInPlace() const;
    // Silent and staying so: nothing pending and nothing gliding.
    bool isIdle() const
    {
        return rampCurrent <= 0.0 && rampTarget <= 0.0 && ! incomingPending && ! frequencySmoother.isSmoothing()
            && ! qSmoother.isSmoothing() && ! gainSmoother.isSmoothing() && filtersClear;
    }
    double getRampCurrent() const { return rampCurrent; }
    double getRampTarget() const { return rampTarget; }
    double getSmoothedFrequency() const { return smoothedFrequency; } // Hz
    double getSmoothedQ() const { return smoothedQ; }
    double getSmoothedGain() const { return smoothedGain; }            // dB
    double getDynamicGainDb() const { return dynamicGain; }            // dB, for the filter
    double getCrossfadePosition() const { return crossfadePosition; }
    int getDesignedShape() const { return designedShape; }   // noShape before the first design
    int getDesignedSlope() const { return designedSlope; }   // -1 before the first design
    double getAttackMs() const { return followers[0].getAttackMs(); }   // detector attack in effect
    double getReleaseMs() const { return followers[0].getReleaseMs(); } // detector release in effect
    const BiquadCascade& getFilter() const { return currentFilter; }
    bool isIirDynamic() const { return iirDynamic; }
    bool isSpectralDynamic() const { return spectralDynamic; }

    // Fused path: true when the band is fully open, not crossfading and no detector runs, so that
    // the engine may run its cascade together with neighbouring bands on the state below.
    bool isPlainFilter() const
    {
        return rampStart >= 1.0 && rampEnd >= 1.0 && crossfadeStart >= 1.0 && ! detectorRuns();
    }
    // True when isPlainFilter and the cascade is exactly identity with a cleared state (nothing to do).
    bool isIdentityNow() const { return filterIdentity && stateSilent; }
    // The current filter's sections are all exactly identity.
    bool getFilterIsIdentity() const { return filterIdentity; }
    // Filter state, [section][s1, s2][channel], transposed direct form II.
    double* filterState() { return &currentState[0][0][0]; }
    const double* filterStateData() const { return &currentState[0][0][0]; }
    // After the engine ran the fused cascade: lets an identity filter drop its decayed state.
    void afterFusedRun()
    {
        stateSilent = false;
        filtersClear = false;
        if (filterIdentity)
            settleIdentityState();
    }

private:
    using State = double[BiquadCascade::maxSections][2][2];

    void updateMovingBlock(int numSamples);
    // The record's shape, slope (for the shelves their order) or analog design differs from the
    // filter designed: the next open sub-block crossfades to a new design.
    bool structureChanged() const;
    // The record itself: glide to it when sounding, else jump (and clear) when it switches the band on.
    void takeSettings(const BandSettings& settings, bool sounding);
    void updateDetectedGain();
    bool detectorRuns() const { return iirDynamic || (spectralDynamic ? false : isLearning()); }
    void updateTimeConstants();
    // Detector envelopes from rest: at the level of a full cut for a cutting IIR-dynamic band, else
    // at 0; the dynamic gain to match.
    void restartFollowers();
    void designDetectorFilters();
    void clearFilterStates();
    void settleIdentityState();
    static int shelfOrder(int slope);
    static bool isIdentity(const BiquadCascade& cascade);
    // The cascade's sections from firstSection on, in place.
    static void runCascade(const BiquadCascade& cascade, State& state, double* const* channels, int numChannels,
                           int numSamples, int firstSection = 0);

    // What every sub-block touches comes first, so the 24 bands stay in few cache lines.
    BandSettings settings;
    bool iirDynamic = false;      // dynamic, gain-type shape, not spectral
    bool spectralDynamic = false; // dynamic, gain-type shape, spectral
    bool filterIdentity = false;  // every section of the current filter is exactly identity
    bool stateSilent = true;      // the current filter state is exactly zero
    bool filtersClear = true;     // both filter states are exactly zero
    bool settled = false;         // nothing glides, fades or waits: updateBlock has nothing to do
    bool incomingPending = false; // a record waits for the band to fade out (incoming)
    bool detectorRedesign = true;
    bool designedAnalog = false;
    int placementInEffect = placeStereo;
    int designedShape = noShape, designedSlope = -1;
    int blockLength = 0, detectorChannels = 0;
    double sampleRate = 48000.0;
    double rampTarget = 0.0, rampCurrent = 0.0, rampStep = 1.0 / 960.0;
    double rampStart = 0.0, rampEnd = 0.0;
    double crossfadePosition = 1.0, crossfadeStep = 1.0 / 1440.0, crossfadeStart = 1.0, crossfadeEnd = 1.0;
    double smoothedFrequency = 1000.0, smoothedQ = 1.0, smoothedGain = 0.0;
    double designedFrequency = -1.0, designedQ = -1.0, designedGain = 0.0;
    double dynamicGain = 0.0;
    MultiplicativeGlide frequencySmoother, qSmoother;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gainSmoother;
    State currentState {};
    BiquadCascade currentFilter;
    RunningFilterDesign runningDesign;

    // Crossfades, detector, dynamics and learning.
    BandSettings incoming; // the record taken once the band has faded out
    BiquadCascade previousFilter;
    State previousState {};
    Biquad detector1, detector2;
    double internalDetectorState[2][2][2] {}; // [channel][biquad][s1, s2]
    double sidechainDetectorState[2][2][2] {};
    double listenState[2][2][2] {};
    EnvelopeFollower followers[2];
    double activity = 0.0, adaptiveReleaseMs = 30.0;
    double blockPeak = 0.0;

    BandMonitor monitor;
};
} // namespace dorven
