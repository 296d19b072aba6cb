/*
 * Filters audio with long kernels by partitioned convolution in the frequency domain, while a
 * background thread designs replacements. Band settings go in through postRequest; the builder
 * turns them into an impulse per path, cuts it into transformed partitions and leaves the result
 * in a single pending slot. At a block boundary convolve takes it up and crossfades from the
 * kernel in use. Displaced kernels travel back through a ring to the builder, which deletes them.
 * Every kernel carries the configuration number it was made for, so one built for an earlier mode
 * or resolution is turned away.
 */
#include "engine/PhaseStage.h"

#include "engine/ConvolutionKernels.h"

#include "engine/DoubleFft.h"
#include "engine/FilterDesign.h"
#include "engine/ResponseGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace dorven
{
namespace
{
// Rounds up to a power of two: 3764 gives 4096, and 1 or less gives 1. The cap at 2^24 keeps the
// shift from overflowing.
int nextPowerOfTwo(double value)
{
    int n = 1;
    while ((double) n < value && n < (1 << 24))
        n <<= 1;
    return n;
}

// The exponent of an exact power of two, for example 2048 gives 11; any other size would be
// rounded up.
int log2Of(int powerOfTwo)
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

// Doubles the size with the sample rate to hold the time span: 2048 up to 48 kHz, 4096 at 96 kHz,
// at most 16384. The half-sample slack keeps a tiny rounding error in the ratio from doubling the
// size once more.
int spectralFftSize(double sampleRate)
{
    const double r = std::max(1.0, sampleRate / 48000.0);
    int n = 2048;
    while ((double) n < r * 2048.0 - 0.5 && n < 16384)
        n *= 2;
    return n;
}

// Bands that go into the kernel: used, enabled and not moved by their own dynamics.
bool entersKernel(const BandSettings& band)
{
    if (! band.used || ! band.enabled)
        return false;
    // The dynamic flag counts only for gain types, and a dynamic band that is also spectral still
    // enters the kernel.
    const bool iirDynamic = band.dynamic && isGainType(band.type) && ! band.spectral;
    return ! iirDynamic;
}

// Brings a phase difference to the nearest equivalent within -pi..pi: 1.5 pi becomes -0.5 pi.
double wrapPhase(double x)
{
    x = std::remainder(x, 2.0 * std::numbers::pi);
    return x;
}

// Adds the band's unwrapped phase over the points to sum, unwrapping outward from the anchor.
void addUnwrappedPhase(const std::vector<std::complex<double>>& h, int anchor, std::vector<double>& sum)
{
    // The phase is later halved, and a leftover 2 pi jump would then become a sign flip, so it has
    // to be continuous. This relies on neighbouring points differing by less than pi. The response
    // must hold at least one point.
    const int n = (int) h.size();
    anchor = std::clamp(anchor, 0, n - 1);
    double phase = std::arg(h[(size_t) anchor]);
    sum[(size_t) anchor] += phase;
    double previous = phase;
    double previousArg = phase;
    for (int k = anchor + 1; k < n; ++k)
    {
        const double a = std::arg(h[(size_t) k]);
        previous += wrapPhase(a - previousArg);
        previousArg = a;
        sum[(size_t) k] += previous;
    }
    // The downward walk starts again from the anchor's own phase, which has already been added to
    // the sum once.
    previous = phase;
    previousArg = phase;
    for (int k = anchor - 1; k >= 0; --k)
    {
        const double a = std::arg(h[(size_t) k]);
        previous += wrapPhase(a - previousArg);
        previousArg = a;
        sum[(size_t) k] += previous;
    }
}

// Expects length / 2 + 1 bins and a transform whose order matches length.
std::vector<float> impulseFrom(DoubleFft& fft, const std::vector<std::complex<double>>& bins, int length)
{
    std::vector<double> samples((size_t) length);
    fft.inverseReal(bins.data(), samples.data());
    // A raised cosine fades a tenth of the length at each end, 204 samples of 2048, so that the
    // cut ends of the impulse do not click or ripple. The first and last samples become 0.
    const int taper = length / 10;
    for (int i = 0; i < taper; ++i)
    {
        const double t = 0.5 - 0.5 * std::cos(std::numbers::pi * (double) i / (double) taper);
        samples[(size_t) i] *= t;
        samples[(size_t) (length - 1 - i)] *= t;
    }
    return std::vector<float>(samples.begin(), samples.end());
}
} // namespace

int latencyForMode(int mode, int lpResolution, bool anySpectral, double sampleRate)
{
    // Written as a negation so that a rate that is not a number also falls back to 48 kHz.
    if (! (sampleRate > 0.0))
        sampleRate = 48000.0;
    mode = std::clamp(mode, 0, 2);
    const int spectral = anySpectral ? spectralFftSize(sampleRate) : 0;
    if (mode == 0)
        return spectral;
    const int length = PhaseStage::kernelLength(mode, lpResolution, sampleRate);
    // Half the kernel is its built-in centre delay, and the last term is the block that process
    // gathers before it can answer. At 48 kHz, mode 2 with resolution 1 gives 16384 / 2 + 1024 =
    // 9216 samples, and mode 1 gives 1024 + 256 = 1280.
    return spectral + length / 2 + (mode == 2 ? 1024 : 256);
}

//==============================================================================
class PhaseStage::Builder : public juce::Thread
{
public:
    explicit Builder(PhaseStage& stageToServe) : juce::Thread("DORVEN kernels"), stage(stageToServe) {}
    ~Builder() override = default;
    void run() override { stage.builderLoop(*this); }

private:
    PhaseStage& stage;
};

// The thread object exists from here on, but prepare is what starts it.
PhaseStage::PhaseStage() : builder(std::make_unique<Builder>(*this)) {}

PhaseStage::~PhaseStage()
{
    stopBuilder();
    builder.reset();
}

// Lengths are given for 48 kHz and grow with the rate, so the frequency resolution does not
// coarsen; lower rates keep the 48 kHz length. Mode 1 at 96 kHz gives 4096. Mode 0 has no kernel
// and returns 0.
int PhaseStage::kernelLength(int mode, int resolution, double sampleRate)
{
    const double r = std::max(1.0, sampleRate > 0.0 ? sampleRate / 48000.0 : 1.0);
    if (mode == 1)
        return nextPowerOfTwo(std::ceil(2048.0 * r));
    if (mode == 2)
    {
        static constexpr double lengths[] = { 8192.0, 16384.0, 32768.0 };
        return nextPowerOfTwo(std::ceil(lengths[std::clamp(resolution, 0, 2)] * r));
    }
    return 0;
}

// Rounds up to whole blocks: 16384 samples in blocks of 1024 make 16 partitions, 2048 in blocks of
// 256 make 8. Even an empty kernel counts as one.
int PhaseStage::partitionsFor(int mode, int resolution, double sampleRate)
{
    const int length = kernelLength(mode, resolution, sampleRate);
    const int block = mode == 2 ? 1024 : 256;
    return std::max(1, (length + block - 1) / block);
}

//==============================================================================
PhaseStage::Design PhaseStage::designKernel(int mode, int resolution, double sampleRate, const BandSettings* bands,
                                            int numChannels)
{
    Design design;
    design.mode = mode;
    design.resolution = std::clamp(resolution, 0, 2);
    const int length = kernelLength(mode, design.resolution, sampleRate);
    design.length = length;
    if (length <= 0)
        return design;

    // The bins run from 0 Hz to half the sample rate, both included; the negative frequencies of a
    // real signal mirror them.
    const int points = length / 2 + 1;
    const bool mono = numChannels < 2;

    ResponseGrid grid;
    grid.resize(points);
    for (int k = 0; k < points; ++k)
        grid.setAngularFrequency(k, 2.0 * std::numbers::pi * (double) k / (double) length);

    // One entry per placement. They start at gain 1 and phase 0, so a placement without bands has
    // no effect on the products and sums below.
    std::array<std::vector<std::complex<double>>, 5> response;
    std::array<std::vector<double>, 5> phase;
    std::array<bool, 5> present {};
    for (int p = 0; p < 5; ++p)
    {
        response[(size_t) p].assign((size_t) points, { 1.0, 0.0 });
        phase[(size_t) p].assign((size_t) points, 0.0);
    }

    std::vector<std::complex<double>> bandResponse((size_t) points);
    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = bands[b];
        if (! entersKernel(band))
            continue;
        const int placement = std::clamp(band.placement, 0, 4);
        present[(size_t) placement] = true;
        const auto cascade = designBandFilter(filterSpecOf(band), sampleRate);
        auto& target = response[(size_t) placement];
        for (int k = 0; k < points; ++k)
        {
            // Bands in series multiply their responses; the single response is kept as well,
            // because the phase has to be unwrapped band by band.
            bandResponse[(size_t) k] = grid.response(cascade, k);
            target[(size_t) k] *= bandResponse[(size_t) k];
        }
        if (mode == 1)
        {
            // Unwrapping starts where the band passes signal and its phase is well defined. A low
            // cut has almost no output at 0 Hz, so it starts from the top; a band pass starts at
            // its centre, for example 1000 Hz at 48 kHz with length 2048 is bin 43.
            int anchor = 0;
            if (band.type == lowCut)
                anchor = points - 1;
            else if (band.type == bandPass)
                anchor = (int) std::lround((double) length * clampFrequency(band.freq, sampleRate) / sampleRate);
            addUnwrappedPhase(bandResponse, anchor, phase[(size_t) placement]);
        }
    }

    DoubleFft fft(log2Of(length));
    std::array<std::vector<std::complex<double>>, 4> paths;

    if (mode == 2)
    {
        // Without mid or side bands m and s are both 1, so the cross terms come to zero and need
        // no convolution.
        design.crossPaths = ! mono && (present[placeMid] || present[placeSide]);
        for (auto& path : paths)
            path.assign((size_t) points, { 0.0, 0.0 });
        for (int k = 0; k < points; ++k)
        {
            const double delaySign = (k & 1) ? -1.0 : 1.0; // e^(-j pi k), a delay of L/2
            // Only magnitudes are used, which leaves the common delay as the sole phase: the
            // kernel is symmetric around its middle.
            const double stereo = std::abs(response[placeStereo][(size_t) k]);
            const double a = stereo * std::abs(response[placeLeft][(size_t) k]);
            const double bm = stereo * std::abs(response[placeRight][(size_t) k]);
            const double m = std::abs(response[placeMid][(size_t) k]);
            const double s = std::abs(response[placeSide][(size_t) k]);
            if (mono)
            {
                // A single channel is all mid: "Right" and "Side" bands do not act on it.
                paths[0][(size_t) k] = a * m * delaySign;
                continue;
            }
            // Encoding to mid/side, scaling by m and s and decoding again, written as a matrix.
            // Path index is 2 * output + input, so 1 feeds right into left. With a = bm = 1, m = 2
            // and s = 1 the direct paths are 1.5 and the cross paths 0.5: equal channels gain 2,
            // opposite ones 1.
            paths[0][(size_t) k] = a * (m + s) * 0.5 * delaySign;
            paths[1][(size_t) k] = a * (m - s) * 0.5 * delaySign;
            paths[2][(size_t) k] = bm * (m - s) * 0.5 * delaySign;
            paths[3][(size_t) k] = bm * (m + s) * 0.5 * delaySign;
        }
    }
    else
    {
        // In this branch each channel gets a response of magnitude 1, which alters phase but not
        // level, and no cross paths.
        design.crossPaths = false;
        paths[0].assign((size_t) points, { 0.0, 0.0 });
        paths[3].assign((size_t) points, { 0.0, 0.0 });
        for (int k = 0; k < points; ++k)
        {
            // The correction fades in on a logarithmic scale from nothing at 40 Hz to full
            // strength at 120 Hz, with a smooth curve: about 69 Hz gives w = 0.5 and g = 0.5. The
            // floor of 1 Hz keeps the logarithm finite at bin 0.
            const double f = sampleRate * (double) k / (double) length;
            const double v = std::log2(std::max(1.0, f) / 40.0) / std::log2(3.0);
            const double w = std::clamp(v, 0.0, 1.0);
            const double g = (3.0 - 2.0 * w) * w * w;
            const double common = phase[placeStereo][(size_t) k] + phase[placeMid][(size_t) k];
            const double left = common + phase[placeLeft][(size_t) k];
            const double right = common + phase[placeRight][(size_t) k];
            // A phase of pi per bin delays by half the kernel length, which leaves room for the
            // part of the correction that reaches back in time.
            const double delay = std::numbers::pi * (double) k;
            // At full strength this takes away half of the summed band phase.
            paths[0][(size_t) k] = std::polar(1.0, -0.5 * g * left - delay);
            paths[3][(size_t) k] = std::polar(1.0, -0.5 * g * right - delay);
        }
    }

    for (int p = 0; p < 4; ++p)
    {
        // Unwanted impulses stay empty, and the later steps read an empty impulse as a path to
        // skip.
        const bool wanted = p == 0 || (p == 3 && ! mono) || (design.crossPaths && (p == 1 || p == 2));
        if (wanted && ! paths[(size_t) p].empty())
            design.impulses[(size_t) p] = impulseFrom(fft, paths[(size_t) p], length);
    }
    return design;
}

// Turns each impulse into spectra of block-sized pieces, so that the audio side needs only
// multiplications per partition. It allocates, so it belongs on the builder thread or in
// preparation.
std::unique_ptr<PhaseStage::Kernel> PhaseStage::partitionKernel(const Design& design)
{
    auto kernel = std::make_unique<Kernel>();
    kernel->blockSize = design.mode == 2 ? 1024 : 256;
    kernel->crossPaths = design.crossPaths;
    const int block = kernel->blockSize;
    const int bins = block + 1;
    kernel->partitions = std::max(1, (design.length + block - 1) / block);
    if (design.length <= 0)
    {
        kernel->partitions = 0;
        return kernel;
    }

    // Each piece fills the first half of a transform of twice its size; the zeros in the second
    // half keep the wrap-around out of the samples that inverseInto keeps.
    DoubleFft fft(log2Of(2 * block));
    std::vector<double> buffer((size_t) (2 * block));
    std::vector<std::complex<double>> spectrum((size_t) bins);
    // Without cross paths and with the same response on both sides (no left or right bands), the
    // right path is the left one: stored once, read once for both channels.
    kernel->rightIsLeft = ! design.crossPaths && ! design.impulses[0].empty() && design.impulses[3] == design.impulses[0];
    for (int p = 0; p < 4; ++p)
    {
        const auto& impulse = design.impulses[(size_t) p];
        if (impulse.empty() || (p == 3 && kernel->rightIsLeft))
            continue;
        auto& path = kernel->paths[(size_t) p];
        path.assign((size_t) (kernel->partitions * 2 * bins), 0.0f);
        for (int j = 0; j < kernel->partitions; ++j)
        {
            std::fill(buffer.begin(), buffer.end(), 0.0);
            for (int i = 0; i < block; ++i)
            {
                const size_t source = (size_t) (j * block + i);
                // A last piece shorter than a block keeps the zeros it was cleared to.
                if (source >= impulse.size())
                    break;
                buffer[(size_t) i] = impulse[source];
            }
            fft.forwardReal(buffer.data(), spectrum.data());
            // Each partition stores all real parts, then all imaginary parts, the same layout as a
            // delay line slot.
            float* re = path.data() + (size_t) (j * 2 * bins);
            float* im = re + bins;
            for (int b = 0; b < bins; ++b)
            {
                re[b] = (float) spectrum[(size_t) b].real();
                im[b] = (float) spectrum[(size_t) b].imag();
            }
        }
    }
    return kernel;
}

//==============================================================================
int PhaseStage::slotsFor(int forMode, int forResolution) const
{
    // The delay line turns over as many slots as the configuration's kernels have partitions, so
    // the slots in use stay in cache and a reconfiguration clears only those.
    return std::clamp(forMode == 0 ? 1 : partitionsFor(forMode, forResolution, sampleRate), 1, delaySlots);
}

void PhaseStage::prepare(double rate, int numChannels)
{
    // Comes first because the builder reads the sample rate and channel count without a lock, and
    // because kernels made for the old rate must go.
    stopBuilder();
    sampleRate = rate > 0.0 ? rate : 48000.0;
    numChannelsPrepared = std::clamp(numChannels, 1, 2);
    // Sized for the longest kernel of either phase mode, so that a later change of mode or
    // resolution needs no allocation.
    delaySlots = std::max({ (int) minDelaySlots, partitionsFor(1, 0, sampleRate), partitionsFor(2, 2, sampleRate) });

    for (auto& channel : channels)
    {
        channel.input.assign(maxBlockSize, 0.0f);
        channel.previousInput.assign(maxBlockSize, 0.0f);
        channel.output.assign(maxBlockSize, 0.0f);
        channel.delayLine.assign((size_t) delaySlots * 2 * (maxBlockSize + 1), 0.0f);
    }
    work.assign(2 * maxBlockSize, 0.0f);
    accRe.assign(maxBlockSize + 1, 0.0f);
    accIm.assign(maxBlockSize + 1, 0.0f);
    accOldRe.assign(maxBlockSize + 1, 0.0f);
    for (auto& pointers : slotPointers)
        pointers.assign((size_t) delaySlots, nullptr);
    accOldIm.assign(maxBlockSize + 1, 0.0f);

    // Returns early when nothing but the rate has changed, which is why the slot count and the
    // state are set again below.
    configure(mode, resolution);
    activeSlots = slotsFor(mode, resolution);
    clearState();

    // Requests posted before this point are answered by the kernel the engine designs in prepare.
    servedBeforeStart = requestCounter.load();
    if (! builder->isThreadRunning())
        builder->startThread(juce::Thread::Priority::low);
}

// Switches mode or resolution without allocating. An unchanged configuration keeps its kernels and
// its running audio, except on the very first call, which has to set the block size and the
// transform.
void PhaseStage::configure(int newMode, int newResolution)
{
    newMode = std::clamp(newMode, 0, 2);
    newResolution = std::clamp(newResolution, 0, 2);
    if (newMode == mode && newResolution == resolution && configurationCounter.load() > 0)
        return;

    mode = newMode;
    modeForBuilder.store(newMode, std::memory_order_relaxed);
    resolution = newResolution;
    blockSize = mode == 2 ? 1024 : 256;
    fftOrder = log2Of(2 * blockSize);
    fft = blockSize == 1024 ? &fftLarge : &fftSmall;
    activeSlots = slotsFor(mode, resolution);
    // From here on a kernel still being built for the old configuration carries an outdated id and
    // will not be installed.
    configurationCounter.fetch_add(1);

    // If the ring is full the pointer is kept, so the kernel is not lost; its old id makes isReady
    // report false.
    if (retireKernel(current))
        current = nullptr;
    if (retireKernel(previous))
        previous = nullptr;
    clearState();
}

void PhaseStage::clearState()
{
    blockPosition = 0;
    delayPosition = 0;
    // The delay line is not cleared: slots written before this point count as silence (the
    // convolution reads only slots filled since, see slotsFilled).
    slotsFilled = 0;
    // The previous input is the first half of the next transform, so stale samples there would
    // leak into the first block.
    for (auto& channel : channels)
    {
        std::fill(channel.input.begin(), channel.input.end(), 0.0f);
        std::fill(channel.previousInput.begin(), channel.previousInput.end(), 0.0f);
        std::fill(channel.output.begin(), channel.output.end(), 0.0f);
    }
}

// Designs and installs a kernel on the calling thread, so playback can start with the right
// response instead of waiting for the builder. It allocates and must not overlap process.
void PhaseStage::installKernelNow(const BandSettings* bands)
{
    if (mode == 0)
        return;
    auto kernel = partitionKernel(designKernel(mode, resolution, sampleRate, bands, numChannelsPrepared));
    kernel->id = configurationCounter.load();
    kernel->request = requestCounter.load();
    if (current != nullptr && ! retireKernel(current))
        delete current; // no audio is running here
    current = kernel.release();
}

// Announces a mode before it is configured. A phase mode wakes the builder from its long rest;
// mode 0 needs no wake-up.
void PhaseStage::expectMode(int newMode)
{
    expectedMode.store(std::clamp(newMode, 0, 2), std::memory_order_relaxed);
    if (newMode != 0 && builder != nullptr)
        builder->notify();
}

// Does not block: false means the builder holds the lock and the caller has to post again. In mode
// 0 there is nothing to build, so it reports success.
bool PhaseStage::postRequest(const BandSettings* bands)
{
    if (mode == 0)
        return true;
    if (! requestLock.tryEnter())
        return false;
    std::copy(bands, bands + numBands, requestBands.begin());
    requestMode = mode;
    requestResolution = resolution;
    requestId.exchange(configurationCounter.load());
    // Raised while the lock is held, so a builder that reads this count under the lock also gets
    // the bands that belong to it.
    requestCounter.fetch_add(1);
    requestLock.exit();
    return true;
}

// A kernel left over from an earlier configuration does not count as ready.
bool PhaseStage::isReady() const
{
    return mode == 0 || (current != nullptr && current->id == configurationCounter.load());
}

//==============================================================================
bool PhaseStage::retireKernel(Kernel* kernel)
{
    if (kernel == nullptr)
        return true;
    const unsigned write = retireWrite.load(std::memory_order_relaxed);
    const unsigned read = retireRead.load(std::memory_order_acquire);
    // The counters run on without being reset, and their unsigned difference is the fill level
    // even when write has wrapped and read has not.
    if (write - read >= (unsigned) retireCapacity)
        return false;
    retired[write % retireCapacity] = kernel;
    // The pointer is stored before this release, so a reader that sees the new count also sees the
    // pointer.
    retireWrite.store(write + 1, std::memory_order_release);
    return true;
}

void PhaseStage::freeRetiredKernels()
{
    unsigned read = retireRead.load(std::memory_order_relaxed);
    const unsigned write = retireWrite.load(std::memory_order_acquire);
    while (read != write)
    {
        delete retired[read % retireCapacity];
        retired[read % retireCapacity] = nullptr;
        ++read;
        // Published after each deletion, so the writer gets room as soon as one entry is free.
        retireRead.store(read, std::memory_order_release);
    }
}

// The thread has to stop first, because it may be publishing a kernel or emptying the ring. Since
// current and previous are deleted too, process must not be running.
void PhaseStage::stopBuilder()
{
    if (builder != nullptr)
        builder->stopThread(2000);
    freeRetiredKernels();
    delete pending.exchange(nullptr);
    delete current;
    current = nullptr;
    delete previous;
    previous = nullptr;
}

void PhaseStage::publish(Kernel* kernel)
{
    // The builder is the only writer of pending kernels and serves requests in order, so whatever
    // the exchange hands back is older than the new kernel.
    delete pending.exchange(kernel);
    kernelsPublished.fetch_add(1);
}

void PhaseStage::builderLoop(juce::Thread& thread)
{
    int lastServed = servedBeforeStart;
    while (! thread.threadShouldExit())
    {
        freeRetiredKernels();
        if (requestCounter.load() == lastServed)
        {
            // The audio thread posts requests without waking anyone, so the builder polls every
            // 10 ms while a phase mode may ask for kernels. Zero Latency asks for none: the builder
            // rests until the parameters ask for a phase mode (expectMode wakes it), looking in
            // only now and then for a switch nobody told it of.
            const bool resting = modeForBuilder.load(std::memory_order_relaxed) == 0
                                 && expectedMode.load(std::memory_order_relaxed) == 0;
            thread.wait(resting ? restingPollMs : 10);
            continue;
        }

        std::array<BandSettings, numBands> bands;
        int wantedMode = 0;
        int wantedResolution = 1;
        int id = 0;
        int request = 0;
        {
            const juce::SpinLock::ScopedLockType lock(requestLock);
            // Read again under the lock: the count may have moved since the check above, and
            // several requests posted in the meantime are then answered by one build from the
            // newest bands.
            lastServed = request = requestCounter.load();
            bands = requestBands;
            wantedMode = requestMode;
            wantedResolution = requestResolution;
            id = requestId.load();
        }
        if (wantedMode == 0)
            continue;

        auto design = designKernel(wantedMode, wantedResolution, sampleRate, bands.data(), numChannelsPrepared);
        // Designing takes time, so a stop request is looked for before the second half of the
        // work.
        if (thread.threadShouldExit())
            break;
        auto kernel = partitionKernel(design);
        // This is the configuration the request was posted under, not the present one, which lets
        // convolve recognise a kernel that arrives too late.
        kernel->id = id;
        kernel->request = request;
        publish(kernel.release());
    }
}

//==============================================================================
void PhaseStage::process(float* const* io, int numChannels, int numSamples)
{
    // In mode 0 the audio passes through untouched and without delay.
    if (mode == 0 || numSamples <= 0)
        return;
    const int n = std::min({ numChannels, numChannelsPrepared, 2 });
    int done = 0;
    while (done < numSamples)
    {
        // Splits the call at block boundaries: with 200 of 256 samples gathered, a call of 100
        // takes 56, convolves, then takes the other 44.
        const int todo = std::min(numSamples - done, blockSize - blockPosition);
        for (int c = 0; c < n; ++c)
        {
            float* x = io[c] + done;
            float* in = channels[(size_t) c].input.data() + blockPosition;
            const float* out = channels[(size_t) c].output.data() + blockPosition;
            for (int i = 0; i < todo; ++i)
            {
                // Input is saved before its place is overwritten with the result of the previous
                // block, which is where the one-block delay comes from.
                in[i] = x[i];
                x[i] = out[i];
            }
        }
        blockPosition += todo;
        done += todo;
        if (blockPosition >= blockSize)
        {
            convolve();
            blockPosition = 0;
        }
    }
}

// Sums the spectra of the inputs that feed one output. Slots not yet written since the last reset
// are left out through slotsFilled.
void PhaseStage::accumulate(const Kernel& kernel, int output, float* re, float* im) const
{
    const int bins = blockSize + 1;
    const int partitions = std::min({ kernel.partitions, activeSlots, slotsFilled });
    bool first = true;
    for (int input = 0; input < numChannelsPrepared; ++input)
    {
        if (input != output && ! kernel.crossPaths)
            continue;
        const int index = 2 * output + input;
        const auto& path = kernel.paths[(size_t) (index == 3 && kernel.rightIsLeft ? 0 : index)];
        if (path.size() < (size_t) (partitions * 2 * bins))
            continue;
        MultiplyAccumulate job;
        job.x = slotPointers[(size_t) input].data();
        job.h = path.data();
        job.partitions = partitions;
        job.bins = bins;
        // The buffers still hold older results, so the flag is false for the first input and true
        // for the later ones.
        multiplyAccumulate(job, re, im, ! first);
        first = false;
    }
    // No path fed this output, so it has to be silenced explicitly.
    if (first)
    {
        std::fill(re, re + bins, 0.0f);
        std::fill(im, im + bins, 0.0f);
    }
}

void PhaseStage::inverseInto(const float* re, const float* im, float* destination) noexcept
{
    // The output block is the second half of the inverse transform (overlap-save).
    const int block = blockSize;
    // The transform's buffer is shared with the forward transforms, so re and im must lie outside
    // it.
    float* spectrum = fft->spectrumData();
    for (int b = 0; b <= block; ++b)
    {
        spectrum[2 * b] = re[b];
        spectrum[2 * b + 1] = im[b];
    }
    fft->inverseInPlace();
    // Brings the result of a round trip through a transform of 2 * block samples back to its
    // original level.
    const float scale = 1.0f / (float) (2 * block);
    const float* time = fft->timeData() + block;
    for (int k = 0; k < block; ++k)
        destination[k] = time[k] * scale;
}

// Renders one block per channel. When both channels share one path, a single pass reads its
// partitions once for both, with the accOld buffers serving as the second channel's sum.
void PhaseStage::renderKernel(const Kernel& kernel, float* const* destinations)
{
    const int bins = blockSize + 1;
    const int partitions = std::min({ kernel.partitions, activeSlots, slotsFilled });
    if (numChannelsPrepared == 2 && kernel.rightIsLeft && ! kernel.crossPaths
        && kernel.paths[0].size() >= (size_t) (partitions * 2 * bins))
    {
        MultiplyAccumulate job;
        job.x = slotPointers[0].data();
        job.h = kernel.paths[0].data();
        job.partitions = partitions;
        job.bins = bins;
        multiplyAccumulateTwo(job, slotPointers[1].data(), accRe.data(), accIm.data(), accOldRe.data(), accOldIm.data());
        inverseInto(accRe.data(), accIm.data(), destinations[0]);
        inverseInto(accOldRe.data(), accOldIm.data(), destinations[1]);
        return;
    }
    for (int o = 0; o < numChannelsPrepared; ++o)
    {
        accumulate(kernel, o, accRe.data(), accIm.data());
        inverseInto(accRe.data(), accIm.data(), destinations[o]);
    }
}

void PhaseStage::convolve()
{
    const int block = blockSize;
    const int bins = block + 1;

    // A new kernel is taken only when whatever it displaces can be retired at once; otherwise it
    // stays pending (and may be replaced by a newer one) until the retire queue has room.
    const bool queueHasRoom = retireWrite.load(std::memory_order_relaxed) - retireRead.load(std::memory_order_acquire)
                              < (unsigned) retireCapacity;
    // While a displaced kernel is still held, no new one is taken, since there is room for just
    // one fade at a time.
    if (previous == nullptr && queueHasRoom)
    {
        if (Kernel* incoming = pending.exchange(nullptr))
        {
            if (incoming->id == configurationCounter.load() && incoming->blockSize == block)
            {
                // Without a kernel in use previous stays null, and the new one starts with no
                // fade.
                previous = current;
                current = incoming;
            }
            else
            {
                retireKernel(incoming);
            }
        }
    }

    for (int c = 0; c < numChannelsPrepared; ++c)
    {
        auto& channel = channels[(size_t) c];
        float* time = fft->timeData();
        // The transform covers the last block and the present one, so the filter's reach across
        // the block boundary is included.
        std::copy(channel.previousInput.begin(), channel.previousInput.begin() + block, time);
        std::copy(channel.input.begin(), channel.input.begin() + block, time + block);
        fft->forwardInPlace();
        float* re = channel.delayLine.data() + (size_t) delayPosition * 2 * (size_t) bins;
        float* im = re + bins;
        const float* spectrum = fft->spectrumData();
        for (int b = 0; b < bins; ++b)
        {
            re[b] = spectrum[2 * b];
            im[b] = spectrum[2 * b + 1];
        }
        std::copy(channel.input.begin(), channel.input.begin() + block, channel.previousInput.begin());

        // Partition m of the convolution reads the slot written m blocks ago (once written).
        auto& pointers = slotPointers[(size_t) c];
        for (int m = 0; m < activeSlots; ++m)
        {
            // Walks back through the ring: with 8 slots and position 2, m = 3 gives -1, which
            // becomes slot 7.
            int slot = delayPosition - m;
            if (slot < 0)
                slot += activeSlots;
            pointers[(size_t) m] = channel.delayLine.data() + (size_t) slot * 2 * (size_t) bins;
        }
    }

    // Counted after the write, so the newest slot is already part of this block's convolution.
    slotsFilled = std::min(slotsFilled + 1, activeSlots);

    const bool useCurrent = current != nullptr && current->blockSize == block && current->partitions > 0;
    const bool usePrevious = previous != nullptr && previous->blockSize == block && previous->partitions > 0;

    float* outputs[2] = { channels[0].output.data(), channels[1].output.data() };
    float* old[2] = { channels[0].input.data(), channels[1].input.data() }; // free until the next samples
    // Without a usable kernel the block is silent rather than a repeat of old output.
    if (useCurrent)
        renderKernel(*current, outputs);
    else
        for (int o = 0; o < numChannelsPrepared; ++o)
            std::fill(outputs[o], outputs[o] + block, 0.0f);
    if (usePrevious)
    {
        renderKernel(*previous, old);
        // Both kernels filter the same input history, so the fade mixes two complete results. In a
        // block of 256 the new kernel's weight goes from 1/256 to exactly 1 at the last sample, so
        // the next block continues without a step.
        const float step = 1.0f / (float) block;
        for (int o = 0; o < numChannelsPrepared; ++o)
            for (int k = 0; k < block; ++k)
                outputs[o][k] = old[o][k] + (float) (k + 1) * step * (outputs[o][k] - old[o][k]);
    }

    if (previous != nullptr && retireKernel(previous))
        previous = nullptr;

    // Advanced last, because everything above treats delayPosition as the slot of the present
    // block.
    delayPosition = (delayPosition + 1) % activeSlots;
}
} // namespace dorven
