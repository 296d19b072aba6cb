#include <gtest/gtest.h>

#include "engine/FilterDesign.h"
#include "engine/PhaseStage.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

namespace
{
using dorven::BandSettings;
using dorven::PhaseStage;
using dorven::test::usedBand;

std::array<BandSettings, dorven::numBands> noBands()
{
    return {};
}

// Runs both channels through the stage in blocks of varying size; returns the outputs.
std::array<std::vector<float>, 2> run(PhaseStage& stage, const std::array<std::vector<float>, 2>& input)
{
    auto out = input;
    const int total = (int) input[0].size();
    int done = 0;
    int size = 1;
    while (done < total)
    {
        const int n = std::min(total - done, size);
        float* channels[2] = { out[0].data() + done, out[1].data() + done };
        stage.process(channels, 2, n);
        done += n;
        size = size * 7 % 1500 + 1;
    }
    return out;
}

std::array<std::vector<float>, 2> noise(int length, std::uint32_t seed)
{
    dorven::test::NoiseSource left(seed), right(seed + 99);
    std::array<std::vector<float>, 2> x { std::vector<float>((size_t) length), std::vector<float>((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        x[0][(size_t) i] = 0.5f * left.next();
        x[1][(size_t) i] = 0.5f * right.next();
    }
    return x;
}

// Processes silence until the stage's current kernel belongs to the current configuration and the
// builder has published at least `published` kernels; gives up after a generous time.
bool waitForKernel(PhaseStage& stage, int published)
{
    std::vector<float> silence[2] { std::vector<float>(1024), std::vector<float>(1024) };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (stage.getKernelsPublished() >= published)
        {
            float* channels[2] = { silence[0].data(), silence[1].data() };
            stage.process(channels, 2, 1024);
            if (stage.isReady())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// How often the builder thread ("DORVEN kernels") has slept and woken so far, from /proc; -1 unless
// exactly one such thread runs.
long long builderWakeups()
{
    long long wakeups = -1;
    int found = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (task.getChildFile("comm").loadFileAsString().trim() != "DORVEN kernels")
            continue;
        ++found;
        const auto status = task.getChildFile("status").loadFileAsString();
        wakeups = status.fromFirstOccurrenceOf("\nvoluntary_ctxt_switches:", false, false)
                      .trimStart()
                      .upToFirstOccurrenceOf("\n", false, false)
                      .getLargeIntValue();
    }
    return found == 1 ? wakeups : -1;
}

// The impulse's response at frequency f (Hz), by a direct transform.
std::complex<double> responseAt(const std::vector<float>& h, double f, double fs)
{
    std::complex<double> sum;
    const double w = 2.0 * std::numbers::pi * f / fs;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar(1.0, -w * (double) n);
    return sum;
}

} // namespace

TEST(PhaseStage, KernelLengthsAndLatencies)
{
    struct Case
    {
        int mode, resolution;
        bool spectral;
        double rate;
        int latency;
    };
    const Case cases[] = {
        { 0, 1, false, 48000.0, 0 },      { 1, 1, false, 48000.0, 1280 },  { 2, 0, false, 48000.0, 5120 },
        { 2, 1, false, 48000.0, 9216 },   { 2, 2, false, 48000.0, 17408 }, { 2, 2, false, 44100.0, 17408 },
        { 1, 0, false, 96000.0, 2304 },   { 2, 2, false, 96000.0, 33792 }, { 0, 0, true, 48000.0, 2048 },
        { 0, 0, true, 96000.0, 4096 },    { 0, 0, true, 192000.0, 8192 },  { 0, 0, true, 768000.0, 16384 },
        { 1, 0, true, 48000.0, 3328 },    { 2, 7, false, 48000.0, 17408 }, { 2, 2, false, 0.0, 17408 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dorven::latencyForMode(c.mode, c.resolution, c.spectral, c.rate), c.latency)
            << c.mode << " " << c.resolution << " " << c.spectral << " " << c.rate;

    EXPECT_EQ(PhaseStage::kernelLength(1, 2, 48000.0), 2048);
    EXPECT_EQ(PhaseStage::kernelLength(1, 0, 88200.0), 4096);
    EXPECT_EQ(PhaseStage::kernelLength(2, 2, 384000.0), 262144);

    const auto bands = noBands();
    auto natural = PhaseStage::partitionKernel(PhaseStage::designKernel(1, 1, 48000.0, bands.data()));
    EXPECT_EQ(natural->blockSize, 256);
    EXPECT_EQ(natural->partitions, 8);
    auto high = PhaseStage::partitionKernel(PhaseStage::designKernel(2, 2, 48000.0, bands.data()));
    EXPECT_EQ(high->blockSize, 1024);
    EXPECT_EQ(high->partitions, 32);
    EXPECT_FALSE(high->crossPaths);
}

// With no band in the kernel every mode is a pure delay of exactly L/2 + B samples.
TEST(PhaseStage, EmptyKernelIsExactDelay)
{
    struct Case
    {
        int mode, resolution, latency;
    };
    for (const auto& c : { Case { 1, 1, 1280 }, Case { 2, 0, 5120 }, Case { 2, 1, 9216 }, Case { 2, 2, 17408 } })
    {
        PhaseStage stage;
        stage.prepare(48000.0, 2);
        stage.configure(c.mode, c.resolution);
        const auto bands = noBands();
        stage.installKernelNow(bands.data());
        ASSERT_TRUE(stage.isReady());

        const auto x = noise(c.latency + 5000, 7);
        const auto y = run(stage, x);
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < y[0].size(); ++i)
            {
                const float expected = i >= (size_t) c.latency ? x[(size_t) ch][i - (size_t) c.latency] : 0.0f;
                worst = std::max(worst, (double) std::abs(y[(size_t) ch][i] - expected));
            }
        EXPECT_LT(worst, 1e-6) << "mode " << c.mode << " resolution " << c.resolution;
    }
}

TEST(PhaseStage, LinearPhaseBellIsSymmetricWithTheBandsMagnitude)
{
    auto bands = noBands();
    bands[3] = usedBand(dorven::bell, 1000.0, 9.0, 2.0);
    bands[7] = usedBand(dorven::bell, 120.0, -6.0, 0.7);
    bands[8] = usedBand(dorven::bell, 120.0, 4.0, 0.7);
    bands[8].dynamic = true; // IIR-dynamic: stays out of the kernel
    const double fs = 48000.0;
    const auto design = PhaseStage::designKernel(2, 1, fs, bands.data());
    ASSERT_EQ(design.length, 16384);
    const auto& h = design.impulses[0];
    ASSERT_EQ(h.size(), 16384u);
    EXPECT_TRUE(design.impulses[1].empty());
    EXPECT_FALSE(design.crossPaths);

    const int centre = design.length / 2;
    float peak = 0.0f;
    for (float v : h)
        peak = std::max(peak, std::abs(v));
    for (int i = 1; i < centre; ++i)
        ASSERT_NEAR(h[(size_t) (centre + i)], h[(size_t) (centre - i)], 1e-6 * peak) << i;

    const auto a = dorven::designBandFilter(dorven::filterSpecOf(bands[3]), fs);
    const auto b = dorven::designBandFilter(dorven::filterSpecOf(bands[7]), fs);
    for (double f = 40.0; f < 20000.0; f *= 1.25)
    {
        const double expected = a.magnitudeDb(f, fs) + b.magnitudeDb(f, fs);
        const double actual = 20.0 * std::log10(std::abs(responseAt(h, f, fs)));
        EXPECT_NEAR(actual, expected, 0.1) << f << " Hz";
    }
}

TEST(PhaseStage, NaturalPhaseKernelIsAllPassTakingBackHalfThePhase)
{
    auto bands = noBands();
    bands[0] = usedBand(dorven::bell, 2000.0, 12.0, 1.5);
    const double fs = 48000.0;
    const auto design = PhaseStage::designKernel(1, 1, fs, bands.data());
    ASSERT_EQ(design.length, 2048);
    const auto cascade = dorven::designBandFilter(dorven::filterSpecOf(bands[0]), fs);
    const int length = design.length;

    for (int k = 6; k < length / 2; k += 9) // from about 140 Hz up
    {
        const double f = fs * k / length;
        const auto kernel = responseAt(design.impulses[0], f, fs);
        EXPECT_NEAR(20.0 * std::log10(std::abs(kernel)), 0.0, 0.1) << f << " Hz";

        // Kernel times the band (the IIR path) has half the band's phase plus the L/2 delay.
        const auto band = cascade.response(2.0 * std::numbers::pi * f / fs);
        const double expected = 0.5 * std::arg(band) - std::numbers::pi * k;
        const double error = std::remainder(std::arg(kernel * band) - expected, 2.0 * std::numbers::pi);
        EXPECT_NEAR(error, 0.0, 0.02) << f << " Hz";
        // The total magnitude is the band's.
        EXPECT_NEAR(20.0 * std::log10(std::abs(kernel * band)), cascade.magnitudeDb(f, fs), 0.1) << f << " Hz";
    }
    EXPECT_EQ(design.impulses[0], design.impulses[3]);
}

TEST(PhaseStage, MidAndSideBandsMakeCrossPaths)
{
    auto bands = noBands();
    bands[0] = usedBand(dorven::bell, 500.0, 6.0, 1.0, 12, dorven::placeLeft);
    EXPECT_FALSE(PhaseStage::designKernel(2, 0, 48000.0, bands.data()).crossPaths);
    bands[1] = usedBand(dorven::bell, 1000.0, -8.0, 1.0, 12, dorven::placeMid);
    const auto design = PhaseStage::designKernel(2, 0, 48000.0, bands.data());
    ASSERT_TRUE(design.crossPaths);
    for (const auto& path : design.impulses)
        EXPECT_EQ(path.size(), (size_t) design.length);

    // Stereo signal: the mid cut feeds part of each input channel into the other output.
    const double fs = 48000.0;
    const auto crossAt1k = std::abs(responseAt(design.impulses[1], 1000.0, fs));
    EXPECT_GT(crossAt1k, 0.1);
    EXPECT_LT(std::abs(responseAt(design.impulses[1], 10000.0, fs)), 0.01);

    // Mono: one channel is all mid, so no cross paths and the full mid cut.
    const auto mono = PhaseStage::designKernel(2, 0, fs, bands.data(), 1);
    EXPECT_FALSE(mono.crossPaths);
    EXPECT_TRUE(mono.impulses[3].empty());
    const double left = dorven::designBandFilter(dorven::filterSpecOf(bands[0]), fs).magnitudeDb(1000.0, fs);
    EXPECT_NEAR(20.0 * std::log10(std::abs(responseAt(mono.impulses[0], 1000.0, fs))), -8.0 + left, 0.1);
}

TEST(PhaseStage, BuilderPublishesAndSwapsWithOneBlockCrossfade)
{
    PhaseStage stage;
    stage.prepare(48000.0, 2);
    stage.configure(2, 0);
    auto bands = noBands();
    stage.installKernelNow(bands.data());
    const int published = stage.getKernelsPublished();

    // A steady 1 kHz sine runs through the pure-delay kernel; then a -12 dB bell at 1 kHz is posted.
    constexpr int block = 1024;
    std::vector<float> output;
    std::vector<float> chunk[2] { std::vector<float>(block), std::vector<float>(block) };
    long t = 0;
    const auto feed = [&] {
        for (int i = 0; i < block; ++i, ++t)
            chunk[0][(size_t) i] = chunk[1][(size_t) i] = (float) std::sin(2.0 * std::numbers::pi * 1000.0 * (double) t / 48000.0);
        float* channels[2] = { chunk[0].data(), chunk[1].data() };
        stage.process(channels, 2, block);
        output.insert(output.end(), chunk[1].begin(), chunk[1].end());
    };
    for (int i = 0; i < 8; ++i)
        feed();
    bands[0] = usedBand(dorven::bell, 1000.0, -12.0, 1.0);
    ASSERT_TRUE(stage.postRequest(bands.data()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stage.getKernelsPublished() <= published && std::chrono::steady_clock::now() < deadline)
    {
        feed(); // the old kernel keeps playing meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(stage.getKernelsPublished(), published);
    for (int i = 0; i < 6; ++i)
        feed();

    // The first block that ends quiet is the crossfade block: it follows the linear fade from the
    // old output to the new one; before it the old kernel played, after it the new one.
    const int blocks = (int) output.size() / block;
    const double low = std::pow(10.0, -12.0 / 20.0);
    const auto peakOf = [&](int b, int from, int to) {
        double peak = 0.0;
        for (int k = from; k < to; ++k)
            peak = std::max(peak, (double) std::abs(output[(size_t) (b * block + k)]));
        return peak;
    };
    int swap = -1;
    for (int b = 6; b < blocks && swap < 0; ++b)
        if (peakOf(b, block - 100, block) < 0.5)
            swap = b;
    ASSERT_GT(swap, 6);
    EXPECT_GT(peakOf(swap - 1, 0, block), 0.99);
    EXPECT_GT(peakOf(swap, 0, 100), 0.9);
    for (int k = 0; k < block; ++k)
    {
        const double envelope = 1.0 + (low - 1.0) * (double) (k + 1) / block;
        ASSERT_LE(std::abs(output[(size_t) (swap * block + k)]), envelope + 2e-3) << k;
    }
    for (int b = swap + 1; b < blocks; ++b)
        EXPECT_NEAR(20.0 * std::log10(peakOf(b, 0, block)), -12.0, 0.1) << b;
}

TEST(PhaseStage, KernelsOfAnOldConfigurationAreDropped)
{
    PhaseStage stage;
    stage.prepare(48000.0, 2);
    stage.configure(1, 1);
    const auto bands = noBands();
    const int published = stage.getKernelsPublished();
    ASSERT_TRUE(stage.postRequest(bands.data()));
    stage.configure(2, 1); // before the builder answers
    EXPECT_FALSE(stage.isReady());

    // The stale kernel arrives and is dropped; the stage stays unready and silent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stage.getKernelsPublished() < published + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto x = noise(4096, 3);
    const auto y = run(stage, x);
    EXPECT_FALSE(stage.isReady());
    for (float v : y[0])
        ASSERT_EQ(v, 0.0f);

    ASSERT_TRUE(stage.postRequest(bands.data()));
    EXPECT_TRUE(waitForKernel(stage, published + 2));
    EXPECT_EQ(stage.currentKernelId(), stage.getConfigurationCounter());
}

TEST(PhaseStage, RetireQueueHoldsSixteenKernels)
{
    PhaseStage stage; // builder not started: nothing drains the queue
    std::vector<PhaseStage::Kernel*> kernels;
    for (int i = 0; i < 16; ++i)
    {
        kernels.push_back(new PhaseStage::Kernel());
        EXPECT_TRUE(stage.retireKernel(kernels.back())) << i;
    }
    auto* extra = new PhaseStage::Kernel();
    EXPECT_FALSE(stage.retireKernel(extra));
    EXPECT_TRUE(stage.retireKernel(nullptr));
    stage.freeRetiredKernels();
    EXPECT_TRUE(stage.retireKernel(extra));
}

// A kernel left over from another block size (the retire queue was full) is never convolved.
TEST(PhaseStage, KernelOfAnotherBlockSizeIsNotUsed)
{
    PhaseStage stage;
    stage.prepare(48000.0, 2);
    stage.stopBuilder();
    stage.configure(1, 1);
    const auto bands = noBands();
    stage.installKernelNow(bands.data());
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(stage.retireKernel(new PhaseStage::Kernel()));
    stage.configure(2, 1); // the natural-phase kernel cannot be retired and stays current
    EXPECT_EQ(stage.getBlockSize(), 1024);
    const auto y = run(stage, noise(8192, 5));
    for (float v : y[1])
        ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(stage.isReady());
    stage.freeRetiredKernels();
}

// Where "Linear Phase" "High" needs more than 160 partitions, the delay line grows instead of the
// kernel being cut, so the stage is still an exact delay.
TEST(PhaseStage, HighRatesKeepTheWholeKernel)
{
    const double fs = 384000.0;
    EXPECT_EQ(PhaseStage::partitionsFor(2, 2, fs), 256);
    PhaseStage stage;
    stage.prepare(fs, 1);
    EXPECT_GE(stage.getDelaySlots(), 256);
    stage.configure(2, 2);
    const auto bands = noBands();
    stage.installKernelNow(bands.data());
    const int latency = dorven::latencyForMode(2, 2, false, fs);
    ASSERT_EQ(latency, 131072 + 1024);

    const int total = latency + 3000;
    std::vector<float> x((size_t) total), y((size_t) total);
    dorven::test::NoiseSource source(11);
    for (auto& v : x)
        v = 0.5f * source.next();
    y = x;
    for (int done = 0; done < total; done += 1000)
    {
        float* channel[1] = { y.data() + done };
        stage.process(channel, 1, std::min(1000, total - done));
    }
    double worst = 0.0;
    for (int i = latency; i < total; ++i)
        worst = std::max(worst, (double) std::abs(y[(size_t) i] - x[(size_t) (i - latency)]));
    EXPECT_LT(worst, 1e-6);
}

TEST(PhaseStage, ProcessNeverAllocates)
{
    PhaseStage stage;
    stage.prepare(48000.0, 2);
    stage.configure(1, 1);
    auto bands = noBands();
    stage.installKernelNow(bands.data());
    auto x = noise(2048, 9);
    std::vector<float> block[2] = { x[0], x[1] };
    float* channels[2] = { block[0].data(), block[1].data() };

    const int settings[][2] = { { 2, 0 }, { 2, 2 }, { 1, 1 }, { 2, 1 }, { 0, 1 }, { 1, 0 } };
    for (const auto& s : settings)
    {
        bands[0] = usedBand(dorven::bell, 300.0 * (s[0] + 1) * (s[1] + 1), -6.0, 1.0);
        int before = stage.getKernelsPublished();
        {
            dorven::test::AllocationCounter counter;
            stage.configure(s[0], s[1]);
            stage.postRequest(bands.data());
            stage.process(channels, 2, 2048);
            EXPECT_EQ(counter.count(), 0u);
        }
        if (s[0] == 0)
            continue;
        // Wait (allocations of the waiting loop itself are not counted) and swap while counting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (stage.getKernelsPublished() <= before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        {
            dorven::test::AllocationCounter counter;
            stage.process(channels, 2, 2048);
            EXPECT_EQ(counter.count(), 0u);
        }
        EXPECT_TRUE(stage.isReady());
    }
}

TEST(PhaseStage, BuilderRestsWhileZeroLatencyAsksForNothing)
{
    PhaseStage stage;
    stage.prepare(48000.0, 2); // Zero Latency: no kernel is ever requested
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = builderWakeups();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LE(builderWakeups() - before, 1000 / PhaseStage::restingPollMs + 1)
        << "the builder polls while there is nothing to build";

    // Told that a phase mode is coming (the processor does so from the message thread), it polls
    // again and serves the switch; one nobody told it of is served when it next looks in.
    for (const bool told : { true, false })
    {
        stage.expectMode(told ? 1 : 0);
        stage.configure(told ? 1 : 2, 1);
        const int published = stage.getKernelsPublished();
        ASSERT_TRUE(stage.postRequest(noBands().data()));
        EXPECT_TRUE(waitForKernel(stage, published + 1)) << told;
        EXPECT_EQ(stage.currentKernelId(), stage.getConfigurationCounter());
    }
}
