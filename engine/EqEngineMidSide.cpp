#include "engine/EqEngine.h"

namespace dorven
{
namespace
{
const Biquad identitySection {};
} // namespace

int EqEngine::appendMidSideBand(int i, StereoSection* chain, int length, HeldLane* held, int& heldCount) noexcept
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
        double* rest = st + (side ? 0 : 1);
        held[heldCount++] = { rest, rest[0], rest[2] };
        rest[0] = rest[2] = 0.0;
        const Biquad* own = &filter.sections[(size_t) sec];
        chain[length++] = side ? StereoSection { &identitySection, st, 0, own }
                               : StereoSection { own, st, 0, &identitySection };
    }
    return length;
}

void EqEngine::releaseHeldLanes(HeldLane* held, int& heldCount) noexcept
{
    for (int h = 0; h < heldCount; ++h)
    {
        held[h].state[0] = held[h].s1;
        held[h].state[2] = held[h].s2;
    }
    heldCount = 0;
}
} // namespace dorven
