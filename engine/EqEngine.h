#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/AutoGain.h"
#include "engine/BandMonitor.h"
#include "engine/BandProcessor.h"
#include "engine/BiquadKernels.h"
#include "engine/BandSettings.h"
#include "engine/FilterDesign.h"
#include "engine/GlobalSettings.h"
#include "engine/CharacterStage.h"
#include "engine/LevelMatch.h"
#include "engine/OutgoingBands.h"
#include "engine/PhaseStage.h"
#include "engine/SpectralDynamics.h"

#include <atomic>
#include <vector>

namespace dorven
{
// Latency in samples of a processing mode at a sample rate (defined with the phase stage).
int latencyForMode(int mode, int lpResolution, bool anySpectral, double sampleRate);

// The live equaliser signal path of one processor: latency alignment, spectral dynamics, phase
// stage, then per 32-sample sub-block input gain, 24 bands with placements, solo and listen,
// character, output gain, level match and the bypass crossfade. Allocates only in prepare.
class EqEngine
{
public:
    static constexpr int maxChunk = 1024;
    static constexpr int maxSubBlock = 32;

    EqEngine();

    // Message thread: sizes every buffer for the rate (Hz; <= 0 means 48000) and channel count (1..2).
    void prepare(double sampleRate, int numChannels);
    // Message thread (or audio thread while fully bypassed): clears filter and detector state.
    void reset();

    // Audio thread: takes a band record; an equal record costs one comparison.
    void setBand(int index, const BandSettings& band);
    // Audio thread: takes the global settings for the next block.
    void setGlobals(const GlobalSettings& globals);
    // Message thread: the processing mode the parameters now ask for (see PhaseStage::expectMode).
    void expectMode(int mode) { phaseStage.expectMode(mode); }

    // Audio thread: equalises numSamples samples of the channels in place; sidechain may be null.
    void process(float* const* channels, int numChannels, int numSamples,
                 const float* const* sidechain, int numSidechainChannels);

    // ---- Read by the interface: monitors and published values, never the stages themselves ----
    // Band i's monitor: published dynamic gain and threshold learn. The interface starts and stops
    // a learn through the non-const one; everything else of it is read-only.
    BandMonitor& getBandMonitor(int index) { return *monitors[(size_t) juce::jlimit(0, numBands - 1, index)]; }
    const BandMonitor& getBandMonitor(int index) const
    {
        return *monitors[(size_t) juce::jlimit(0, numBands - 1, index)];
    }
    // Any thread: automatic gain in dB, level-match gain in dB (published per block / sub-block).
    float getAutoGainDb() const { return autoGainDb.load(std::memory_order_relaxed); }
    float getLevelMatchDb() const { return levelMatchDb.load(std::memory_order_relaxed); }
    // Any thread: band i's spectral-dynamics gain in dB at grid point k of the analysis grid
    // (0 outside the table; a row being rewritten may be read half old, half new).
    float spectralGainDb(int band, int gridPoint) const { return spectralStage.getTableGain(band, gridPoint); }
    // Any thread: copies band i's row of gridSize spectral gains in dB into destination.
    void copySpectralGainRow(int band, float* destination) const { spectralStage.copyTableRow(band, destination); }

    // ---- Tests only: the audio thread's own objects and state, read while nothing processes ----
    const BandProcessor& bandProcessorForTests(int index) const
    {
        return bands[(size_t) juce::jlimit(0, numBands - 1, index)];
    }
    const PhaseStage& phaseStageForTests() const { return phaseStage; }
    // Samples the dry path is delayed by in the configuration in effect.
    int getAlignmentLatency() const { return alignmentLatency; }
    // 0 running, 1 fading out, 2 muted, 3 fading in.
    int getTransitionState() const { return transitionState; }
    // Length of each alignment ring.
    int getRingLength() const { return (int) mainRing[0].size(); }
    double getSampleRate() const { return sampleRate; }

    std::atomic<int> soloBand { -1 };     // -1 none, else 0..23; message thread writes
    std::atomic<int> listenBand { -1 };   // -1 none, else 0..23; message thread writes
    std::atomic<float> soloLevel { 0.0f }; // dB, -24..24; message thread writes

private:
    using Multiplicative = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative>;
    using LinearSmoothed = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

    static bool isSpectralBand(const BandSettings& band);
    bool anySpectralBand() const;
    void processChunk(float* const* main, int n, int count, const float* const* sidechain, int m);
    // The chunk sub-block by sub-block after the bands (and before them unless bandsDone), into main.
    void processSubBlocks(float* const* main, int n, int count, const float* const* sidechain, int m, bool byChunk,
                          bool bandsDone);
    // Audio thread: clears every stage's state after an overflow.
    void clearAfterOverflow();
    void updateConfiguration(int chunkLength);
    // bandsDone: input gain and the bands were already applied to the work buffers for the whole
    // chunk (a settled chain of plain stereo bands, see processChunk).
    void processSubBlock(int n, int k, int m, bool bandsDone = false);
    // A settled chain with nothing per sub-block in its way: input gain and bands for the whole chunk.
    bool canChainWholeChunk(int n) const;
    // Nothing after the bands changes the signal: no fade, no bypass ramp, unity output gain,
    // polarity and automatic gain at rest, "Clean" and level match idle.
    bool stagesAfterBandsAreIdle() const;
    void chainWholeChunk(const float* const* main, int count);
    // Input gain into the chunk's frames (chunkFrames), sample by sample as the sub-blocks apply it.
    void inputGainIntoChunk(const float* const* main, int count);
    // Bands whose grouping cannot change within the chunk (every band settled, or an IIR dynamic
    // band open and staying so) and at least one band that is not a plain stereo filter: the bands
    // can run one after another over the whole chunk (EqEngineBandsByChunk.cpp).
    bool canRunBandsByChunk(int n, int m) const;
    // Input gain and the bands over the whole chunk, band by band in the sub-block pass's order;
    // a band that is not a plain stereo filter still runs and updates per sub-block. Into chunkFrames.
    void runBandsByChunk(const float* const* main, int count);
    // Bands by chunk: band i's updates for every sub-block of the chunk, its filters into its
    // glide table; returns the number of sections.
    int designGlideAhead(int i, int count);
    Biquad* glideTable(int i)
    {
        return glideCoefficients.data() + (size_t) i * glideBlocks * BiquadCascade::maxSections;
    }
    void processBands(int n, int k, int m);

    // ---- Handover of the band chain (EqEngineHandover.cpp) ----
    // Chunk start: gives the bands the records that setBand stored since; gentle moves glide, an
    // abrupt change starts a handover. Records wait while a handover runs.
    void takeBandChanges(int n, int count);
    // The chain as it sounds goes on in the outgoing bands; the bands jump to their new records and
    // the whole chain starts from rest; a crossfade of 20 ms follows.
    void startHandover(int n, const bool* changed);
    // The bands and the outgoing chain on the same sub-block, crossfaded, into the work buffers.
    void processHandover(int n, int k, int m);
    void endHandover();
    // At the mute of a kernel hold: every band takes its record at once, from rest.
    void takeHeldBandChanges();
    // Whether band i's filter runs in the band pass (in "Linear Phase" only IIR-dynamic bands do).
    bool inBandPath(int i) const;
    // Runs a chain of plain stereo sections over the first k samples of the work buffers.
    void runChainOnWork(const StereoSection* chain, int length, int k) noexcept;

    // ---- Plain bands fused into one chain for the stereo kernel, mid and side bands too
    // (EqEngineMidSide.cpp) ----
    // A lane of a one-channel band's section held at rest while its chain runs: a mid band's
    // sections run on the mid lane of (mid, side) frames with identity on the side lane, whose
    // state the band never uses, and the other way round for a side band.
    struct HeldLane
    {
        double* state; // s1, s2 of the lane, two doubles apart
        double s1, s2;
    };
    // Consecutive plain filters gathered into one chain of sections for the stereo kernel, with
    // the bands they belong to and the lanes held at rest (a pass's own, on its stack).
    struct FusedChain
    {
        StereoSection sections[numBands * BiquadCascade::maxSections];
        int length = 0;
        int bandIndices[numBands];
        int bandCount = 0;
        HeldLane held[numBands * BiquadCascade::maxSections];
        int heldCount = 0;
    };
    // Appends plain stereo band i's running sections.
    void appendStereoBand(FusedChain& chain, int i) noexcept;
    // Appends plain mid or side band i's sections, the other lane of each held at rest.
    void appendMidSideBand(FusedChain& chain, int i) noexcept;
    // After the chain ran: its bands are told, the held lanes' states put back as they were, and
    // the chain emptied.
    void finishFusedRun(FusedChain& chain) noexcept;
    void processSolo(int n, int k, bool soloActive, int solo);

    // ---- Stages built in their own classes (the hooks at the end of EqEngine.cpp). ----
    // prepare: phase stage, spectral dynamics, character and level-match filters.
    void prepareStages();
    // Phase stage: take over mode and resolution in effect (retires kernels); on prepare also
    // install the first kernel for the snapshot at once.
    void configurePhaseStage(bool installFirstKernel);
    // Phase stage: post the band snapshot with one try-lock; true when done (or not needed).
    bool postSnapshot();
    // Phase stage: the kernel for the configuration in effect is installed (or mode 0).
    bool phaseStageReady() const;
    // Phase stage: convolves the chunk in place (modes 1 and 2).
    void processPhaseStage(float* const* main, int n, int count);
    // Spectral dynamics: band record, clear on reconfiguration, and the chunk in place.
    void setSpectralBand(int index, const BandSettings& band);
    void clearSpectralStage();
    void processSpectralStage(float* const* main, int n, int count, const float* const* sidechain, int m);
    // Automatic gain in dB estimated from the static band responses.
    double estimateAutoGain(const BandSettings* bandRecords, double rate);
    // Character on the work buffers.
    void applyCharacter(int n, int k);
    // Level match on the work buffers against the dry buffers.
    void updateLevelMatch(int n, int k);
    // Clears the level-match filter states and mean powers (gain kept).
    void resetLevelMatch();

    PhaseStage phaseStage;
    SpectralDynamics spectralStage;

    // Configuration
    bool spectralInUse = false;
    int modeInEffect = 0;
    int resolutionInEffect = 1;
    int transitionState = 0;
    double fadeGain = 1.0;
    double fadeStep = 1.0 / 720.0;
    bool snapshotDirty = false;
    int snapshotDirtyFor = 0; // samples the snapshot has waited to be posted

    // Alignment of the dry path and the sidechain
    std::vector<float> mainRing[2], sidechainRing[2];
    std::vector<float> delayedMain[2], delayedSidechain[2];
    int alignmentLatency = 0;
    int writePosition = 0;
    int ringFill = 0; // samples written since the rings were last reset (at most their length)
    int mutedSamples = 0;

    BandProcessor bands[numBands];
    BandMonitor* monitors[numBands] {}; // each band's own monitor, in band order
    // While every band is settled or idle and the channel pass is one chain of plain stereo bands,
    // that chain is kept and run again in the next sub-blocks without walking the bands.
    StereoSection cachedChain[numBands * BiquadCascade::maxSections];
    int cachedChainLength = 0;
    bool planValid = false;
    BandSettings snapshot[numBands];
    BandSettings given[numBands];  // the record each band processor was last given
    bool bandsPending = false;     // snapshot holds records the bands have not been given yet
    int bandsWaited = 0;           // samples an abrupt change has waited for the spectral stage
    OutgoingBands outgoing;
    bool handoverActive = false;
    // "Linear Phase": the kernel and the IIR-dynamic bands change together behind a fade out and a
    // mute, which ends once the kernel of the new snapshot is in (the two cannot crossfade as one).
    bool kernelHoldWanted = false; // the fade out runs; the bands' records wait for the mute
    bool awaitingKernel = false;   // muted until the kernel of awaitedRequest is in
    bool mutedForLatency = false;  // muted until the new latency has passed (a reconfiguration)
    int awaitedRequest = -1;       // -1 until the snapshot with the new records is posted
    double handoverPosition = 0.0, handoverStep = 1.0 / 960.0;
    alignas(32) double handoverWork[2][maxSubBlock] {};
    int spectralBandCount = 0; // records of snapshot that isSpectralBand takes
    GlobalSettings globals;
    double sampleRate = 48000.0;
    int numChannelsPrepared = 2;

    Multiplicative inputGain, outputGain, autoGain;
    double bypassCurrent = 1.0, bypassTarget = 1.0, bypassStep = 0.0;
    bool resetDone = false;
    bool autoGainDirty = true;

    int lastListen = -1;
    Biquad soloFilter;
    double soloState[2][2] {};
    int lastSolo = -1;

    alignas(32) double work[2][maxSubBlock] {};
    alignas(32) double dry[2][maxSubBlock] {};
    alignas(32) double sidechainBlock[2][maxSubBlock] {};
    alignas(32) double soloCopy[2][maxSubBlock] {};
    alignas(32) double interleaved[2 * maxSubBlock] {};
    alignas(64) double chunkFrames[2 * maxChunk] {}; // interleaved stereo, whole-chunk chain
    alignas(64) double chunkChannels[2][maxChunk] {}; // the same chunk by channel (bands by chunk)
    // Bands by chunk: the filters of gliding bands designed ahead, [band][sub-block][section].
    static constexpr int glideBlocks = maxChunk / maxSubBlock;
    std::vector<Biquad> glideCoefficients;

    LinearSmoothed polarity;
    std::atomic<float> autoGainDb { 0.0f };

    CharacterStage characterStage;
    AutoGain autoGainEstimator;
    LevelMatch levelMatchStage;

    // Level match
    bool soloOrListenActive = false;
    double levelMatchGain = 1.0;
    std::atomic<float> levelMatchDb { 0.0f };
};
} // namespace dorven
