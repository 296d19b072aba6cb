// The bands over a whole chunk, band by band, when no band can change how it is grouped within the
// chunk: runs of plain stereo filters go through the wavefront kernel once per chunk instead of
// once per sub-block, and a band that needs sub-blocks (dynamics, mid/side, left/right) runs its
// sub-blocks one after another. Each band sees the same input and updates in the same steps as in
// the sub-block pass, so the output is the same.
#include "engine/EqEngine.h"

#include "engine/BiquadKernels.h"

#include <algorithm>

namespace dorven
{
bool EqEngine::canRunBandsByChunk(int n, int m) const
{
    if (n != 2 || handoverActive || bypassCurrent < 1.0 || bypassTarget < 1.0)
        return false;
    const int solo = soloBand.load(std::memory_order_relaxed);
    const int listen = listenBand.load(std::memory_order_relaxed);
    if ((solo >= 0 && solo < numBands && snapshot[solo].used) || (listen >= 0 && listen < numBands && snapshot[listen].used))
        return false;

    bool anyBySubBlock = false;
    for (const auto& band : bands)
    {
        if (band.isLearning())
            return false;
        const auto& s = band.getSettings();
        const bool open = band.getRampCurrent() > 0.0 || band.getRampTarget() > 0.0;
        const bool takesPart = open && (modeInEffect != 2 || band.isIirDynamic());
        if (! band.isSettled())
        {
            // Moving bands are fine where their part cannot change: an IIR dynamic band that stays
            // open (always filtered sub-block by sub-block), a plain stereo band gliding in place
            // (designed ahead for the chunk), a band that stays off, or a band that the phase stage
            // carries.
            const bool staysOff = ! open && ! (s.used && s.enabled);
            const bool neverTakesPart = modeInEffect == 2 && ! band.isIirDynamic();
            const bool staysOpen = band.isIirDynamic() && band.getRampTarget() > 0.0;
            if (staysOpen)
            {
                if (m > 0 && s.sidechain)
                    return false;
                anyBySubBlock = true;
            }
            else if (takesPart && band.getPlacementInEffect() == placeStereo && band.glidesInPlace())
                anyBySubBlock = true;
            else if (! staysOff && ! neverTakesPart)
                return false;
            continue;
        }
        if (! takesPart)
            continue;
        if (band.getPlacementInEffect() != placeStereo)
            anyBySubBlock = true;
        else if (band.getFilterIsIdentity() && ! band.isIdentityNow())
            return false; // may drop its decayed state in any sub-block
    }
    // Without such a band the cached chain serves (see canChainWholeChunk).
    return anyBySubBlock;
}

int EqEngine::designGlideAhead(int i, int count)
{
    // Every sub-block's update of the chunk at once, as the sub-block pass would make them (they
    // hear no audio). The band's sections stay as many (glidesInPlace); the table holds at least
    // as many as any design had (those past a design's end are identity sections).
    static_assert(maxSubBlock == sectionSubBlock);
    auto& band = bands[i];
    Biquad* table = glideTable(i);
    int sections = band.getFilter().numSections;
    for (int offset = 0, block = 0; offset < count; offset += maxSubBlock, ++block)
    {
        band.updateBlock(std::min(maxSubBlock, count - offset));
        band.updateDynamicGain();
        const auto& filter = band.getFilter();
        for (; sections < filter.numSections; ++sections)
            for (int earlier = 0; earlier < block; ++earlier)
                table[earlier * BiquadCascade::maxSections + sections] = Biquad {};
        for (int sec = 0; sec < sections; ++sec)
            table[block * BiquadCascade::maxSections + sec] = filter.sections[(size_t) sec];
    }
    return sections;
}

void EqEngine::runBandsByChunk(const float* const* main, int count)
{
    inputGainIntoChunk(main, count);
    double* const left = chunkChannels[0];
    double* const right = chunkChannels[1];
    for (int j = 0; j < count; ++j)
    {
        left[j] = chunkFrames[2 * j];
        right[j] = chunkFrames[2 * j + 1];
    }

    // A settled band's sub-block update leaves it as it is: once for the chunk does.
    const int firstLength = std::min(maxSubBlock, count);
    bool takesPart[numBands];
    bool moving[numBands];
    bool glides[numBands] {};
    int glideSections[numBands] {};
    bool updated[numBands] {};
    bool anyMidSide = false;
    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[i];
        moving[i] = ! band.isSettled();
        glides[i] = moving[i] && band.getPlacementInEffect() == placeStereo && band.isOpenOrOpening()
                    && (modeInEffect != 2 || band.isIirDynamic()) && band.glidesInPlace();
        if (glides[i])
        {
            glideSections[i] = designGlideAhead(i, count);
            updated[i] = true;
        }
        else if (! moving[i])
            band.updateBlock(firstLength);
        takesPart[i] = band.isOpenOrOpening() && (modeInEffect != 2 || band.isIirDynamic());
        const int placement = band.getPlacementInEffect();
        anyMidSide = anyMidSide || (takesPart[i] && (placement == placeMid || placement == placeSide));
    }

    const auto bySubBlock = [this, count, &moving, &updated](int i, double* first, double* second)
    {
        auto& band = bands[i];
        updated[i] = true;
        for (int offset = 0; offset < count; offset += maxSubBlock)
        {
            const int k = std::min(maxSubBlock, count - offset);
            double* pieces[2] = { first + offset, second != nullptr ? second + offset : nullptr };
            if (moving[i])
                band.updateBlock(k);
            band.process(pieces, second != nullptr ? 2 : 1, k, nullptr, 0);
            if (moving[i])
                band.updateDynamicGain();
        }
    };

    FusedChain chain;
    const auto flushChain = [&]
    {
        if (chain.length == 0)
            return;
        for (int j = 0; j < count; ++j)
        {
            chunkFrames[2 * j] = left[j];
            chunkFrames[2 * j + 1] = right[j];
        }
        runStereoSections(chain.sections, chain.length, chunkFrames, count);
        for (int j = 0; j < count; ++j)
        {
            left[j] = chunkFrames[2 * j];
            right[j] = chunkFrames[2 * j + 1];
        }
        finishFusedRun(chain);
    };

    if (anyMidSide)
    {
        for (int j = 0; j < count; ++j)
        {
            const double l = left[j], r = right[j];
            left[j] = (l + r) * 0.5;
            right[j] = (l - r) * 0.5;
        }
        // Settled plain mid and side bands run in the stereo kernel on (mid, side) frames, the
        // others sub-block by sub-block on their channel, in band order.
        for (int i = 0; i < numBands; ++i)
        {
            auto& band = bands[i];
            const int placement = band.getPlacementInEffect();
            if (! takesPart[i] || (placement != placeMid && placement != placeSide))
                continue;
            if (! moving[i] && band.isPlainFilter())
            {
                if (band.isIdentityNow())
                    continue;
                appendMidSideBand(chain, i);
                continue;
            }
            flushChain();
            bySubBlock(i, placement == placeMid ? left : right, nullptr);
        }
        flushChain();
        for (int j = 0; j < count; ++j)
        {
            const double mValue = left[j], sValue = right[j];
            left[j] = mValue + sValue;
            right[j] = mValue - sValue;
        }
    }

    for (int i = 0; i < numBands; ++i)
    {
        if (! takesPart[i])
            continue;
        auto& band = bands[i];
        const int placement = band.getPlacementInEffect();
        if (glides[i])
        {
            // Sub-block b's coefficients of section s at [b * maxSections + s].
            const Biquad* table = glideTable(i);
            double* state = band.filterState();
            for (int sec = 0; sec < glideSections[i]; ++sec)
                chain.sections[chain.length++] = { table + sec, state + 4 * sec, BiquadCascade::maxSections, nullptr };
            chain.bandIndices[chain.bandCount++] = i;
            continue;
        }
        if (placement == placeStereo && band.isPlainFilter())
        {
            if (band.isIdentityNow())
                continue;
            appendStereoBand(chain, i);
            continue;
        }
        // Mid and side bands ran in the mid/side pass above: the chain goes on through them.
        if (placement == placeMid || placement == placeSide)
            continue;
        flushChain();
        if (placement == placeStereo)
            bySubBlock(i, left, right);
        else if (placement == placeLeft)
            bySubBlock(i, left, nullptr);
        else if (placement == placeRight)
            bySubBlock(i, right, nullptr);
    }

    flushChain();

    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[i];
        if (! moving[i])
            band.updateDynamicGain();
        else if (! updated[i])
            for (int offset = 0; offset < count; offset += maxSubBlock)
            {
                band.updateBlock(std::min(maxSubBlock, count - offset));
                band.updateDynamicGain();
            }
    }

    for (int j = 0; j < count; ++j)
    {
        chunkFrames[2 * j] = left[j];
        chunkFrames[2 * j + 1] = right[j];
    }
}
} // namespace dorven
