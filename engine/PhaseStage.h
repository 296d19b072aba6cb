#pragma once

#include "engine/BandSettings.h"
#include "engine/RealFft.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace dorven
{
// Latency in samples of a processing mode (0 Zero Latency, 1 Natural Phase, 2 Linear Phase) at a
// resolution (0..2, Linear Phase only) and sample rate, with or without the spectral stage. Any thread.
int latencyForMode(int mode, int lpResolution, bool anySpectral, double sampleRate);

// The FIR part of "Natural Phase" and "Linear Phase": uniformly partitioned overlap-save convolution
// with a kernel designed from the bands on a background thread ("DORVEN kernels"). Kernels
// reach the audio thread by atomic pointer exchange and go back to the builder through a retire
// queue, so the audio thread never allocates or frees.
class PhaseStage
{
public:
    static constexpr int maxBlockSize = 1024;
    static constexpr int minDelaySlots = 160;
    static constexpr int retireCapacity = 16;

    // One designed kernel, transformed into partitions of its block size.
    struct Kernel
    {
        int id = 0;           // configuration counter it was requested under
        int request = 0;      // request counter value of the band snapshot it was designed from
        int blockSize = 256;  // 256 or 1024
        int partitions = 0;   // P
        bool crossPaths = false;
        bool rightIsLeft = false; // path 3 equals path 0 and is not stored (read path 0 instead)
        // Paths 0 L->L, 1 R->L, 2 L->R, 3 R->R; each P partitions of (B + 1) bins stored as
        // B + 1 real parts followed by B + 1 imaginary parts. An empty path is skipped.
        std::array<std::vector<float>, 4> paths;
    };

    // The kernel's impulse responses before partitioning.
    struct Design
    {
        int mode = 0;
        int resolution = 0;
        int length = 0;       // L
        bool crossPaths = false;
        std::array<std::vector<float>, 4> impulses; // same path order; 1 and 2 empty without cross paths
    };

    PhaseStage();
    ~PhaseStage();

    // Message thread: stops the builder, sizes and clears every buffer for the rate and channel count
    // (1..2), re-applies the stored configuration and starts the builder.
    void prepare(double sampleRate, int numChannels);

    // Audio or message thread: mode 0..2 and resolution 0..2; retires the kernels and clears the state
    // when they differ from the stored ones (or nothing was configured yet).
    void configure(int mode, int resolution);

    // Message thread (after configure, from the engine's prepare): designs a kernel for the current
    // configuration from the 24 band records at once and installs it as the current kernel.
    void installKernelNow(const BandSettings* bands);

    // Audio thread: convolves in place; does nothing in mode 0.
    void process(float* const* channels, int numChannels, int numSamples);

    // Message thread (never the audio thread): the mode the parameters ask for. In Zero Latency,
    // with no phase mode asked for, the builder rests (restingPollMs) instead of polling; asking for
    // one wakes it, so that the coming switch's kernel requests find it polling again.
    void expectMode(int mode);
    static constexpr int restingPollMs = 500;
    // Audio thread: posts a band snapshot (24 records) to the builder with one try-lock; false when
    // the lock was busy (retry later). True without posting in mode 0.
    bool postRequest(const BandSettings* bands);

    // Audio thread: mode 0, or a current kernel of the current configuration exists.
    bool isReady() const;
    // Audio thread: requests posted so far (the number of the last one).
    int requestsPosted() const { return requestCounter.load(); }
    // Audio thread: mode 0, or the current kernel serves that request or a later one and no
    // crossfade from an older kernel is running.
    bool hasServed(int request) const
    {
        return mode == 0 || (current != nullptr && current->request >= request && previous == nullptr);
    }
    // Audio thread: clears the convolution's input, output and delay line (after an overflow).
    void clear() { clearState(); }

    int getMode() const { return mode; }
    int getResolution() const { return resolution; }
    int getBlockSize() const { return blockSize; }
    int getConfigurationCounter() const { return configurationCounter.load(); }
    double getSampleRate() const { return sampleRate; }
    // Delay-line slots sized in prepare (at least 160, more where a kernel needs more partitions).
    int getDelaySlots() const { return delaySlots; }
    // Number of kernels designed and published by the builder so far; any thread.
    int getKernelsPublished() const { return kernelsPublished.load(); }
    // Id of the current kernel, -1 without one; audio thread (or a test after processing stops).
    int currentKernelId() const { return current != nullptr ? current->id : -1; }

    // Kernel length L for a mode, resolution and rate (0 in mode 0). Any thread.
    static int kernelLength(int mode, int resolution, double sampleRate);
    // Partitions a kernel of that length needs at that rate. Any thread.
    static int partitionsFor(int mode, int resolution, double sampleRate);
    // Impulse responses for a configuration from the 24 band records. Allocates; builder or
    // message thread. numChannels 1 designs the mono kernel (no "Side" or "Right" bands).
    static Design designKernel(int mode, int resolution, double sampleRate, const BandSettings* bands,
                               int numChannels = 2);
    // The design in frequency-domain partitions; allocates; builder or message thread.
    static std::unique_ptr<Kernel> partitionKernel(const Design& design);

    // Audio side: hands a kernel to the builder for freeing; false when the queue is full
    // (a null kernel counts as done).
    bool retireKernel(Kernel* kernel);
    // Builder side: deletes every retired kernel.
    void freeRetiredKernels();
    // Message thread: stops the builder (2000 ms timeout) and frees every kernel.
    void stopBuilder();

private:
    class Builder;
    void builderLoop(juce::Thread& thread);
    void convolve();
    void clearState();
    void accumulate(const Kernel& kernel, int output, float* re, float* im) const;
    // Both output blocks of a kernel (inverse transforms' second halves) into destinations[0..n).
    void renderKernel(const Kernel& kernel, float* const* destinations);
    void inverseInto(const float* re, const float* im, float* destination) noexcept;
    void publish(Kernel* kernel);

    // Retire queue: single producer (audio), single consumer (builder); holds 16 kernels.
    std::array<Kernel*, retireCapacity> retired {};
    std::atomic<unsigned> retireWrite { 0 };
    std::atomic<unsigned> retireRead { 0 };

    double sampleRate = 48000.0;
    int numChannelsPrepared = 2;

    int mode = 0;
    std::atomic<int> modeForBuilder { 0 }; // mode as the builder reads it, to know how long it may rest
    std::atomic<int> expectedMode { 0 };   // mode the parameters ask for (expectMode)
    int resolution = 1;
    int blockSize = 256;
    int fftOrder = 9;
    int blockPosition = 0;
    int delayPosition = 0;
    int delaySlots = minDelaySlots;
    int activeSlots = minDelaySlots; // slots in use: the partitions of the configuration's kernels
    int slotsFor(int mode, int resolution) const;
    int slotsFilled = 0; // delay-line slots written since the state was cleared (at most activeSlots)

    // Transforms of 512 and 2048 points, used on the audio thread only.
    RealFft fftSmall { 9 };
    RealFft fftLarge { 11 };
    RealFft* fft = &fftSmall;

    struct Channel
    {
        std::vector<float> input, previousInput, output;
        std::vector<float> delayLine; // delaySlots x (B + 1) real parts, then the same for imaginary
    };
    std::array<Channel, 2> channels;
    std::vector<float> work;                  // 2 x 1024 floats: transform input and output
    std::vector<float> accRe, accIm;          // current kernel's accumulator
    std::vector<float> accOldRe, accOldIm;    // second accumulator (right output of a shared path)
    std::array<std::vector<const float*>, 2> slotPointers; // per channel, delay-line slot of partition m

    Kernel* current = nullptr;
    Kernel* previous = nullptr;
    std::atomic<Kernel*> pending { nullptr };

    juce::SpinLock requestLock;
    std::array<BandSettings, numBands> requestBands {};
    int requestMode = 0;
    int requestResolution = 1;
    std::atomic<int> requestCounter { 0 };
    std::atomic<int> requestId { 0 };
    std::atomic<int> configurationCounter { 0 };
    std::atomic<int> kernelsPublished { 0 };
    int servedBeforeStart = 0; // request counter when the builder was last started

    std::unique_ptr<Builder> builder;

    JUCE_DECLARE_NON_COPYABLE(PhaseStage)
};
} // namespace dorven
