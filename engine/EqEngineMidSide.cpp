/*
 * Queues the filter sections of several bands in one chain, then gives the bands their states back
 * after the run. The append methods store pointers into each band's own sections and state, so
 * both must stay in place until finishFusedRun, which undoes what the mid/side append did to the
 * states and empties the chain.
 */
#include "engine/EqEngine.h"

namespace dorven
{
namespace
{
const Biquad identitySection {};
} // namespace

void EqEngine::appendStereoBand(FusedChain& chain, int i) noexcept
{
    auto& band = bands[i];
    const auto& filter = band.getFilter();
    double* state = band.filterState();
    for (int sec = 0; sec < filter.numSections; ++sec)
        chain.sections[chain.length++] = { &filter.sections[(size_t) sec], state + 4 * sec, 0, nullptr };
    chain.bandIndices[chain.bandCount++] = i;
}

void EqEngine::appendMidSideBand(FusedChain& chain, int i) noexcept
{
    auto& band = bands[i];
    const bool side = band.getPlacementInEffect() == placeSide;
    const auto& filter = band.getFilter();
    double* state = band.filterState();
    for (int sec = 0; sec < filter.numSections; ++sec)
    {
        // The section's state: s1 left, s1 right, s2 left, s2 right; the other lane starts at rest
        // so that identity passes its channel exactly.
        double* st = state + 4 * sec;
        // A side band rests the left lane (s1 at index 0, s2 at 2), any other band the right one
        // (1 and 3).
        double* rest = st + (side ? 0 : 1);
        chain.held[chain.heldCount++] = { rest, rest[0], rest[2] };
        rest[0] = rest[2] = 0.0;
        const Biquad* own = &filter.sections[(size_t) sec];
        chain.sections[chain.length++] = side ? StereoSection { &identitySection, st, 0, own }
                                              : StereoSection { own, st, 0, &identitySection };
    }
    chain.bandIndices[chain.bandCount++] = i;
}

void EqEngine::finishFusedRun(FusedChain& chain) noexcept
{
    for (int b = 0; b < chain.bandCount; ++b)
        bands[chain.bandIndices[b]].afterFusedRun();
    // Without this step the resting lane would lose the state it had before appendMidSideBand
    // zeroed it.
    for (int h = 0; h < chain.heldCount; ++h)
    {
        chain.held[h].state[0] = chain.held[h].s1;
        chain.held[h].state[2] = chain.held[h].s2;
    }
    chain.length = chain.bandCount = chain.heldCount = 0;
}
} // namespace dorven
