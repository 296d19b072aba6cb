/*
 * Feeds generated tones and noise through SpectralDynamics and checks the delayed signal, the
 * amplitude at one frequency, the gain table and the band monitors. Tests prepare a stage, set its
 * bands and usually stream through run(), which returns a processed copy. Output lags input by
 * getFftSize() samples, so tests expecting no change compare against a shifted input, while tests
 * of gain measure only the end of the signal, after the delay and the attack. Tones are generated
 * for 48 kHz, so the stages that process them are prepared at that rate.
 */
#include <gtest/gtest.h>

#include "engine/BandMonitor.h"
#include "engine/SpectralDynamics.h"
#include "support/TestSupport.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using dorven::BandSettings;
using dorven::SpectralDynamics;

// A negative range asks for a cut of at most that many dB. Fields not set here keep their
// BandSettings defaults; tests that need a band switched off clear enabled on the result.
BandSettings spectralBell(double freq, double q, double threshold, double range, int placement = dorven::placeStereo)
{
    BandSettings b;
    b.used = true;
    b.type = dorven::bell;
    b.freq = (float) freq;
    b.q = (float) q;
    b.dynamic = true;
    b.spectral = true;
    b.threshold = (float) threshold;
    b.range = (float) range;
    b.attack = 5.0f;
    b.release = 50.0f;
    b.placement = placement;
    return b;
}

using Stereo = std::array<std::vector<float>, 2>;

// The 24 band monitors the stage writes, and the list of them it takes.
struct Monitors
{
    std::array<dorven::BandMonitor, dorven::numBands> bands;
    // These aim into bands of this same object, so list() is valid only while the object lives and
    // stays where it was built.
    std::array<dorven::BandMonitor*, dorven::numBands> pointers {};
    Monitors()
    {
        for (size_t i = 0; i < bands.size(); ++i)
            pointers[i] = &bands[i];
    }
    dorven::BandMonitor* const* list() { return pointers.data(); }
    dorven::BandMonitor& operator[](size_t i) { return bands[i]; }
};

Stereo run(SpectralDynamics& stage, const Stereo& input, dorven::BandMonitor* const* monitors = nullptr)
{
    // process() writes in place, so it works on a copy and the caller can still compare with the
    // input.
    auto out = input;
    const int total = (int) input[0].size();
    int size = 3;
    for (int done = 0; done < total;)
    {
        const int n = std::min(total - done, size);
        float* channels[2] = { out[0].data() + done, out[1].data() + done };
        stage.process(channels, 2, n, nullptr, 0, monitors);
        done += n;
        // Block sizes run 3, 16, 81, 406, 477, 55 and so on, always within 1 to 777, so results
        // must not depend on how the host cuts the stream or on blocks lining up with frames.
        size = size * 5 % 777 + 1;
    }
    return out;
}

// Every partial starts at phase zero on each call. A rightSign of -1 inverts the right channel,
// which leaves a signal with no mid part.
Stereo tones(int length, std::initializer_list<std::pair<double, double>> partials, double rightSign = 1.0)
{
    Stereo x { std::vector<float>((size_t) length), std::vector<float>((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        double v = 0.0;
        for (const auto& [f, a] : partials)
            v += a * std::sin(2.0 * std::numbers::pi * f * i / 48000.0);
        x[0][(size_t) i] = (float) v;
        x[1][(size_t) i] = (float) (v * rightSign);
    }
    return x;
}

// Amplitude of frequency f over the last `count` samples (a whole number of periods is not needed
// with the Hann window).
double amplitudeAt(const std::vector<float>& x, double f, int count)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const size_t start = x.size() - (size_t) count;
    for (int i = 0; i < count; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / count);
        sum += w * (double) x[start + (size_t) i] * std::polar(1.0, -2.0 * std::numbers::pi * f * i / 48000.0);
        windowSum += w;
    }
    // A real sine of amplitude a puts a/2 at +f and a/2 at -f. The sum picks up one half, hence
    // the factor 2; dividing by the window's sum removes the window's own gain.
    return 2.0 * std::abs(sum) / windowSum;
}

double maxDelayError(const Stereo& x, const Stereo& y, int delay)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < x[0].size(); ++i)
        {
            // The first `delay` output samples have no input behind them and must be silent.
            const float expected = i >= (size_t) delay ? x[(size_t) c][i - (size_t) delay] : 0.0f;
            worst = std::max(worst, (double) std::abs(y[(size_t) c][i] - expected));
        }
    return worst;
}

Stereo noise(int length)
{
    // Both channels draw in turn from one seeded source, so left and right differ and a swapped or
    // mixed channel would show up as an error.
    dorven::test::NoiseSource source(21);
    Stereo x { std::vector<float>((size_t) length), std::vector<float>((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        x[0][(size_t) i] = 0.5f * source.next();
        x[1][(size_t) i] = 0.5f * source.next();
    }
    return x;
}
} // namespace

TEST(SpectralDynamics, FftSizes)
{
    // The size doubles with the rate to keep a frame near 43 to 46 ms, between two limits: 8000 Hz
    // still gets 2048, and 768000 Hz stays at 16384 where doubling again would give 32768.
    const std::pair<double, int> cases[] = { { 44100.0, 2048 }, { 48000.0, 2048 }, { 88200.0, 4096 }, { 96000.0, 4096 },
                                             { 176400.0, 8192 }, { 192000.0, 8192 }, { 384000.0, 16384 },
                                             { 768000.0, 16384 }, { 8000.0, 2048 } };
    for (const auto& [rate, size] : cases)
        EXPECT_EQ(SpectralDynamics::fftSizeFor(rate), size) << rate;
}

TEST(SpectralDynamics, WithoutActiveBandsIsAnExactDelay)
{
    for (double rate : { 48000.0, 96000.0 })
    {
        SpectralDynamics stage;
        stage.prepare(rate, 2);
        auto inactive = spectralBell(1000.0, 1.0, -30.0, -6.0);
        inactive.enabled = false;
        stage.setBand(4, inactive);
        const auto x = noise(3 * stage.getFftSize() + 1000);
        EXPECT_LT(maxDelayError(x, run(stage, x), stage.getFftSize()), 1e-6) << rate;
    }
}

TEST(SpectralDynamics, CutsTheLoudToneOnly)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    Monitors monitors;
    stage.setBand(2, spectralBell(1000.0, 1.0, -30.0, -6.0));
    stage.clear();

    // The 1 kHz tone is at about -6 dB, 24 dB over the threshold, so the range limits the cut to 6
    // dB. The 100 Hz tone is at -40 dB, below the threshold, and must pass unchanged.
    const auto x = tones(48000, { { 1000.0, 0.5 }, { 100.0, 0.01 } });
    const auto y = run(stage, x, monitors.list());
    const double cut = 20.0 * std::log10(amplitudeAt(y[0], 1000.0, 8192) / 0.5);
    EXPECT_LT(cut, -5.0);
    EXPECT_GT(cut, -6.5);
    EXPECT_NEAR(20.0 * std::log10(amplitudeAt(y[1], 100.0, 8192) / 0.01), 0.0, 0.1);

    EXPECT_NEAR(monitors[2].displayGainDb(), -6.0, 0.3);
    const int at1k = dorven::gridIndex(1000.0);
    EXPECT_LT(stage.getTableGain(2, at1k), -5.0);
    EXPECT_GT(stage.getTableGain(2, dorven::gridIndex(100.0)), -0.2);
    EXPECT_EQ(stage.getTableGain(3, at1k), 0.0f);

    // Turned off: the band fades out and its row and published gain are cleared.
    auto off = spectralBell(1000.0, 1.0, -30.0, -6.0);
    off.enabled = false;
    stage.setBand(2, off);
    // 9600 samples are 200 ms, four times the 50 ms release. The checks below want exactly zero,
    // not just a small remainder.
    run(stage, tones(9600, { { 1000.0, 0.5 } }), monitors.list());
    EXPECT_EQ(stage.getTableGain(2, at1k), 0.0f);
    EXPECT_EQ(monitors[2].displayGainDb(), 0.0f);
}

TEST(SpectralDynamics, MidBandIgnoresPureSide)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    stage.setBand(0, spectralBell(1000.0, 1.0, -60.0, -12.0, dorven::placeMid));
    stage.clear();
    // Left plus right is zero here. The tones lie far above the -60 dB threshold, so a band
    // listening to either channel instead of the mid would cut them.
    const auto x = tones(24000, { { 1000.0, 0.5 }, { 3000.0, 0.2 } }, -1.0);
    EXPECT_LT(maxDelayError(x, run(stage, x), stage.getFftSize()), 1e-5);
}

TEST(SpectralDynamics, SecondBandHearsTheFirstBandsCut)
{
    // A -20 dB tone: the first band cuts it by about 10 dB, under the second band's threshold, so
    // the second band (which would cut 6 dB more if it heard the input) adds almost nothing.
    const auto levelWith = [](bool second) {
        SpectralDynamics stage;
        stage.prepare(48000.0, 2);
        stage.setBand(0, spectralBell(1000.0, 1.0, -30.0, -12.0));
        if (second)
            stage.setBand(1, spectralBell(1000.0, 1.0, -28.0, -6.0));
        stage.clear();
        const auto y = run(stage, tones(48000, { { 1000.0, 0.1 } }));
        return 20.0 * std::log10(amplitudeAt(y[0], 1000.0, 8192));
    };
    const double first = levelWith(false);
    // Proves that the first band really cuts by 6 dB or more; otherwise two equal levels below
    // would say nothing about the order of the bands.
    EXPECT_LT(first, -26.0);
    EXPECT_NEAR(levelWith(true), first, 0.7);
}

TEST(SpectralDynamics, ZeroRangeActsOnlyAfterTheRangeChanges)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    stage.setBand(5, spectralBell(1000.0, 1.0, -40.0, 0.0));
    stage.clear();
    const auto x = tones(24000, { { 1000.0, 0.5 } });
    EXPECT_LT(maxDelayError(x, run(stage, x), stage.getFftSize()), 1e-5);

    // No clear() in between: the new range has to take effect in a stage that is already running.
    stage.setBand(5, spectralBell(1000.0, 1.0, -40.0, -9.0));
    const auto y = run(stage, tones(48000, { { 1000.0, 0.5 } }));
    EXPECT_LT(20.0 * std::log10(amplitudeAt(y[0], 1000.0, 8192) / 0.5), -8.0);
}

TEST(SpectralDynamics, LearningFillsTheHistogramEvenWhenTheBandIsOff)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    Monitors monitors;
    auto b = spectralBell(1000.0, 1.0, -30.0, -6.0);
    b.enabled = false;
    stage.setBand(7, b);
    monitors[7].startLearning();
    monitors[8].startLearning(); // not a spectral band: nothing here
    // 0.25 is about -12 dB, the median level expected below, and 48000 samples are one second of
    // sound.
    run(stage, tones(48000, { { 1000.0, 0.25 } }), monitors.list());
    EXPECT_NEAR(monitors[7].learnProgress(), 1.0, 0.05);
    EXPECT_NEAR(monitors[7].levelPercentile(0.5), -12.0, 1.5);
    EXPECT_EQ(monitors[8].learnProgress(), 0.0);
}

TEST(SpectralDynamics, ProcessNeverAllocates)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    Monitors monitors;
    auto x = tones(4096, { { 1000.0, 0.5 }, { 200.0, 0.3 } });
    float* channels[2] = { x[0].data(), x[1].data() };
    // Counting starts after prepare() and after the buffers exist, so it covers setBand(), clear()
    // and process(), which must all do without the heap.
    dorven::test::AllocationCounter counter;
    for (int round = 0; round < 6; ++round)
    {
        for (int i = 0; i < dorven::numBands; ++i)
        {
            // Each round moves every frequency by 1 Hz and flips the range between boost and cut,
            // so no round repeats the last one's settings. Rounds 2 and 5 drop all bands, and i %
            // 5 runs through placement values 0 to 4.
            auto b = spectralBell(100.0 * (i + 1) + round, 2.0, -40.0, round % 2 ? -6.0 : 4.0);
            b.used = round % 3 != 2;
            b.placement = i % 5;
            stage.setBand(i, b);
        }
        if (round == 4)
            stage.clear();
        stage.process(channels, 2, 4096, channels, 2, monitors.list());
    }
    EXPECT_EQ(counter.count(), 0u);
}

// Weighting curves of many steep bands changed at once are spread over a few frames, and every band
// acts soon after.
TEST(SpectralDynamics, ManyCurveChangesAreSpreadButAllArrive)
{
    SpectralDynamics stage;
    stage.prepare(48000.0, 2);
    Monitors monitors;
    for (int i = 0; i < dorven::numBands; ++i)
    {
        auto b = spectralBell(1000.0 + 10.0 * i, 0.7, -60.0, -6.0);
        b.type = dorven::highShelf;
        b.slope = 96;
        stage.setBand(i, b);
    }
    stage.clear();
    run(stage, noise(512), monitors.list()); // one frame
    int acting = 0;
    for (int i = 0; i < dorven::numBands; ++i)
        acting += monitors[(size_t) i].displayGainDb() < -0.01f ? 1 : 0; // 0 until its curve exists
    // The two bounds belong together: some curves must be ready in the first frame, yet not all
    // 24, or the work would not be spread.
    EXPECT_GT(acting, 0);
    EXPECT_LT(acting, 24);

    // Half a second of noise with no further setBand() calls: the waiting curves must be finished
    // by process() alone.
    run(stage, noise(24000), monitors.list());
    for (int i = 0; i < dorven::numBands; ++i)
        EXPECT_LT(monitors[(size_t) i].displayGainDb(), -0.01f) << i;
}
