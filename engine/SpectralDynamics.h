#pragma once

#include "engine/AnalysisGrid.h"
#include "engine/BandSettings.h"
#include "engine/RealFft.h"
#include "engine/ResponseGrid.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace dorven
{
class BandMonitor;

// Dynamics of spectral bands: a short-time Fourier transform (Hann, 75 % overlap) in which each bin
// inside a band's shape gets its own gain from its own level against the band's threshold. Adds a
// delay of exactly N samples. Audio thread only, except prepare and the published table.
class SpectralDynamics
{
public:
    // Section evaluations (sections x bins) of weighting curves one frame may do; the rest wait for
    // the next frames, so a preset load that changes every band spreads its cost.
    static constexpr long curveBudgetPerFrame = 160000;

    SpectralDynamics();
    ~SpectralDynamics();

    // FFT size for a rate: 2048 up to 48 kHz, doubling with the rate, at most 16384. Any thread.
    static int fftSizeFor(double sampleRate);

    // Message thread: sizes everything for the rate (Hz) and channel count (1..2), then clear().
    void prepare(double sampleRate, int numChannels);
    // Audio thread: zeroes the rings, envelopes and table; active spectral bands start at full activity.
    void clear();
    // Audio thread: takes band i's record; the weighting curve is redone when its shape fields or
    // range changed.
    void setBand(int index, const BandSettings& band);
    // Audio thread: the engine's input gain in dB, for comparing levels with thresholds.
    void setInputGainDb(double dB) { inputGainDb = dB; }

    // Audio thread: processes the main channels in place (output = input delayed by N plus the
    // spectral gains). monitors: the 24 bands' monitors (learning, published gains), or null.
    void process(float* const* main, int numMainChannels, int numSamples, const float* const* sidechain,
                 int numSidechainChannels, BandMonitor* const* monitors);

    int getFftSize() const { return fftSize; }
    int getLatencySamples() const { return fftSize; }

    // Any thread (a torn row is acceptable): band i's current dynamic gain in dB at grid point k.
    float getTableGain(int band, int gridPoint) const;
    // Any thread: copies band i's row of gridSize values into destination.
    void copyTableRow(int band, float* destination) const;

    // True when the band is used, enabled, dynamic, spectral and of a gain-type shape.
    static bool isActiveSpectralBand(const BandSettings& band);

private:
    struct Band
    {
        BandSettings settings;
        bool curveDirty = true;
        double activity = 0.0;
        bool wasActive = false;
        bool startsAtFullCut = false; // a cutting band that starts: its envelope at the full cut
        std::vector<float> weight;
        std::vector<float> envelope;
        int weightFrom = 0, weightTo = 0; // the bins [from, to) hold every weight above 0.001
    };

    static constexpr float weightFloor = 0.001f; // a bin with no more weight gets no gain

    void runFrame(int numMain, int numSidechain, BandMonitor* const* monitors);
    // runFrame's work, compiled for each vector level (engine/SimdLevel.h) into the functions below.
    void runFrameBody(int numMain, int numSidechain, BandMonitor* const* monitors);
    void runFrameAvx2(int numMain, int numSidechain, BandMonitor* const* monitors);
    void runFrameAvx512(int numMain, int numSidechain, BandMonitor* const* monitors);
    // Redoes the band's weighting curve unless that would take the frame's curve work past its
    // budget (section evaluations, the first curve of a frame always goes); true when done.
    bool updateBandCurves(Band& band, long& budgetLeft, bool firstOfFrame);
    void overlapAddPassThrough(int numMain);
    struct DetectorSpectra
    {
        const float *re0, *im0, *re1, *im1;
    };
    // Multiplies the main spectra's bins [from, to) by the gains, as the placement says (-1: none).
    void applyGains(const float* gain, int from, int to, int placement);
    // Detector magnitudes of bins [from, to) by placement, and their spread over neighbouring bins.
    void detectorMagnitudes(int placement, DetectorSpectra spectra, int from, int to);

    double sampleRate = 48000.0;
    int fftSize = 2048;
    int hop = 512;
    int numBins = 1025;
    int numChannels = 2;
    double inputGainDb = 0.0;

    std::unique_ptr<RealFft> fft; // used on the audio thread only
    std::vector<float> window;
    std::vector<float> windowSquared; // w^2 x 2/3

    struct Channel
    {
        std::vector<float> input, output, sidechain;
        std::vector<float> re, im, sidechainRe, sidechainIm; // K bins each
    };
    std::array<Channel, 2> channels;

    std::vector<float> frame; // N samples: windowed input, then the inverse transform
    std::vector<float> detector, gainDb, smoothedDb, spread, linearGain;
    int position = 0;
    int hopCounter = 0;

    std::array<Band, numBands> bands;
    std::array<std::array<std::atomic<float>, gridSize>, numBands> table {};

    // Band-independent: e^-jw and e^-2jw at every bin frequency, and the grid-to-bin map.
    ResponseGrid binGrid;
    std::array<int, gridSize> gridBin {};
    std::array<float, gridSize> gridFraction {};
};
} // namespace dorven
