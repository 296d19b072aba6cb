#include "engine/EqEngine.h"

#include "engine/BiquadKernels.h"
#include "engine/FrameKernels.h"
#include "engine/SignalGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorven
{
namespace
{
double dbToGain(double dB)
{
    return std::pow(10.0, dB / 20.0);
}

// Spectral stage FFT size at a rate: 2048 up to 48 kHz, doubling with the rate, at most 16384.
int spectralSizeFor(double rate)
{
    const double r = std::max(1.0, rate / 48000.0);
    int size = 2048;
    while (size < r * 2048.0 - 0.5 && size < 16384)
        size *= 2;
    return size;
}

// Largest phase-stage kernel length at a rate ("Linear Phase", highest resolution).
int largestKernelFor(double rate)
{
    const double r = std::max(1.0, rate / 48000.0);
    const int wanted = (int) std::ceil(32768.0 * r);
    int length = 1;
    while (length < wanted)
        length *= 2;
    return length;
}
} // namespace

EqEngine::EqEngine()
{
    inputGain.setCurrentAndTargetValue(1.0);
    outputGain.setCurrentAndTargetValue(1.0);
    autoGain.setCurrentAndTargetValue(1.0);
    polarity.setCurrentAndTargetValue(0.0);
    for (int i = 0; i < numBands; ++i)
        monitors[i] = &bands[i].getMonitor();
}

bool EqEngine::isSpectralBand(const BandSettings& band)
{
    return band.used && band.dynamic && band.spectral && isGainType(band.type);
}

bool EqEngine::anySpectralBand() const
{
    return spectralBandCount > 0;
}

void EqEngine::prepare(double rate, int numChannels)
{
    sampleRate = rate > 0.0 && std::isfinite(rate) ? rate : 48000.0;
    numChannelsPrepared = std::clamp(numChannels, 1, 2);

    for (int i = 0; i < numBands; ++i)
    {
        bands[i].setSettings(snapshot[i]);
        given[i] = snapshot[i];
        bands[i].prepare(sampleRate);
        setSpectralBand(i, snapshot[i]);
    }
    bandsPending = false;
    bandsWaited = 0;
    handoverStep = 1.0 / (0.02 * sampleRate);

    const int gainSteps = (int) std::floor(0.03 * sampleRate);
    for (auto* smoother : { &inputGain, &outputGain, &autoGain })
    {
        smoother->reset(gainSteps);
        smoother->setCurrentAndTargetValue(1.0);
    }
    inputGain.setCurrentAndTargetValue(dbToGain(globals.inputGainDb));
    outputGain.setCurrentAndTargetValue(dbToGain(globals.outputGainDb));
    polarity.reset((int) std::floor(0.02 * sampleRate));
    polarity.setCurrentAndTargetValue(globals.invert ? -1.0 : 1.0);
    bypassStep = 1.0 / (0.02 * sampleRate);
    bypassCurrent = bypassTarget = globals.bypass ? 0.0 : 1.0;

    modeInEffect = std::clamp(globals.mode, 0, 2);
    resolutionInEffect = std::clamp(globals.lpResolution, 0, 2);
    spectralInUse = anySpectralBand();
    prepareStages();

    // Rings long enough for the largest latency any mode and band set reaches at this rate (a later
    // switch to "Linear Phase" with a spectral band never reads outside them), plus one chunk, since
    // a chunk is written whole before it is read back.
    const int largestLatency = spectralSizeFor(sampleRate) + largestKernelFor(sampleRate) / 2 + 1024;
    const size_t ringLength = (size_t) (largestLatency + maxChunk + 1);
    for (int c = 0; c < 2; ++c)
    {
        mainRing[c].assign(ringLength, 0.0f);
        sidechainRing[c].assign(ringLength, 0.0f);
        delayedMain[c].assign((size_t) maxChunk, 0.0f);
        delayedSidechain[c].assign((size_t) maxChunk, 0.0f);
    }
    glideCoefficients.assign((size_t) (numBands * glideBlocks * BiquadCascade::maxSections), Biquad {});
    alignmentLatency = latencyForMode(modeInEffect, resolutionInEffect, spectralInUse, sampleRate);
    writePosition = 0;
    ringFill = 0;
    mutedSamples = 0;

    configurePhaseStage(true);
    // Until its owner says otherwise, the mode asked for is the one prepared.
    phaseStage.expectMode(modeInEffect);

    snapshotDirty = false;
    kernelHoldWanted = awaitingKernel = mutedForLatency = false;
    transitionState = 0;
    fadeGain = 1.0;
    fadeStep = 1.0 / (0.015 * sampleRate);

    // The automatic gain starts at its value for the bands in effect, as the other gains start at
    // theirs: a render or a device start begins settled, not 30 ms away from it.
    const double autoGainStartDb = globals.autoGain ? estimateAutoGain(snapshot, sampleRate) : 0.0;
    autoGain.setCurrentAndTargetValue(dbToGain(autoGainStartDb));
    autoGainDb.store((float) autoGainStartDb, std::memory_order_relaxed);
    autoGainDirty = false;
    reset();
}

void EqEngine::reset()
{
    endHandover();
    planValid = false;
    for (auto& band : bands)
        band.reset();
    std::memset(soloState, 0, sizeof(soloState));
    lastSolo = -1;
    resetLevelMatch();
}

void EqEngine::setBand(int index, const BandSettings& band)
{
    if (index < 0 || index >= numBands || snapshot[index] == band)
        return;
    spectralBandCount += (isSpectralBand(band) ? 1 : 0) - (isSpectralBand(snapshot[index]) ? 1 : 0);
    // The band processors get it at the next chunk, together with the other bands' records.
    snapshot[index] = band;
    bandsPending = true;
    setSpectralBand(index, band);
    snapshotDirty = true;
    autoGainDirty = true;
}

void EqEngine::setGlobals(const GlobalSettings& g)
{
    if (g.autoGain != globals.autoGain)
        autoGainDirty = true;
    // The gains' targets follow their dB values; the power is taken only when one moved.
    if (g.inputGainDb != globals.inputGainDb)
        inputGain.setTargetValue(dbToGain(g.inputGainDb));
    if (g.outputGainDb != globals.outputGainDb)
        outputGain.setTargetValue(dbToGain(g.outputGainDb));
    globals = g;
    bypassTarget = g.bypass ? 0.0 : 1.0;
    polarity.setTargetValue(g.invert ? -1.0 : 1.0);
}

void EqEngine::process(float* const* main, int n, int numSamples, const float* const* sidechain, int m)
{
    juce::ScopedNoDenormals noDenormals;
    n = std::clamp(n, 0, 2);
    m = sidechain != nullptr ? std::clamp(m, 0, 2) : 0;
    if (n == 0 || main == nullptr || numSamples <= 0)
        return;

    if (autoGainDirty)
    {
        autoGainDirty = false;
        const double dB = globals.autoGain ? estimateAutoGain(snapshot, sampleRate) : 0.0;
        autoGain.setTargetValue(dbToGain(dB));
        autoGainDb.store((float) dB, std::memory_order_relaxed);
    }

    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        const int count = std::min(maxChunk, numSamples - offset);
        float* chunkMain[2] = { main[0] + offset, n > 1 ? main[1] + offset : nullptr };
        const float* chunkSidechain[2] = { m > 0 ? sidechain[0] + offset : nullptr,
                                           m > 1 ? sidechain[1] + offset : nullptr };
        processChunk(chunkMain, n, count, m > 0 ? chunkSidechain : nullptr, m);
    }
}

void EqEngine::updateConfiguration(int chunkLength)
{
    const int wantedMode = std::clamp(globals.mode, 0, 2);
    const int wantedResolution = std::clamp(globals.lpResolution, 0, 2);
    const bool spectralWanted = anySpectralBand();

    const bool reconfigure = wantedMode != modeInEffect || (wantedMode == 2 && wantedResolution != resolutionInEffect)
                          || spectralWanted != spectralInUse;
    if (transitionState == 0 && (reconfigure || kernelHoldWanted))
        transitionState = 1;

    if (transitionState == 1 && fadeGain <= 0.0)
    {
        kernelHoldWanted = false;
        if (reconfigure)
        {
            modeInEffect = wantedMode;
            resolutionInEffect = wantedResolution;
            configurePhaseStage(false);
            snapshotDirty = true;
            // A stage that was not in use is still as its last clear left it.
            const bool spectralBefore = spectralInUse;
            spectralInUse = spectralWanted;
            if (spectralBefore || spectralInUse)
                clearSpectralStage();
            alignmentLatency = latencyForMode(modeInEffect, resolutionInEffect, spectralInUse, sampleRate);
            // The rings are not cleared: what they held before reads as silence until overwritten.
            writePosition = 0;
            ringFill = 0;
            endHandover();
            for (auto& band : bands)
                band.reset();
            planValid = false;
            mutedForLatency = true;
        }
        mutedSamples = 0;
        transitionState = 2;
    }

    // Muted: the bands take whatever records wait at once; in "Linear Phase" the mute then lasts
    // until the kernel of the snapshot that holds them is in, and with spectral bands until what
    // the spectral stage did with the old records has left the phase stage.
    if (transitionState == 2 && bandsPending)
    {
        takeHeldBandChanges();
        if (modeInEffect == 2)
        {
            awaitingKernel = true;
            awaitedRequest = -1;
            snapshotDirty = true;
            mutedForLatency = mutedForLatency || spectralInUse;
        }
    }

    // While a kernel hold fades out, the kernel keeps the old snapshot with the old IIR bands. With
    // spectral bands a new snapshot waits for the spectral stage's latency, so that the kernel
    // changes when the audio the spectral stage treated with the new records reaches it.
    snapshotDirtyFor = snapshotDirty ? snapshotDirtyFor + chunkLength : 0;
    const bool snapshotDue = ! spectralInUse || transitionState == 2
                          || snapshotDirtyFor >= spectralStage.getLatencySamples();
    if (snapshotDirty && modeInEffect != 0 && ! kernelHoldWanted && snapshotDue)
    {
        if (postSnapshot())
        {
            snapshotDirty = false;
            if (awaitingKernel)
                awaitedRequest = phaseStage.requestsPosted();
        }
    }
    else if (modeInEffect == 0)
        snapshotDirty = false;

    if (transitionState == 2)
    {
        const bool latencyDone = ! mutedForLatency || (mutedSamples >= alignmentLatency && phaseStageReady());
        // Half a second at most: a kernel that cannot be designed does not keep the output muted.
        const bool kernelDone = ! awaitingKernel || modeInEffect != 2 || mutedSamples >= (int) (0.5 * sampleRate)
                             || (awaitedRequest >= 0 && phaseStage.hasServed(awaitedRequest));
        if (latencyDone && kernelDone)
        {
            mutedForLatency = false;
            awaitingKernel = false;
            transitionState = 3;
        }
    }
}

void EqEngine::processChunk(float* const* main, int n, int count, const float* const* sidechain, int m)
{
    takeBandChanges(n, count);
    updateConfiguration(count);
    if (transitionState == 2)
        mutedSamples += count;

    // With a settled chain and nothing after the bands, the chunk is the chain's output as it
    // stands: no sub-blocks, and the aligned dry signal is not needed (the rings are still fed).
    const bool chained = canChainWholeChunk(n);
    const bool byChunk = ! chained && canRunBandsByChunk(n, m);
    const bool bandsDone = chained || byChunk;
    const bool onlyBands = bandsDone && stagesAfterBandsAreIdle();

    const int latency = alignmentLatency;
    if (latency >= 1)
    {
        // The ring holds more than latency + one chunk, so the whole chunk can be written first.
        const int ringLength = (int) mainRing[0].size();
        const int readStart = (writePosition + ringLength - latency) % ringLength;
        auto delay = [&](const float* input, std::vector<float>& ring, std::vector<float>& delayed)
        {
            int w = writePosition;
            for (int done = 0; done < count;)
            {
                const int len = std::min(count - done, ringLength - w);
                std::memcpy(ring.data() + w, input + done, sizeof(float) * (size_t) len);
                done += len;
                w = (w + len) % ringLength;
            }
            if (onlyBands)
                return;
            // Samples from before the last reset of the rings are silence.
            const int silent = std::clamp(latency - ringFill, 0, count);
            std::fill(delayed.begin(), delayed.begin() + silent, 0.0f);
            int r = (readStart + silent) % ringLength;
            for (int done = silent; done < count;)
            {
                const int len = std::min(count - done, ringLength - r);
                std::memcpy(delayed.data() + done, ring.data() + r, sizeof(float) * (size_t) len);
                done += len;
                r = (r + len) % ringLength;
            }
        };
        for (int c = 0; c < n; ++c)
            delay(main[c], mainRing[c], delayedMain[c]);
        for (int c = 0; c < m; ++c)
            delay(sidechain[c], sidechainRing[c], delayedSidechain[c]);
        writePosition = (writePosition + count) % ringLength;
        ringFill = std::min(ringFill + count, ringLength);
    }

    if (spectralInUse)
        processSpectralStage(main, n, count, sidechain, m);
    if (latency >= 1 && modeInEffect != 0)
        processPhaseStage(main, n, count);

    if (onlyBands)
    {
        resetDone = false;
        soloOrListenActive = false;
        if (byChunk || cachedChainLength > 0 || inputGain.isSmoothing() || inputGain.getTargetValue() != 1.0)
        {
            if (byChunk)
                runBandsByChunk(main, count);
            else
                chainWholeChunk(main, count);
            deinterleaveFrames(chunkFrames, main[0], main[1], count);
        }
    }
    else
        processSubBlocks(main, n, count, sidechain, m, byChunk, bandsDone);

    // The input is finite (the processor sees to it), so a value that is not finite here comes
    // from a stage that overflowed on huge finite input: silence the chunk and clear every
    // stage, so that the next chunk starts clean.
    bool finite = true;
    for (int c = 0; c < n; ++c)
        finite = allFinite(main[c], count) && finite;
    if (! finite)
    {
        for (int c = 0; c < n; ++c)
            std::fill(main[c], main[c] + count, 0.0f);
        clearAfterOverflow();
    }
}

void EqEngine::processSubBlocks(float* const* main, int n, int count, const float* const* sidechain, int m,
                                bool byChunk, bool bandsDone)
{
    const int latency = alignmentLatency;
    if (byChunk)
        runBandsByChunk(main, count);
    else if (bandsDone)
        chainWholeChunk(main, count);

    for (int offset = 0; offset < count; offset += maxSubBlock)
    {
        const int k = std::min(maxSubBlock, count - offset);
        for (int c = 0; c < n; ++c)
        {
            const float* in = main[c] + offset;
            const float* dryIn = latency >= 1 ? delayedMain[c].data() + offset : in;
            if (bandsDone)
                for (int j = 0; j < k; ++j)
                    work[c][j] = chunkFrames[2 * (offset + j) + c];
            else
                for (int j = 0; j < k; ++j)
                    work[c][j] = in[j];
            for (int j = 0; j < k; ++j)
                dry[c][j] = dryIn[j];
        }
        for (int c = 0; c < m; ++c)
        {
            const float* sc = latency >= 1 ? delayedSidechain[c].data() + offset : sidechain[c] + offset;
            for (int j = 0; j < k; ++j)
                sidechainBlock[c][j] = sc[j];
        }

        processSubBlock(n, k, m, bandsDone);

        if (transitionState == 0)
        {
            for (int c = 0; c < n; ++c)
            {
                float* out = main[c] + offset;
                for (int j = 0; j < k; ++j)
                    out[j] = (float) work[c][j];
            }
        }
        else
        {
            const double h = transitionState == 1 ? -1.0 : (transitionState == 3 ? 1.0 : 0.0);
            double reached = fadeGain;
            for (int c = 0; c < n; ++c)
            {
                float* out = main[c] + offset;
                double g = fadeGain;
                for (int j = 0; j < k; ++j)
                {
                    g = std::clamp(g + h * fadeStep, 0.0, 1.0);
                    out[j] = transitionState == 2 ? 0.0f : (float) (work[c][j] * g);
                }
                reached = g;
            }
            fadeGain = reached;
            if (transitionState == 3 && fadeGain >= 1.0)
                transitionState = 0;
        }
    }
}

void EqEngine::clearAfterOverflow()
{
    // The alignment rings hold only input, which is finite: they stay as they are.
    reset();
    phaseStage.clear();
    clearSpectralStage();
    characterStage.clear();
}

bool EqEngine::canChainWholeChunk(int n) const
{
    // The cached chain stays valid for the whole chunk (only setBand, a reset or a configuration
    // change end it, never a sub-block), and with the bypass ramp at rest, no solo, listen or learn,
    // nothing between the input gain and the bands changes per sub-block.
    if (! planValid || handoverActive || n != 2 || bypassCurrent < 1.0 || bypassTarget < 1.0)
        return false;
    const int solo = soloBand.load(std::memory_order_relaxed);
    const int listen = listenBand.load(std::memory_order_relaxed);
    if ((solo >= 0 && solo < numBands && snapshot[solo].used) || (listen >= 0 && listen < numBands && snapshot[listen].used))
        return false;
    for (const auto& band : bands)
        if (band.isLearning())
            return false;
    return true;
}

bool EqEngine::stagesAfterBandsAreIdle() const
{
    return transitionState == 0 && bypassCurrent >= 1.0 && bypassTarget >= 1.0 && ! outputGain.isSmoothing()
           && ! polarity.isSmoothing() && ! autoGain.isSmoothing()
           && outputGain.getTargetValue() * polarity.getTargetValue() * autoGain.getTargetValue() == 1.0
           && std::clamp(globals.character, 0, 2) == 0 && characterStage.characterInEffect() == 0
           && levelMatchStage.isIdle(globals.levelMatch);
}

void EqEngine::chainWholeChunk(const float* const* main, int count)
{
    // Input gain sample by sample as the sub-blocks would apply it, then one pass of the chain over
    // the chunk: the same samples as sub-block by sub-block, without a wavefront start per sub-block.
    inputGainIntoChunk(main, count);
    if (cachedChainLength > 0)
        runStereoSections(cachedChain, cachedChainLength, chunkFrames, count);
}

void EqEngine::inputGainIntoChunk(const float* const* main, int count)
{
    const float* left = main[0];
    const float* right = main[1];
    if (inputGain.isSmoothing())
        for (int j = 0; j < count; ++j)
        {
            const double g = inputGain.getNextValue();
            chunkFrames[2 * j] = (double) left[j] * g;
            chunkFrames[2 * j + 1] = (double) right[j] * g;
        }
    else
        interleaveFrames(left, right, inputGain.getTargetValue(), chunkFrames, count);
}

void EqEngine::processSubBlock(int n, int k, int m, bool bandsDone)
{
    // Bypass ramp
    const double g0 = bypassCurrent;
    if (bypassCurrent < bypassTarget)
        bypassCurrent = std::min(bypassTarget, bypassCurrent + k * bypassStep);
    else if (bypassCurrent > bypassTarget)
        bypassCurrent = std::max(bypassTarget, bypassCurrent - k * bypassStep);
    if (std::abs(bypassCurrent - bypassTarget) < 1.0e-9)
        bypassCurrent = bypassTarget;
    const double d0 = bypassCurrent;

    if (g0 <= 0.0 && d0 <= 0.0)
    {
        for (int c = 0; c < n; ++c)
            std::memcpy(work[c], dry[c], sizeof(double) * (size_t) k);
        if (! resetDone)
        {
            reset();
            resetDone = true;
        }
        inputGain.skip(k);
        outputGain.skip(k);
        autoGain.skip(k);
        polarity.skip(k);
        return;
    }
    resetDone = false;

    // Input gain
    if (bandsDone)
    {
    }
    else if (inputGain.isSmoothing())
    {
        for (int j = 0; j < k; ++j)
        {
            const double g = inputGain.getNextValue();
            for (int c = 0; c < n; ++c)
                work[c][j] *= g;
        }
    }
    else if (const double g = inputGain.getTargetValue(); g != 1.0)
    {
        for (int c = 0; c < n; ++c)
            for (int j = 0; j < k; ++j)
                work[c][j] *= g;
    }

    // Solo and listen copy
    // With the bands already run for the chunk, solo and listen wait for the next chunk (which then
    // sees them as new).
    const int solo = bandsDone ? lastSolo : soloBand.load(std::memory_order_relaxed);
    const int listen = bandsDone ? lastListen : listenBand.load(std::memory_order_relaxed);
    const bool soloActive = ! bandsDone && solo >= 0 && solo < numBands && snapshot[solo].used;
    const bool listenActive = ! bandsDone && listen >= 0 && listen < numBands && snapshot[listen].used;
    soloOrListenActive = soloActive || listenActive;
    if (soloOrListenActive)
    {
        const double g = inputGain.getCurrentValue();
        for (int c = 0; c < n; ++c)
            for (int j = 0; j < k; ++j)
                soloCopy[c][j] = alignmentLatency == 0 ? work[c][j] : dry[c][j] * g;
    }

    if (handoverActive && ! bandsDone)
        processHandover(n, k, m);
    else if (! bandsDone)
        processBands(n, k, m);

    // Listen: what the band's detector hears
    if (listen != lastListen)
    {
        if (listenActive)
            bands[listen].clearListenState();
        lastListen = listen;
    }
    if (listenActive)
    {
        for (int c = 0; c < n; ++c)
            std::memcpy(work[c], soloCopy[c], sizeof(double) * (size_t) k);
        double* channels[2] = { work[0], work[1] };
        const double* sc[2] = { sidechainBlock[0], sidechainBlock[1] };
        bands[listen].renderDetectorSignal(channels, n, k, m > 0 ? sc : nullptr, m);
    }

    processSolo(n, k, soloActive && ! listenActive, solo);

    applyCharacter(n, k);

    // Output gain x polarity x automatic gain
    if (outputGain.isSmoothing() || polarity.isSmoothing() || autoGain.isSmoothing())
    {
        for (int j = 0; j < k; ++j)
        {
            const double g = outputGain.getNextValue() * polarity.getNextValue() * autoGain.getNextValue();
            for (int c = 0; c < n; ++c)
                work[c][j] *= g;
        }
    }
    else
    {
        const double g = outputGain.getTargetValue() * polarity.getTargetValue() * autoGain.getTargetValue();
        if (g != 1.0)
            for (int c = 0; c < n; ++c)
                for (int j = 0; j < k; ++j)
                    work[c][j] *= g;
    }

    updateLevelMatch(n, k);

    // Bypass crossfade against the aligned dry signal
    if (g0 < 1.0 || d0 < 1.0)
    {
        const double delta = (d0 - g0) / k;
        for (int c = 0; c < n; ++c)
            for (int j = 0; j < k; ++j)
            {
                const double g = g0 + (j + 1) * delta;
                work[c][j] = g * (work[c][j] - dry[c][j]) + dry[c][j];
            }
    }
}

void EqEngine::processBands(int n, int k, int m)
{
    if (planValid && n == 2)
    {
        bool learning = false;
        for (const auto& band : bands)
            learning = learning || band.isLearning();
        if (! learning)
        {
            if (cachedChainLength > 0)
            {
                runChainOnWork(cachedChain, cachedChainLength, k);
            }
            return;
        }
    }
    planValid = false;
    bool genericUsed = false;

    bool takesPart[numBands];
    bool anyMidSide = false;
    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[i];
        band.updateBlock(k);
        takesPart[i] = band.isOpenOrOpening() && (modeInEffect != 2 || band.isIirDynamic());
        const int placement = band.getPlacementInEffect();
        if (takesPart[i] && (placement == placeMid || placement == placeSide))
            anyMidSide = true;
    }

    const double* sc[2] = { sidechainBlock[0], sidechainBlock[1] };
    const double* const* sidechain = m > 0 ? sc : nullptr;

    double* both[2] = { work[0], work[1] };
    double* left[1] = { work[0] };
    double* right[1] = { work[1] };

    // Consecutive stereo bands that are plain filters (fully open, no crossfade, no detector) run
    // as one chain of sections through the stereo kernel; any other band ends the chain first.
    FusedChain chain;
    auto flushChain = [&]
    {
        if (chain.length == 0)
            return;
        runChainOnWork(chain.sections, chain.length, k);
        finishFusedRun(chain);
    };

    if (n == 2 && anyMidSide)
    {
        genericUsed = true;
        for (int j = 0; j < k; ++j)
        {
            const double l = work[0][j], r = work[1][j];
            work[0][j] = (l + r) * 0.5;
            work[1][j] = (l - r) * 0.5;
        }
        // Plain mid and side bands run in the stereo kernel on (mid, side) frames, the others on
        // their channel, in band order.
        double* mid[1] = { work[0] };
        double* side[1] = { work[1] };
        for (int i = 0; i < numBands; ++i)
        {
            auto& band = bands[i];
            const int placement = band.getPlacementInEffect();
            if (! takesPart[i] || (placement != placeMid && placement != placeSide))
                continue;
            if (band.isPlainFilter())
            {
                if (band.isIdentityNow())
                    continue;
                appendMidSideBand(chain, i);
                continue;
            }
            flushChain();
            band.process(placement == placeMid ? mid : side, 1, k, sidechain, m);
        }
        flushChain();
        for (int j = 0; j < k; ++j)
        {
            const double mValue = work[0][j], sValue = work[1][j];
            work[0][j] = mValue + sValue;
            work[1][j] = mValue - sValue;
        }
    }

    for (int i = 0; i < numBands; ++i)
    {
        if (! takesPart[i])
            continue;
        auto& band = bands[i];
        if (n == 2 && band.getPlacementInEffect() == placeStereo && band.isPlainFilter())
        {
            if (band.isIdentityNow())
                continue;
            appendStereoBand(chain, i);
            continue;
        }
        flushChain();
        genericUsed = true;
        switch (band.getPlacementInEffect())
        {
            case placeStereo: band.process(both, n, k, sidechain, m); break;
            case placeLeft: band.process(left, 1, k, sidechain, m); break;
            case placeRight:
                if (n == 2)
                    band.process(right, 1, k, sidechain, m);
                break;
            case placeMid:
                if (n == 1)
                    band.process(left, 1, k, sidechain, m);
                break;
            default: break;
        }
    }
    const bool reusable = n == 2 && ! genericUsed;
    if (reusable)
    {
        std::copy(chain.sections, chain.sections + chain.length, cachedChain);
        cachedChainLength = chain.length;
    }
    flushChain();

    bool allSettled = true;
    for (auto& band : bands)
    {
        band.updateDynamicGain();
        allSettled = allSettled && (band.isIdle() || (band.isSettled() && ! band.isLearning()
                                                      && (! band.isOpenOrOpening() || band.isPlainFilter())
                                                      && (! band.getFilterIsIdentity() || band.isIdentityNow())));
    }
    planValid = reusable && allSettled;
}

void EqEngine::runChainOnWork(const StereoSection* chain, int length, int k) noexcept
{
    for (int j = 0; j < k; ++j)
    {
        interleaved[2 * j] = work[0][j];
        interleaved[2 * j + 1] = work[1][j];
    }
    runStereoSections(chain, length, interleaved, k);
    for (int j = 0; j < k; ++j)
    {
        work[0][j] = interleaved[2 * j];
        work[1][j] = interleaved[2 * j + 1];
    }
}

void EqEngine::processSolo(int n, int k, bool active, int solo)
{
    if (solo != lastSolo)
    {
        lastSolo = solo;
        std::memset(soloState, 0, sizeof(soloState));
    }
    if (! active)
        return;

    const auto& band = bands[solo];
    FilterSpec spec;
    spec.type = bandPass;
    spec.freq = band.getSmoothedFrequency();
    spec.gain = 0.0;
    spec.q = 0.7071;
    spec.slope = 12;
    spec.analog = false;
    const int shape = band.getSettings().type;
    if (shape == lowCut)
        spec.type = highCut;
    else if (shape == highCut)
        spec.type = lowCut;
    else if (shape == bell || shape == notch || shape == bandPass)
        spec.q = std::clamp(band.getSmoothedQ(), 0.3, 12.0);
    soloFilter = designBandFilter(spec, sampleRate).sections[0];

    const double level = dbToGain(soloLevel.load(std::memory_order_relaxed));
    for (int c = 0; c < n; ++c)
        for (int j = 0; j < k; ++j)
            work[c][j] = level * biquadStep(soloFilter, soloState[c], soloCopy[c][j]);
}

// ---- Stages of other classes ------------------------------------------------------------------
// Each hook below is the one place where the engine reaches a stage built in its own class.

void EqEngine::prepareStages()
{
    phaseStage.prepare(sampleRate, numChannelsPrepared);
    spectralStage.prepare(sampleRate, numChannelsPrepared);
    characterStage.prepare(sampleRate, globals.character);
    autoGainEstimator.prepare(sampleRate);
    levelMatchStage.prepare(sampleRate);
}

void EqEngine::configurePhaseStage(bool installFirstKernel)
{
    phaseStage.configure(modeInEffect, resolutionInEffect);
    if (installFirstKernel && modeInEffect != 0)
        phaseStage.installKernelNow(snapshot);
}

bool EqEngine::postSnapshot()
{
    return phaseStage.postRequest(snapshot);
}

bool EqEngine::phaseStageReady() const
{
    return phaseStage.isReady();
}

void EqEngine::processPhaseStage(float* const* main, int n, int count)
{
    phaseStage.process(main, n, count);
}

void EqEngine::setSpectralBand(int index, const BandSettings& band)
{
    spectralStage.setBand(index, band);
}

void EqEngine::clearSpectralStage()
{
    spectralStage.clear();
}

void EqEngine::processSpectralStage(float* const* main, int n, int count, const float* const* sidechain, int m)
{
    spectralStage.setInputGainDb(globals.inputGainDb);
    spectralStage.process(main, n, count, sidechain, m, monitors);
}

double EqEngine::estimateAutoGain(const BandSettings* bandRecords, double rate)
{
    return rate == sampleRate ? autoGainEstimator.estimate(bandRecords) : AutoGain::estimate(bandRecords, rate);
}

void EqEngine::applyCharacter(int n, int k)
{
    double* channels[2] = { work[0], work[1] };
    characterStage.process(channels, n, k, globals.character);
}

void EqEngine::updateLevelMatch(int n, int k)
{
    // Held while a band is soloed or listened to, and while a configuration change fades or mutes.
    double* channels[2] = { work[0], work[1] };
    const double* reference[2] = { dry[0], dry[1] };
    levelMatchStage.process(channels, reference, n, k, globals.levelMatch, soloOrListenActive || transitionState != 0);
    levelMatchGain = levelMatchStage.getGain();
    levelMatchDb.store(levelMatchStage.getGainDb(), std::memory_order_relaxed);
}

void EqEngine::resetLevelMatch()
{
    levelMatchStage.reset();
}
} // namespace dorven
