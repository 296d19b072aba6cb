/*
 * Changes the level of frequency bins by envelopes of their own, in overlapping windowed frames.
 * process moves samples through input and output rings that share one position, and every quarter
 * frame runFrame adds a new frame to the output. Within a frame the bands act in index order on
 * the same main spectra, so a band that listens to the main signal hears the cuts and boosts of
 * those before it. setBand only stores settings and marks curves; the filters are designed later,
 * inside a frame. prepare must come before process at a new rate, since it sizes the buffers and
 * tables.
 */
#include "engine/SpectralDynamics.h"

#include "engine/BandMonitor.h"
#include "engine/EnvelopeFollower.h"
#include "engine/FilterDesign.h"
#include "engine/SimdLevel.h"
#include "engine/TargetAttributes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace dorven
{
namespace
{
// Leaves out used and enabled, so runFrameBody can let a switched-off band learn levels;
// isActiveSpectralBand adds those two.
bool isSpectralDynamic(const BandSettings& band)
{
    return band.dynamic && band.spectral && isGainType(band.type);
}

int log2Of(int powerOfTwo)
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

FilterSpec specOf(const BandSettings& band, double gain)
{
    auto spec = filterSpecOf(band);
    spec.gain = gain;
    return spec;
}

// Compares the fields that shape the weight curve. Threshold, timing and placement act frame by
// frame and need no new filter design.
bool curveFieldsDiffer(const BandSettings& a, const BandSettings& b)
{
    return a.type != b.type || a.freq != b.freq || a.gain != b.gain || a.q != b.q || a.slope != b.slope
           || a.analog != b.analog || a.range != b.range;
}

// 10^(dB / 20) of a float dB / 20 (|dB| up to 6000), as a power of two times a series in double, in
// a form the compiler vectorises: the float nearest the power in all but rare cases, exactly 1 at 0.
inline float gainOfDb(float dB) noexcept
{
    // For 20 dB, x is 3.32, whole is 3 and t is 0.223; the series gives 1.25 and the exponent 8,
    // so the result is 10.
    const float exponent = dB / 20.0f;
    const double x = (double) exponent * 3.321928094887362; // log2(10)
    constexpr double shifter = 6755399441055744.0;          // 1.5 x 2^52: adding it rounds to an integer
    // The rounding depends on the order of evaluation: simplifying (x + shifter) - shifter to x
    // would leave no whole part to take out.
    const double shifted = x + shifter;
    const double whole = shifted - shifter;
    const double t = (x - whole) * 0.6931471805599453;       // |t| <= ln 2 / 2
    double e = 1.0 / 362880.0;
    e = e * t + 1.0 / 40320.0;
    e = e * t + 1.0 / 5040.0;
    e = e * t + 1.0 / 720.0;
    e = e * t + 1.0 / 120.0;
    e = e * t + 1.0 / 24.0;
    e = e * t + 1.0 / 6.0;
    e = e * t + 0.5;
    e = e * t + 1.0;
    e = e * t + 1.0;
    // The integer sits in the low mantissa bits of shifted: that plus the bias is 2^whole's exponent.
    const auto bits = (std::bit_cast<std::uint64_t>(shifted) + 1023u) << 52;
    return (float) (e * std::bit_cast<double>(bits));
}

// x = sqrt(x) * scale for n values that are not negative (std::sqrt checks each for errno).
void rootsTimes(float* x, int n, float scale) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    for (; k + 4 <= n; k += 4)
        _mm_storeu_ps(x + k, _mm_mul_ps(_mm_sqrt_ps(_mm_loadu_ps(x + k)), s));
#endif
    for (; k < n; ++k)
        x[k] = std::sqrt(x[k]) * scale;
}

// Lowest and highest of n values and 0, in four running lanes.
float lowest(const float* x, int n) noexcept
{
    float m[4] {};
    int k = 0;
    for (; k + 4 <= n; k += 4)
        for (int l = 0; l < 4; ++l)
            m[l] = std::min(m[l], x[k + l]);
    for (; k < n; ++k)
        m[0] = std::min(m[0], x[k]);
    return std::min(std::min(m[0], m[1]), std::min(m[2], m[3]));
}

float highest(const float* x, int n) noexcept
{
    float m[4] {};
    int k = 0;
    for (; k + 4 <= n; k += 4)
        for (int l = 0; l < 4; ++l)
            m[l] = std::max(m[l], x[k + l]);
    for (; k < n; ++k)
        m[0] = std::max(m[0], x[k]);
    return std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
}

// With one channel, the placements that act on it act on all of it; the others not at all.
int monoPlacement(int placement)
{
    return placement == placeStereo || placement == placeLeft || placement == placeMid ? placeLeft : -1;
}

// The window is applied before the forward and again after the inverse transform, which is where
// its square comes from; 1.5 times 2/3 restores unity gain.
constexpr float overlapNormalisation = 2.0f / 3.0f; // four Hann-squared frames at 75 % overlap sum to 1.5
} // namespace

SpectralDynamics::SpectralDynamics()
{
    prepare(48000.0, 2);
}

SpectralDynamics::~SpectralDynamics() = default;

int SpectralDynamics::fftSizeFor(double rate)
{
    // Keeps the bin width near that at 48 kHz: 44100 gives 2048, 96000 gives 4096, 192000 gives
    // 8192, and at 16384 it stops growing. The 0.5 absorbs rounding in the rate ratio.
    const double r = std::max(1.0, rate / 48000.0);
    int n = 2048;
    while ((double) n < r * 2048.0 - 0.5 && n < 16384)
        n *= 2;
    return n;
}

bool SpectralDynamics::isActiveSpectralBand(const BandSettings& band)
{
    return band.used && band.enabled && isSpectralDynamic(band);
}

// Allocates, and keeps the stored band settings: only curves, envelopes and signal history start
// anew. Weights stay at 0 until a frame designs the curves again.
void SpectralDynamics::prepare(double rate, int channelCount)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    numChannels = std::clamp(channelCount, 1, 2);
    fftSize = fftSizeFor(sampleRate);
    hop = fftSize / 4;
    numBins = fftSize / 2 + 1;
    fft = std::make_unique<RealFft>(log2Of(fftSize));

    window.resize((size_t) fftSize);
    windowSquared.resize((size_t) fftSize);
    for (int i = 0; i < fftSize; ++i)
    {
        // Dividing by fftSize, not fftSize - 1, gives the periodic Hann window, whose squares at
        // this overlap sum to a constant.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (double) i / (double) fftSize);
        window[(size_t) i] = (float) w;
        windowSquared[(size_t) i] = (float) (w * w) * overlapNormalisation;
    }

    for (auto& channel : channels)
    {
        channel.input.assign((size_t) fftSize, 0.0f);
        channel.output.assign((size_t) fftSize, 0.0f);
        channel.sidechain.assign((size_t) fftSize, 0.0f);
        for (auto* bins : { &channel.re, &channel.im, &channel.sidechainRe, &channel.sidechainIm })
            bins->assign((size_t) numBins, 0.0f);
    }
    frame.assign((size_t) fftSize, 0.0f);
    detector.assign((size_t) numBins, 0.0f);
    gainDb.assign((size_t) numBins, 0.0f);
    smoothedDb.assign((size_t) numBins, 0.0f);
    spread.assign((size_t) numBins, 0.0f);
    linearGain.assign((size_t) numBins, 0.0f);

    for (auto& band : bands)
    {
        band.weight.assign((size_t) numBins, 0.0f);
        band.envelope.assign((size_t) numBins, 0.0f);
        band.weightFrom = band.weightTo = 0;
        band.curveDirty = true;
    }

    binGrid.resize(numBins);
    for (int b = 0; b < numBins; ++b)
    {
        // The end bins are read slightly inside the spectrum: at 48 kHz bin 0 stands at 1 Hz and
        // bin 1024 at 23976 Hz.
        const double f = std::min(std::max(1.0, (double) b * sampleRate / fftSize), 0.999 * sampleRate / 2.0);
        binGrid.setAngularFrequency(b, 2.0 * std::numbers::pi * f / sampleRate);
    }
    for (int i = 0; i < gridSize; ++i)
    {
        // Precomputes the interpolation for the gain table. At 48 kHz a grid point at 1000 Hz lies
        // at bin 42.67, so k = 42 and the fraction is 0.67; the limit numBins - 2 keeps k + 1
        // valid.
        const double x = std::clamp(gridFrequency(i) * fftSize / sampleRate, 0.0, (double) (numBins - 1));
        const int k = std::min((int) std::floor(x), numBins - 2);
        gridBin[(size_t) i] = k;
        gridFraction[(size_t) i] = (float) (x - k);
    }

    clear();
}

// Drops the signal history but keeps settings and weights. Activity jumps to its target because
// there is no earlier sound to fade from, and an active cut is set to begin at full depth.
void SpectralDynamics::clear()
{
    for (auto& channel : channels)
    {
        std::fill(channel.input.begin(), channel.input.end(), 0.0f);
        std::fill(channel.output.begin(), channel.output.end(), 0.0f);
        std::fill(channel.sidechain.begin(), channel.sidechain.end(), 0.0f);
    }
    for (auto& band : bands)
    {
        std::fill(band.envelope.begin(), band.envelope.end(), 0.0f);
        band.activity = isActiveSpectralBand(band.settings) ? 1.0 : 0.0;
        band.startsAtFullCut = band.activity > 0.0 && band.settings.range < 0.0f;
    }
    for (auto& row : table)
        for (auto& value : row)
            value.store(0.0f, std::memory_order_relaxed);
    position = 0;
    hopCounter = 0;
}

void SpectralDynamics::setBand(int index, const BandSettings& record)
{
    if (index < 0 || index >= numBands)
        return;
    auto& band = bands[(size_t) index];
    if (record == band.settings)
        return;
    if (curveFieldsDiffer(record, band.settings))
        band.curveDirty = true;
    band.settings = record;
}

float SpectralDynamics::getTableGain(int band, int gridPoint) const
{
    if (band < 0 || band >= numBands || gridPoint < 0 || gridPoint >= gridSize)
        return 0.0f;
    // Each value is atomic but the row is not: a reader running beside process can see points of
    // two frames.
    return table[(size_t) band][(size_t) gridPoint].load(std::memory_order_relaxed);
}

void SpectralDynamics::copyTableRow(int band, float* destination) const
{
    for (int i = 0; i < gridSize; ++i)
        destination[i] = getTableGain(band, i);
}

// Works out how much of the range each bin gets, from the filter with and without the range added
// to the gain. False means the design did not fit this frame's budget; the caller then leaves
// curveDirty set and asks again in a later frame. The first design of a frame ignores the budget,
// so progress is made however costly a curve is.
bool SpectralDynamics::updateBandCurves(Band& band, long& budgetLeft, bool firstOfFrame)
{
    const auto& s = band.settings;
    auto& weight = band.weight;
    band.weightFrom = band.weightTo = 0;
    // A range near 0 would make the scale below blow up, so such a band gets no weight and counts
    // as done.
    if (std::abs(s.range) < 0.01f || ! isGainType(s.type))
    {
        std::fill(weight.begin(), weight.end(), 0.0f);
        return true;
    }
    const auto withRange = designBandFilter(specOf(s, (double) s.gain + (double) s.range), sampleRate);
    const auto without = designBandFilter(specOf(s, (double) s.gain), sampleRate);
    const long cost = (long) (withRange.numSections + without.numSections) * numBins;
    if (! firstOfFrame && cost > budgetLeft)
        return false;
    budgetLeft -= cost;

    const double scale = 10.0 / (double) s.range; // power ratio in dB over the range
    for (int b = 0; b < numBins; ++b)
    {
        const double a = std::max(binGrid.power(withRange, b), 1e-24);
        const double c = std::max(binGrid.power(without, b), 1e-24);
        // With a range of -6 dB, a bin where the two filters differ by -3 dB gets 0.5. The sign of
        // the range cancels, so cuts and boosts both give 0 to 1.
        weight[(size_t) b] = (float) std::clamp(scale * std::log10(a / c), 0.0, 1.0);
    }
    // Trims to the span [from, to) that has weight; bins inside it may still lie under the floor
    // and are tested again in each frame.
    int from = 0, to = numBins;
    while (from < to && ! (weight[(size_t) from] > weightFloor))
        ++from;
    while (to > from && ! (weight[(size_t) to - 1] > weightFloor))
        --to;
    band.weightFrom = from;
    band.weightTo = to;
    return true;
}

//==============================================================================
void SpectralDynamics::process(float* const* main, int numMain, int numSamples, const float* const* sidechain,
                               int numSidechain, BandMonitor* const* monitors)
{
    // Works in place: the output is fftSize samples behind the input, 2048 at 48 kHz, because a
    // frame's oldest sample is the next one to leave the output ring.
    numMain = std::clamp(numMain, 0, 2);
    numSidechain = sidechain != nullptr ? std::clamp(numSidechain, 0, 2) : 0;
    int done = 0;
    while (done < numSamples)
    {
        // Each step ends at the buffer end, a hop boundary or the ring end, whichever is nearest,
        // so the copies never wrap and a frame runs exactly on its hop.
        const int todo = std::min({ numSamples - done, hop - hopCounter, fftSize - position });
        for (int c = 0; c < numMain; ++c)
        {
            float* x = main[c] + done;
            float* in = channels[(size_t) c].input.data() + position;
            float* out = channels[(size_t) c].output.data() + position;
            for (int i = 0; i < todo; ++i)
            {
                // Order matters: the input is saved before x is overwritten, and the slot is
                // zeroed once read so that coming frames add onto silence.
                in[i] = x[i];
                x[i] = out[i];
                out[i] = 0.0f;
            }
        }
        for (int c = 0; c < numSidechain; ++c)
            std::copy(sidechain[c] + done, sidechain[c] + done + todo, channels[(size_t) c].sidechain.data() + position);

        done += todo;
        // position moves on before the frame runs, so runFrame finds it at the oldest sample of
        // the ring.
        position = (position + todo) % fftSize;
        hopCounter += todo;
        if (hopCounter >= hop)
        {
            hopCounter = 0;
            runFrame(numMain, numSidechain, monitors);
        }
    }
}

// Stands in for the transform path when no band is at work. It applies the same squared window
// with the same delay in the time domain, so frames from both paths can overlap and still sum to
// unity gain, and it saves the FFTs.
void SpectralDynamics::overlapAddPassThrough(int numMain)
{
    const int first = fftSize - position; // samples before the ring wraps
    for (int c = 0; c < numMain; ++c)
    {
        const float* in = channels[(size_t) c].input.data();
        float* out = channels[(size_t) c].output.data();
        const float* w2 = windowSquared.data();
        for (int j = 0; j < first; ++j)
            out[position + j] += w2[j] * in[position + j];
        for (int j = first; j < fftSize; ++j)
            out[j - first] += w2[j] * in[j - first];
    }
}

// Scales real and imaginary parts alike, which keeps the phase. Only gain[from..to) is read,
// because linearGain may hold another band's values outside it. A placement of -1 from
// monoPlacement reaches the default case and changes nothing.
__attribute__((always_inline)) inline void SpectralDynamics::applyGains(const float* gain, int from, int to,
                                                                        int placement)
{
    float* xr0 = channels[0].re.data();
    float* xi0 = channels[0].im.data();
    float* xr1 = channels[1].re.data();
    float* xi1 = channels[1].im.data();
    switch (placement)
    {
        case placeStereo:
            for (int k = from; k < to; ++k)
            {
                xr0[k] *= gain[k];
                xi0[k] *= gain[k];
                xr1[k] *= gain[k];
                xi1[k] *= gain[k];
            }
            break;
        case placeLeft:
            for (int k = from; k < to; ++k)
            {
                xr0[k] *= gain[k];
                xi0[k] *= gain[k];
            }
            break;
        case placeRight:
            for (int k = from; k < to; ++k)
            {
                xr1[k] *= gain[k];
                xi1[k] *= gain[k];
            }
            break;
        case placeMid:
        case placeSide:
        {
            // The mid (or side) part scaled by the gain, the other part unchanged.
            const float sign = placement == placeMid ? 1.0f : -1.0f;
            // For mid, with 1 and 0 in the two channels and a gain of 0.5, h is -0.25 and the
            // result is 0.75 and -0.25: mid drops from 0.5 to 0.25 while side stays at 0.5.
            for (int k = from; k < to; ++k)
            {
                const float h = (gain[k] - 1.0f) * 0.5f;
                const float dr = (xr0[k] + sign * xr1[k]) * h, di = (xi0[k] + sign * xi1[k]) * h;
                xr0[k] += dr;
                xi0[k] += di;
                xr1[k] += sign * dr;
                xi1[k] += sign * di;
            }
            break;
        }
        default: break;
    }
}

__attribute__((always_inline)) inline void SpectralDynamics::detectorMagnitudes(int placement, DetectorSpectra d,
                                                                                int from, int to)
{
    // A full-scale sine on a bin centre comes out of a Hann window and an unscaled transform as
    // fftSize / 4, so this factor reads it as 1, or 0 dB.
    const float scale = 4.0f / (float) fftSize;
    float* det = detector.data();
    // Squared magnitudes first, then their roots in one pass the compiler can vectorise.
    switch (placement)
    {
        case placeLeft:
            for (int k = from; k < to; ++k)
                det[k] = d.re0[k] * d.re0[k] + d.im0[k] * d.im0[k];
            break;
        case placeRight:
            for (int k = from; k < to; ++k)
                det[k] = d.re1[k] * d.re1[k] + d.im1[k] * d.im1[k];
            break;
        case placeMid:
        case placeSide:
        {
            const float sign = placement == placeMid ? 1.0f : -1.0f;
            for (int k = from; k < to; ++k)
            {
                const float r = 0.5f * (d.re0[k] + sign * d.re1[k]), i = 0.5f * (d.im0[k] + sign * d.im1[k]);
                det[k] = r * r + i * i;
            }
            break;
        }
        default:
            // Stereo takes the louder channel per bin, so one loud side drives the gain of both.
            for (int k = from; k < to; ++k)
                det[k] = std::max(d.re0[k] * d.re0[k] + d.im0[k] * d.im0[k], d.re1[k] * d.re1[k] + d.im1[k] * d.im1[k]);
            break;
    }
    rootsTimes(det + from, to - from, scale);
    // Spread over the neighbours: a changed magnitude moves the bins beside it too.
    const int bins = numBins;
    // det changed only within [from, to), but each spread value looks one bin to both sides:
    // changes in bins 10..19 update spread 9..20. The det values beyond that are still valid from
    // earlier passes.
    for (int k = std::max(from - 1, 0); k < std::min(to + 1, bins); ++k)
    {
        float m = det[k];
        if (k > 0)
            m = std::max(m, det[k - 1]);
        if (k + 1 < bins)
            m = std::max(m, det[k + 1]);
        spread[(size_t) k] = m;
    }
}

// Runs one frame for all bands: settle activity, transform, let each band detect and apply its
// gains, then transform back. It is forced inline so that each runFrame variant compiles its own
// copy for its instruction set.
__attribute__((always_inline)) inline void SpectralDynamics::runFrameBody(int numMain, int numSidechain,
                                                                          BandMonitor* const* monitors)
{
    // At 48 kHz a hop is 512 samples, so the step is 0.356 and a fade takes three frames.
    const double activityStep = (double) hop / (0.03 * sampleRate);
    bool frameActive = false;
    bool needSidechain = false;
    std::array<bool, numBands> learning {};

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        // A band fades in or out over 30 ms only where that makes the output quieter: a cut comes in
        // at once, from its full cut (it releases to what it hears), and fades out; a boost fades in
        // from no boost and goes at once. So a band never sounds louder than it will, nor than it
        // did, while its static filter crossfades in or out with the band chain.
        const double target = isActiveSpectralBand(band.settings) ? 1.0 : 0.0;
        const bool cuts = band.settings.range < 0.0f;
        if (band.activity < target)
        {
            // Only a cut coming from fully out asks for the full-cut start; one caught during its
            // fade-out keeps its envelope. The flag stays set until the band loop has filled the
            // envelope.
            band.startsAtFullCut = band.startsAtFullCut || (cuts && band.activity <= 0.0);
            band.activity = cuts ? target : std::min(target, band.activity + activityStep);
        }
        else if (band.activity > target)
            band.activity = cuts ? std::max(target, band.activity - activityStep) : target;

        learning[(size_t) b] = monitors != nullptr && isSpectralDynamic(band.settings) && monitors[b]->isLearning();
        if (band.activity > 0.0 || learning[(size_t) b])
        {
            frameActive = true;
            needSidechain = needSidechain || band.settings.sidechain;
        }
        else if (band.wasActive)
        {
            // Runs once, in the first frame after a band stopped acting and learning, so table and
            // meter return to 0 and a later start does not see an old envelope.
            std::fill(band.envelope.begin(), band.envelope.end(), 0.0f);
            for (auto& value : table[(size_t) b])
                value.store(0.0f, std::memory_order_relaxed);
            if (monitors != nullptr)
                monitors[b]->publishGain(0.0f);
            band.wasActive = false;
        }
    }

    if (! frameActive || numMain == 0)
    {
        overlapAddPassThrough(numMain);
        return;
    }

    const int n = fftSize;
    const int bins = numBins;
    // Unrolls the ring from position so the oldest sample meets the window's start. frame is
    // shared scratch, overwritten by each call.
    const auto makeSpectrum = [this, n](const std::vector<float>& ring, std::vector<float>& re, std::vector<float>& im) {
        const int first = n - position;
        for (int j = 0; j < first; ++j)
            frame[(size_t) j] = ring[(size_t) (position + j)] * window[(size_t) j];
        for (int j = first; j < n; ++j)
            frame[(size_t) j] = ring[(size_t) (j - first)] * window[(size_t) j];
        fft->forward(frame.data(), re.data(), im.data());
    };

    for (int c = 0; c < numMain; ++c)
        makeSpectrum(channels[(size_t) c].input, channels[(size_t) c].re, channels[(size_t) c].im);
    // A band set to the sidechain falls back to the main signal when no sidechain channels arrive.
    const bool sidechainSpectra = needSidechain && numSidechain > 0;
    if (sidechainSpectra)
        for (int c = 0; c < numSidechain; ++c)
            makeSpectrum(channels[(size_t) c].sidechain, channels[(size_t) c].sidechainRe, channels[(size_t) c].sidechainIm);

    long curveBudget = curveBudgetPerFrame;
    bool curveDone = false;
    float* xr0 = channels[0].re.data();
    float* xi0 = channels[0].im.data();
    float* xr1 = channels[1].re.data();
    float* xi1 = channels[1].im.data();
    // The detector magnitudes of a source and placement, spread over neighbouring bins, carry over
    // to the next band that listens to the same: only the bins whose main spectra a band changed
    // since are computed again.
    int detectorKey = -1;
    int changedFrom = bins, changedTo = 0;

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        if (! (band.activity > 0.0 || learning[(size_t) b]))
            continue;
        const auto& s = band.settings;
        if (band.curveDirty && updateBandCurves(band, curveBudget, ! curveDone))
        {
            band.curveDirty = false;
            curveDone = true;
        }
        band.wasActive = true;

        // Detector spectrum and magnitudes by placement.
        const bool fromSidechain = s.sidechain && sidechainSpectra;
        const int detectorChannels = fromSidechain ? numSidechain : numMain;
        const float* dr0 = fromSidechain ? channels[0].sidechainRe.data() : xr0;
        const float* di0 = fromSidechain ? channels[0].sidechainIm.data() : xi0;
        const float* dr1 = fromSidechain ? channels[1].sidechainRe.data() : xr1;
        const float* di1 = fromSidechain ? channels[1].sidechainIm.data() : xi1;
        // With one channel the second one's spectra are not refreshed in this frame, so the
        // detector must not read them.
        const int placement = detectorChannels < 2 ? placeLeft : s.placement;
        const int key = (fromSidechain ? 16 : 0) + placement;
        if (key != detectorKey)
        {
            detectorMagnitudes(placement, { dr0, di0, dr1, di1 }, 0, bins);
            detectorKey = key;
            changedFrom = bins;
            changedTo = 0;
        }
        else if (! fromSidechain && changedFrom < changedTo)
        {
            detectorMagnitudes(placement, { dr0, di0, dr1, di1 }, changedFrom, changedTo);
            changedFrom = bins;
            changedTo = 0;
        }
        // The offset moves measured main levels by inputGainDb; sidechain levels are compared as
        // they are.
        const double offset = fromSidechain ? 0.0 : inputGainDb;

        if (learning[(size_t) b])
        {
            // Learning hears the spectrum before this band's own gains. The loudest bin with at
            // least half weight counts, and the 1e-12 keeps silence finite at -240 dB before the
            // offset.
            float peak = 0.0f;
            for (int k = 0; k < bins; ++k)
                if (band.weight[(size_t) k] >= 0.5f)
                    peak = std::max(peak, spread[(size_t) k]);
            const double level = 20.0 * std::log10((double) peak + 1e-12) + offset;
            if (level > -80.0)
                monitors[b]->addLearnedLevel(level, hop);
        }

        if (band.activity <= 0.0)
            continue;

        const double attack = s.autoTiming ? 5.0 : (double) s.attack;
        const double release = s.autoTiming ? 100.0 : (double) s.release;
        // One smoothing step per hop. At 48 kHz 5 ms is 240 samples, so ca is 1 - exp(-512 / 240)
        // = 0.88; 100 ms gives cr = 0.10. The floor of one sample avoids division by zero.
        const float ca = (float) (1.0 - std::exp(-hop / std::max(attack * 0.001 * sampleRate, 1.0)));
        const float cr = (float) (1.0 - std::exp(-hop / std::max(release * 0.001 * sampleRate, 1.0)));
        float* envelope = band.envelope.data();
        if (band.startsAtFullCut)
        {
            band.startsAtFullCut = false;
            // Starts 3 dB above the level where the cut reaches its range: threshold -30 and range
            // -12 fill the envelope with -15 dB. The margin covers the release step just below,
            // about 0.9 dB at 100 ms and 48 kHz, so the first frame still cuts fully. The cap
            // keeps the value within float.
            const double full = std::pow(10.0, (s.threshold + std::max(3.0, std::abs((double) s.range)) + 3.0 - offset) / 20.0);
            std::fill(envelope, envelope + bins, (float) std::min(full, 1.0e30));
        }
        const float* weight = band.weight.data();
        for (int k = 0; k < bins; ++k)
        {
            const float level = spread[(size_t) k];
            envelope[k] += (level - envelope[k]) * (level > envelope[k] ? ca : cr);
        }

        // Gains only where the band has weight: outside [from, to) they are 0, and so is the
        // smoothed gain outside [from - 2, to + 2). Below the knee the gain is 0 and above knee and
        // range it is the range, both found on the linear envelope without a logarithm.
        const int from = band.weightFrom, to = band.weightTo;
        // Zeros outside the span matter, since the smoothing reads up to two bins past either end.
        float* gains = gainDb.data();
        std::fill(gains, gains + from, 0.0f);
        std::fill(gains + to, gains + bins, 0.0f);
        // A range of a few hundred dB at most keeps the gains within what gainOfDb takes.
        const double threshold = s.threshold, range = std::clamp((double) s.range, -600.0, 600.0);
        // The offset is taken off the limits because the envelope holds levels without it. For
        // threshold -24, range -6 and offset 0, the gain is 0 below -27 dB and full above -18 dB;
        // dynamicGainDb handles the levels between.
        const double belowKnee = std::pow(10.0, (threshold - 3.0 - offset) / 20.0);
        const double atRange = std::pow(10.0, (threshold + std::max(3.0, std::abs(range)) - offset) / 20.0);
        const double fullGain = range < 0.0 ? -std::abs(range) : std::abs(range);
        // The level in dB from the single-precision logarithm of the (single-precision) envelope:
        // a few millionths of a dB off the double one, a fifth of its cost.
        constexpr double dbPerNeper = 8.685889638065036553;
        for (int k = from; k < to; ++k)
        {
            const float c = weight[k];
            const double e = (double) envelope[k] + 1e-12;
            if (! (c > weightFloor) || e < belowKnee)
                gains[k] = 0.0f;
            else if (e > atRange)
                gains[k] = (float) (c * fullGain);
            else
                gains[k] = (float) (c * dynamicGainDb(dbPerNeper * (double) std::log((float) e) + offset, threshold, range));
        }

        // Smoothing over five bins (fewer at the ends of the spectrum), times the activity; the
        // strongest gain and the linear gains.
        const int smoothFrom = std::max(from - 2, 0);
        const int smoothTo = std::max(smoothFrom, std::min(to + 2, bins));
        // The table below interpolates anywhere in smoothedDb, so values left by the previous band
        // must go.
        std::fill(smoothedDb.begin(), smoothedDb.begin() + smoothFrom, 0.0f);
        std::fill(smoothedDb.begin() + smoothTo, smoothedDb.end(), 0.0f);
        float* smoothed = smoothedDb.data();
        const double activity = band.activity;
        const auto smoothAt = [gains, bins, activity](int k)
        {
            const int lo = std::max(k - 2, 0), hi = std::min(k + 2, bins - 1);
            double sum = 0.0;
            for (int i = lo; i <= hi; ++i)
                sum += gains[i];
            return (float) (sum / (double) (hi - lo + 1) * activity);
        };
        // Bins 2 to bins - 3 have two neighbours on both sides, so their loop needs no bounds
        // checks and can divide by 5; smoothAt takes the ends, where bin 0 averages only three
        // bins.
        const int innerFrom = std::min(std::max(smoothFrom, 2), smoothTo);
        const int innerTo = std::max(innerFrom, std::min(smoothTo, bins - 2));
        for (int k = smoothFrom; k < innerFrom; ++k)
            smoothed[k] = smoothAt(k);
        for (int k = innerFrom; k < innerTo; ++k)
        {
            const double sum = (((double) gains[k - 2] + gains[k - 1]) + gains[k]) + gains[k + 1] + gains[k + 2];
            smoothed[k] = (float) (sum / 5.0 * activity);
        }
        for (int k = innerTo; k < smoothTo; ++k)
            smoothed[k] = smoothAt(k);
        const float strongest = s.range < 0.0f ? lowest(smoothed + smoothFrom, smoothTo - smoothFrom)
                                               : highest(smoothed + smoothFrom, smoothTo - smoothFrom);
        float* linear = linearGain.data();
        for (int k = smoothFrom; k < smoothTo; ++k)
            linear[k] = gainOfDb(smoothed[k]); // exactly 1 at 0 dB
        applyGains(linear, smoothFrom, smoothTo, numMain < 2 ? monoPlacement(s.placement) : s.placement);

        if (smoothFrom < smoothTo)
        {
            changedFrom = std::min(changedFrom, smoothFrom);
            changedTo = std::max(changedTo, smoothTo);
        }

        if (monitors != nullptr)
            monitors[b]->publishGain(strongest);
        auto& row = table[(size_t) b];
        for (int i = 0; i < gridSize; ++i)
        {
            const int k = gridBin[(size_t) i];
            const float v = smoothedDb[(size_t) k] + gridFraction[(size_t) i] * (smoothedDb[(size_t) (k + 1)] - smoothedDb[(size_t) k]);
            row[(size_t) i].store(v, std::memory_order_relaxed);
        }
    }

    // Back to time, windowed overlap-add.
    const int first = n - position;
    // The second window tapers frame edges that the gains may have disturbed, and four overlapping
    // frames complete each output sample. Adding starts at position, the next slot that process
    // reads out.
    for (int c = 0; c < numMain; ++c)
    {
        auto& channel = channels[(size_t) c];
        fft->inverse(channel.re.data(), channel.im.data(), frame.data());
        const float* y = frame.data();
        float* out = channel.output.data();
        for (int j = 0; j < first; ++j)
            out[position + j] += y[j] * window[(size_t) j] * overlapNormalisation;
        for (int j = first; j < n; ++j)
            out[j - first] += y[j] * window[(size_t) j] * overlapNormalisation;
    }
}

// The frame at the kernels' level: the same code compiled for each (the per-bin loops of the
// envelopes, gains, smoothing and placements are what the wider vectors speed up).
void SpectralDynamics::runFrame(int numMain, int numSidechain, BandMonitor* const* monitors)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // activeLevel is capped at what the processor supports, so a wider variant runs only where its
    // instructions exist.
    switch (simd::activeLevel())
    {
        case simd::Level::avx512: runFrameAvx512(numMain, numSidechain, monitors); return;
        case simd::Level::avx2: runFrameAvx2(numMain, numSidechain, monitors); return;
        default: break;
    }
#endif
    runFrameBody(numMain, numSidechain, monitors);
}

// runFrameBody and its always-inline helpers take on this function's target, so one source yields
// code for each level.
DORVEN_TARGET("avx2,fma")
void SpectralDynamics::runFrameAvx2(int numMain, int numSidechain, BandMonitor* const* monitors)
{
    runFrameBody(numMain, numSidechain, monitors);
}

DORVEN_TARGET("avx512f,avx512dq,avx512vl,avx2,fma")
void SpectralDynamics::runFrameAvx512(int numMain, int numSidechain, BandMonitor* const* monitors)
{
    runFrameBody(numMain, numSidechain, monitors);
}
} // namespace dorven
