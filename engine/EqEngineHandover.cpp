// Abrupt changes of the bands (a preset load, an undo step, A/B, automation that jumps): the chain
// as it sounds runs on as the outgoing bands while the bands take their new records at once, and
// the output crossfades from the one chain to the other in 20 ms. Unlike bands that ramp, glide or
// crossfade one by one, a crossfade of two whole chains never leaves the span of what the settings
// before and after give: the output is at every sample a mix of the two.
#include "engine/EqEngine.h"

#include "engine/BandChange.h"

#include <algorithm>
#include <cstring>

namespace dorven
{
namespace
{
bool isIirDynamicRecord(const BandSettings& b)
{
    return b.dynamic && ! b.spectral && isGainType(b.type);
}
} // namespace

bool EqEngine::inBandPath(int i) const
{
    return bands[i].isOpenOrOpening() && (modeInEffect != 2 || bands[i].isIirDynamic());
}

void EqEngine::takeBandChanges(int n, int count)
{
    // Records wait while a handover or a fade out runs; a mute takes them (updateConfiguration).
    if (! bandsPending || handoverActive || kernelHoldWanted || transitionState == 1 || transitionState == 2)
        return;
    bandsPending = false;

    bool changed[numBands] {}, abrupt[numBands] {};
    int abruptCount = 0;
    bool handover = false, kernelChanges = false, spectralChanges = false, inTransition = false;
    for (int i = 0; i < numBands; ++i)
    {
        if (given[i] == snapshot[i])
            continue;
        changed[i] = true;
        const auto& next = snapshot[i];
        const auto& last = given[i];
        const bool inPathAfter = next.used && next.enabled && (modeInEffect != 2 || isIirDynamicRecord(next));
        const bool inPathBefore = inBandPath(i);
        if (inPathBefore != inPathAfter || (inPathAfter && needsHandover(last, next)))
        {
            abrupt[i] = handover = true;
            ++abruptCount;
        }
        spectralChanges = spectralChanges || SpectralDynamics::isActiveSpectralBand(last)
                          || SpectralDynamics::isActiveSpectralBand(next);
        // In "Linear Phase" the kernel carries every band that is on and not IIR-dynamic.
        kernelChanges = kernelChanges
                        || ((last.used && last.enabled && ! isIirDynamicRecord(last))
                            || (next.used && next.enabled && ! isIirDynamicRecord(next)));
    }
    for (int i = 0; i < numBands; ++i)
        inTransition = inTransition || (inBandPath(i) && bands[i].isInTransition());
    // An abrupt change waits for a band that is still fading or crossfading on its own: two bands
    // in passing states at once multiply them.
    if (handover && inTransition)
    {
        bandsPending = true;
        return;
    }
    if (handover && modeInEffect == 2 && kernelChanges)
    {
        // The records wait for the mute (updateConfiguration, takeHeldBandChanges).
        bandsPending = true;
        kernelHoldWanted = true;
        return;
    }
    // The spectral stage takes its records at once, but what it does with them reaches the band pass
    // only after its latency and the phase stage's: the band chain changes that much later, in step.
    if (handover && spectralInUse && spectralChanges && bandsWaited < alignmentLatency)
    {
        bandsWaited += count;
        bandsPending = true;
        return;
    }
    bandsWaited = 0;
    if (abruptCount > 1)
        return startHandover(n, changed);

    // One band that changes abruptly while the others glide or stay: the chain around it is steady,
    // so its own ramp or crossfade mixes two whole-chain outputs, as a handover would, and every
    // other band keeps its state.
    for (int i = 0; i < numBands; ++i)
        if (changed[i])
        {
            const auto& next = snapshot[i];
            const bool staysInPlace = given[i].used && given[i].enabled && next.used && next.enabled
                                      && bands[i].getPlacementInEffect() == next.placement;
            if (abrupt[i] && staysInPlace)
                bands[i].crossfadeTo(next);
            else
                bands[i].setSettings(next);
            given[i] = next;
        }
    planValid = false;
}

void EqEngine::startHandover(int n, const bool* changed)
{
    bool inPath[numBands];
    for (int i = 0; i < numBands; ++i)
        inPath[i] = inBandPath(i);
    outgoing.capture(bands, inPath, std::clamp(n, 1, 2));

    // The new chain starts from rest as a whole. A band that kept its state would hand on what the
    // bands before it no longer give, and a band from rest behind one that kept its state would
    // hear that band's output start at once: a step whose top the bands behind may boost far more
    // than anything they boost steady (boosts above a cut ring up behind it).
    for (int i = 0; i < numBands; ++i)
    {
        if (changed[i])
        {
            bands[i].jumpTo(snapshot[i]);
            given[i] = snapshot[i];
        }
        bands[i].clearFilterState();
    }

    handoverActive = true;
    handoverPosition = 0.0;
    planValid = false;
}

void EqEngine::processHandover(int n, int k, int m)
{
    for (int c = 0; c < n; ++c)
        std::memcpy(handoverWork[c], work[c], sizeof(double) * (size_t) k);
    processBands(n, k, m);
    double* old[2] = { handoverWork[0], handoverWork[1] };
    outgoing.process(old, k);

    for (int c = 0; c < n; ++c)
        for (int j = 0; j < k; ++j)
        {
            const double a = std::min(1.0, handoverPosition + (j + 1) * handoverStep);
            work[c][j] = handoverWork[c][j] + (work[c][j] - handoverWork[c][j]) * a;
        }
    handoverPosition += k * handoverStep;
    if (handoverPosition >= 1.0 - 1.0e-9)
        endHandover();
}

void EqEngine::takeHeldBandChanges()
{
    bandsPending = false;
    endHandover();
    for (int i = 0; i < numBands; ++i)
    {
        if (! (given[i] == snapshot[i]))
        {
            bands[i].jumpTo(snapshot[i]);
            given[i] = snapshot[i];
        }
        bands[i].clearFilterState();
    }
    planValid = false;
}

void EqEngine::endHandover()
{
    if (! handoverActive)
        return;
    handoverActive = false;
    planValid = false;
}
} // namespace dorven
