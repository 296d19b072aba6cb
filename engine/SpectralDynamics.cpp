#include "engine/SpectralDynamics.h"

#include "engine/BandMonitor.h"
#include "engine/EnvelopeFollower.h"
#include "engine/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorven
{
namespace
{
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

bool curveFieldsDiffer(const BandSettings& a, const BandSettings& b)
{
    return a.type != b.type || a.freq != b.freq || a.gain != b.gain || a.q != b.q || a.slope != b.slope
           || a.analog != b.analog || a.range != b.range;
}

constexpr float overlapNormalisation = 2.0f / 3.0f; // four Hann-squared frames at 75 % overlap sum to 1.5
} // namespace

SpectralDynamics::SpectralDynamics()
{
    prepare(48000.0, 2);
}

SpectralDynamics::~SpectralDynamics() = default;

int SpectralDynamics::fftSizeFor(double rate)
{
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
        const double f = std::min(std::max(1.0, (double) b * sampleRate / fftSize), 0.999 * sampleRate / 2.0);
        binGrid.setAngularFrequency(b, 2.0 * std::numbers::pi * f / sampleRate);
    }
    for (int i = 0; i < gridSize; ++i)
    {
        const double x = std::clamp(gridFrequency(i) * fftSize / sampleRate, 0.0, (double) (numBins - 1));
        const int k = std::min((int) std::floor(x), numBins - 2);
        gridBin[(size_t) i] = k;
        gridFraction[(size_t) i] = (float) (x - k);
    }

    clear();
}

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
    return table[(size_t) band][(size_t) gridPoint].load(std::memory_order_relaxed);
}

void SpectralDynamics::copyTableRow(int band, float* destination) const
{
    for (int i = 0; i < gridSize; ++i)
        destination[i] = getTableGain(band, i);
}

bool SpectralDynamics::updateBandCurves(Band& band, long& budgetLeft, bool firstOfFrame)
{
    const auto& s = band.settings;
    auto& weight = band.weight;
    band.weightFrom = band.weightTo = 0;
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
        weight[(size_t) b] = (float) std::clamp(scale * std::log10(a / c), 0.0, 1.0);
    }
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
    numMain = std::clamp(numMain, 0, 2);
    numSidechain = sidechain != nullptr ? std::clamp(numSidechain, 0, 2) : 0;
    int done = 0;
    while (done < numSamples)
    {
        const int todo = std::min({ numSamples - done, hop - hopCounter, fftSize - position });
        for (int c = 0; c < numMain; ++c)
        {
            float* x = main[c] + done;
            float* in = channels[(size_t) c].input.data() + position;
            float* out = channels[(size_t) c].output.data() + position;
            for (int i = 0; i < todo; ++i)
            {
                in[i] = x[i];
                x[i] = out[i];
                out[i] = 0.0f;
            }
        }
        for (int c = 0; c < numSidechain; ++c)
            std::copy(sidechain[c] + done, sidechain[c] + done + todo, channels[(size_t) c].sidechain.data() + position);

        done += todo;
        position = (position + todo) % fftSize;
        hopCounter += todo;
        if (hopCounter >= hop)
        {
            hopCounter = 0;
            runFrame(numMain, numSidechain, monitors);
        }
    }
}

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

void SpectralDynamics::runFrame(int numMain, int numSidechain, BandMonitor* const* monitors)
{
    const double activityStep = (double) hop / (0.03 * sampleRate);
    bool frameActive = false;
    bool needSidechain = false;
    std::array<bool, numBands> learning {};

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        const double target = isActiveSpectralBand(band.settings) ? 1.0 : 0.0;
        if (band.activity < target)
            band.activity = std::min(target, band.activity + activityStep);
        else if (band.activity > target)
            band.activity = std::max(target, band.activity - activityStep);

        learning[(size_t) b] = monitors != nullptr && isSpectralDynamic(band.settings) && monitors[b]->isLearning();
        if (band.activity > 0.0 || learning[(size_t) b])
        {
            frameActive = true;
            needSidechain = needSidechain || band.settings.sidechain;
        }
        else if (band.wasActive)
        {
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
    const bool sidechainSpectra = needSidechain && numSidechain > 0;
    if (sidechainSpectra)
        for (int c = 0; c < numSidechain; ++c)
            makeSpectrum(channels[(size_t) c].sidechain, channels[(size_t) c].sidechainRe, channels[(size_t) c].sidechainIm);

    const float magnitudeScale = 4.0f / (float) n;
    long curveBudget = curveBudgetPerFrame;
    bool curveDone = false;
    float* xr0 = channels[0].re.data();
    float* xi0 = channels[0].im.data();
    float* xr1 = channels[1].re.data();
    float* xi1 = channels[1].im.data();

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
        const int placement = detectorChannels < 2 ? placeLeft : s.placement;
        float* det = detector.data();
        switch (placement)
        {
            case placeLeft:
                for (int k = 0; k < bins; ++k)
                    det[k] = std::sqrt(dr0[k] * dr0[k] + di0[k] * di0[k]) * magnitudeScale;
                break;
            case placeRight:
                for (int k = 0; k < bins; ++k)
                    det[k] = std::sqrt(dr1[k] * dr1[k] + di1[k] * di1[k]) * magnitudeScale;
                break;
            case placeMid:
            case placeSide:
            {
                const float sign = placement == placeMid ? 1.0f : -1.0f;
                for (int k = 0; k < bins; ++k)
                {
                    const float r = 0.5f * (dr0[k] + sign * dr1[k]), i = 0.5f * (di0[k] + sign * di1[k]);
                    det[k] = std::sqrt(r * r + i * i) * magnitudeScale;
                }
                break;
            }
            default:
                for (int k = 0; k < bins; ++k)
                    det[k] = std::sqrt(std::max(dr0[k] * dr0[k] + di0[k] * di0[k], dr1[k] * dr1[k] + di1[k] * di1[k]))
                             * magnitudeScale;
                break;
        }
        for (int k = 0; k < bins; ++k)
        {
            float m = detector[(size_t) k];
            if (k > 0)
                m = std::max(m, detector[(size_t) (k - 1)]);
            if (k + 1 < bins)
                m = std::max(m, detector[(size_t) (k + 1)]);
            spread[(size_t) k] = m;
        }
        const double offset = fromSidechain ? 0.0 : inputGainDb;

        if (learning[(size_t) b])
        {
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
        const float ca = (float) (1.0 - std::exp(-hop / std::max(attack * 0.001 * sampleRate, 1.0)));
        const float cr = (float) (1.0 - std::exp(-hop / std::max(release * 0.001 * sampleRate, 1.0)));
        float* envelope = band.envelope.data();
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
        float* gains = gainDb.data();
        std::fill(gains, gains + from, 0.0f);
        std::fill(gains + to, gains + bins, 0.0f);
        const double threshold = s.threshold, range = s.range;
        const double belowKnee = std::pow(10.0, (threshold - 3.0 - offset) / 20.0);
        const double atRange = std::pow(10.0, (threshold + std::max(3.0, std::abs(range)) - offset) / 20.0);
        const double fullGain = range < 0.0 ? -std::abs(range) : std::abs(range);
        for (int k = from; k < to; ++k)
        {
            const float c = weight[k];
            const double e = (double) envelope[k] + 1e-12;
            if (! (c > weightFloor) || e < belowKnee)
                gains[k] = 0.0f;
            else if (e > atRange)
                gains[k] = (float) (c * fullGain);
            else
                gains[k] = (float) (c * dynamicGainDb(20.0 * std::log10(e) + offset, threshold, range));
        }

        // Smoothing over five bins, times the activity; strongest gain and linear gains.
        const bool cutting = s.range < 0.0f;
        float strongest = 0.0f;
        const int smoothFrom = std::max(from - 2, 0);
        const int smoothTo = std::max(smoothFrom, std::min(to + 2, bins));
        std::fill(smoothedDb.begin(), smoothedDb.begin() + smoothFrom, 0.0f);
        std::fill(smoothedDb.begin() + smoothTo, smoothedDb.end(), 0.0f);
        double sum = 0.0;
        for (int k = std::max(smoothFrom - 2, 0); k <= std::min(smoothFrom + 2, bins - 1); ++k)
            sum += gainDb[(size_t) k];
        for (int k = smoothFrom; k < smoothTo; ++k)
        {
            const int lo = std::max(k - 2, 0);
            const int hi = std::min(k + 2, bins - 1);
            const float smoothed = (float) (sum / (double) (hi - lo + 1) * band.activity);
            smoothedDb[(size_t) k] = smoothed;
            strongest = cutting ? std::min(strongest, smoothed) : std::max(strongest, smoothed);
            if (k + 3 < bins)
                sum += gainDb[(size_t) (k + 3)];
            if (k - 2 >= 0)
                sum -= gainDb[(size_t) (k - 2)];
        }
        float* linear = spread.data(); // the spread magnitudes are no longer needed
        for (int k = smoothFrom; k < smoothTo; ++k)
            linear[k] = smoothedDb[(size_t) k] == 0.0f ? 1.0f : std::pow(10.0f, smoothedDb[(size_t) k] / 20.0f);

        // Apply to the main spectra by placement (the gain is 1 outside the smoothed range).
        const int p = s.placement;
        for (int k = smoothFrom; k < smoothTo; ++k)
        {
            const float g = linear[k];
            if (g == 1.0f)
                continue;
            if (numMain < 2)
            {
                if (p == placeStereo || p == placeLeft || p == placeMid)
                {
                    xr0[k] *= g;
                    xi0[k] *= g;
                }
                continue;
            }
            switch (p)
            {
                case placeStereo:
                    xr0[k] *= g;
                    xi0[k] *= g;
                    xr1[k] *= g;
                    xi1[k] *= g;
                    break;
                case placeLeft:
                    xr0[k] *= g;
                    xi0[k] *= g;
                    break;
                case placeRight:
                    xr1[k] *= g;
                    xi1[k] *= g;
                    break;
                case placeMid:
                {
                    // the mid part scaled by g, the side part unchanged
                    const float h = (g - 1.0f) * 0.5f;
                    const float dr = (xr0[k] + xr1[k]) * h, di = (xi0[k] + xi1[k]) * h;
                    xr0[k] += dr;
                    xi0[k] += di;
                    xr1[k] += dr;
                    xi1[k] += di;
                    break;
                }
                case placeSide:
                {
                    const float h = (g - 1.0f) * 0.5f;
                    const float dr = (xr0[k] - xr1[k]) * h, di = (xi0[k] - xi1[k]) * h;
                    xr0[k] += dr;
                    xi0[k] += di;
                    xr1[k] -= dr;
                    xi1[k] -= di;
                    break;
                }
                default: break;
            }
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
} // namespace dorven
