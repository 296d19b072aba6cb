#include <gtest/gtest.h>

#include "engine/LoudnessMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace
{
// Feeds sine segments (level in dBFS of the peak, duration in seconds) to a meter in host-sized
// blocks, with the phase running on across segments, and records the momentary maximum.
class SineFeeder
{
public:
    SineFeeder(dorven::LoudnessMeter& m, double rate, int channelCount, double frequency = 1000.0, int blockLength = 512)
        : meter(m), sampleRate(rate), channels(channelCount), hz(frequency),
          buffers((size_t) channelCount, std::vector<float>((size_t) blockLength)), block(blockLength)
    {
    }

    void play(double levelDb, double seconds)
    {
        const double amplitude = std::pow(10.0, levelDb / 20.0);
        auto remaining = (long long) std::llround(seconds * sampleRate);
        const double step = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
        while (remaining > 0)
        {
            const int n = (int) std::min<long long>(block, remaining);
            for (int i = 0; i < n; ++i)
            {
                const auto v = (float) (amplitude * std::sin(phase));
                phase += step;
                for (auto& b : buffers)
                    b[(size_t) i] = v;
            }
            phase = std::fmod(phase, 2.0 * juce::MathConstants<double>::pi);
            std::vector<const float*> pointers;
            for (auto& b : buffers)
                pointers.push_back(b.data());
            meter.process(pointers.data(), channels, n);
            maxMomentary = std::max(maxMomentary, meter.momentary.load());
            remaining -= n;
        }
    }

    float maxMomentary = -1000.0f;

private:
    dorven::LoudnessMeter& meter;
    double sampleRate;
    int channels;
    double hz;
    std::vector<std::vector<float>> buffers;
    int block;
    double phase = 0.0;
};
} // namespace

TEST(LoudnessMeter, CoefficientsAt48kHzMatchTheTabulatedOnes)
{
    dorven::LoudnessMeter meter;
    meter.prepare(48000.0);
    const auto& pre = meter.preFilterCoefficients();
    EXPECT_NEAR(pre.b0, 1.53512486, 1e-8);
    EXPECT_NEAR(pre.b1, -2.69169619, 1e-8);
    EXPECT_NEAR(pre.b2, 1.19839281, 1e-8);
    EXPECT_NEAR(pre.a1, -1.69065929, 1e-8);
    EXPECT_NEAR(pre.a2, 0.73248077, 1e-8);
    const auto& hp = meter.highPassCoefficients();
    EXPECT_EQ(hp.b0, 1.0);
    EXPECT_EQ(hp.b1, -2.0);
    EXPECT_EQ(hp.b2, 1.0);
    EXPECT_NEAR(hp.a1, -1.99004745, 1e-8);
    EXPECT_NEAR(hp.a2, 0.99007225, 1e-8);
    EXPECT_EQ(meter.getBlockSize(), 4800);

    meter.prepare(44100.0);
    EXPECT_EQ(meter.getBlockSize(), 4410);
    meter.prepare(0.0);
    EXPECT_EQ(meter.getSampleRate(), 48000.0);
    EXPECT_EQ(meter.getBlockSize(), 4800);
}

// A full-scale 997 Hz sine reads -3 LUFS in one channel and 0 LUFS in two, at both common rates.
TEST(LoudnessMeter, FullScale997HzSine)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const int channels : { 1, 2 })
        {
            dorven::LoudnessMeter meter;
            meter.prepare(rate);
            SineFeeder feeder(meter, rate, channels, 997.0);
            feeder.play(0.0, 1.0);
            const float expected = channels == 1 ? -3.01f : 0.0f;
            EXPECT_NEAR(meter.momentary.load(), expected, 0.05) << rate << " Hz, " << channels << " ch";
            EXPECT_NEAR(meter.shortTerm.load(), expected, 0.05);
            EXPECT_NEAR(meter.integrated.load(), expected, 0.05);
        }
}

TEST(LoudnessMeter, PublishesFromTheFourthBlockOn)
{
    dorven::LoudnessMeter meter;
    meter.prepare(48000.0);
    EXPECT_EQ(meter.momentary.load(), -200.0f);
    SineFeeder feeder(meter, 48000.0, 2, 1000.0, 4800);
    feeder.play(-20.0, 0.3);
    EXPECT_EQ(meter.momentary.load(), -200.0f);
    EXPECT_EQ(meter.shortTerm.load(), -200.0f);
    EXPECT_EQ(meter.integrated.load(), -200.0f);
    feeder.play(-20.0, 0.1);
    EXPECT_NE(meter.momentary.load(), -200.0f);
    EXPECT_EQ(meter.momentary.load(), meter.shortTerm.load()); // both from the same four blocks
}

// Constant stereo 1 kHz sines read their own level on all three scales (EBU Tech 3341, cases 1 and 2
// and further levels), within the standard's 0.1 LU.
TEST(LoudnessMeter, ConstantSinesReadTheirLevel)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const double level : { -20.0, -23.0, -26.0, -33.0, -40.0 })
        {
            dorven::LoudnessMeter meter;
            meter.prepare(rate);
            SineFeeder feeder(meter, rate, 2);
            feeder.play(level, 20.0);
            EXPECT_NEAR(meter.momentary.load(), level, 0.1) << level << " dBFS at " << rate;
            EXPECT_NEAR(meter.shortTerm.load(), level, 0.1) << level << " dBFS at " << rate;
            EXPECT_NEAR(meter.integrated.load(), level, 0.1) << level << " dBFS at " << rate;
        }
}

// The gated sequences of EBU Tech 3341 (cases 3, 4 and 5): every one integrates to -23 LUFS.
TEST(LoudnessMeter, GatedSequencesIntegrateToMinus23)
{
    struct Segment
    {
        double levelDb, seconds;
    };
    const std::vector<std::vector<Segment>> cases = {
        { { -36, 10 }, { -23, 60 }, { -36, 10 } },
        { { -72, 10 }, { -36, 10 }, { -23, 60 }, { -36, 10 }, { -72, 10 } },
        { { -26, 20 }, { -20, 20.1 }, { -26, 20 } },
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        dorven::LoudnessMeter meter;
        meter.prepare(48000.0);
        SineFeeder feeder(meter, 48000.0, 2);
        for (const auto& segment : cases[c])
            feeder.play(segment.levelDb, segment.seconds);
        EXPECT_NEAR(meter.integrated.load(), -23.0, 0.1) << "sequence " << c;
    }
}

// Short-term over 1.34 s at -20 / 1.66 s at -30 bursts (case 9) and the momentary maximum over
// 0.18 s / 2.22 s bursts (case 12) both read -23 LUFS.
TEST(LoudnessMeter, BurstsReadMinus23OnTheirScale)
{
    {
        dorven::LoudnessMeter meter;
        meter.prepare(48000.0);
        SineFeeder feeder(meter, 48000.0, 2);
        for (int i = 0; i < 5; ++i)
        {
            feeder.play(-20.0, 1.34);
            if (i > 0)
            {
                EXPECT_NEAR(meter.shortTerm.load(), -23.0, 0.1) << "period " << i;
            }
            feeder.play(-30.0, 1.66);
            EXPECT_NEAR(meter.shortTerm.load(), -23.0, 0.1) << "period " << i;
        }
    }
    {
        dorven::LoudnessMeter meter;
        meter.prepare(48000.0);
        SineFeeder feeder(meter, 48000.0, 2);
        for (int i = 0; i < 20; ++i)
        {
            feeder.play(-20.0, 0.18);
            feeder.play(-30.0, 2.22);
        }
        EXPECT_NEAR(feeder.maxMomentary, -23.0, 0.1);
    }
}

TEST(LoudnessMeter, QuietAndSilentStretchesLeaveTheIntegratedValue)
{
    dorven::LoudnessMeter meter;
    meter.prepare(48000.0);
    SineFeeder feeder(meter, 48000.0, 2);
    feeder.play(-100.0, 2.0); // below the absolute gate
    EXPECT_EQ(meter.integrated.load(), -200.0f);
    feeder.play(-23.0, 20.0);
    feeder.play(-80.0, 0.4); // the windows that still overlap the loud part
    const float loud = meter.integrated.load();
    EXPECT_NEAR(loud, -23.0, 0.1);
    feeder.play(-80.0, 5.0);
    feeder.play(-300.0, 5.0);
    EXPECT_EQ(meter.integrated.load(), loud);
    EXPECT_EQ(meter.momentary.load(), -200.0f); // silence: the mean square is not above 1e-20
}

TEST(LoudnessMeter, ResetRequestTakesEffectAtTheNextBlock)
{
    dorven::LoudnessMeter meter;
    meter.prepare(48000.0);
    SineFeeder feeder(meter, 48000.0, 2, 1000.0, 480);
    feeder.play(-23.0, 2.0);
    ASSERT_NE(meter.integrated.load(), -200.0f);
    meter.resetRequested = true;
    EXPECT_NE(meter.integrated.load(), -200.0f); // nothing happens before the next block
    feeder.play(-10.0, 0.01);
    EXPECT_FALSE(meter.resetRequested.load());
    EXPECT_EQ(meter.momentary.load(), -200.0f);
    EXPECT_EQ(meter.shortTerm.load(), -200.0f);
    EXPECT_EQ(meter.integrated.load(), -200.0f);
    feeder.play(-10.0, 0.39);
    EXPECT_NEAR(meter.integrated.load(), -10.0, 0.2);
}

// Host blocks that cross the 100 ms boundaries give the same results as one large block.
TEST(LoudnessMeter, HostBlockSizeDoesNotMatter)
{
    std::vector<float> results[2];
    const int blockLengths[2] = { 441 * 7 + 3, 88200 };
    for (int k = 0; k < 2; ++k)
    {
        dorven::LoudnessMeter meter;
        meter.prepare(44100.0);
        SineFeeder feeder(meter, 44100.0, 2, 440.0, blockLengths[k]);
        feeder.play(-12.0, 1.2);
        feeder.play(-30.0, 2.4);
        results[k] = { meter.momentary.load(), meter.shortTerm.load(), meter.integrated.load() };
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(results[0][(size_t) i], results[1][(size_t) i], 1e-4);
}

// Digital silence after sound reads as near silence does: the filters ring out and come to rest,
// and the sound after it is measured from rest. Both meters hear a tone, ten seconds without sound
// and the tone again; the second one gets a sample of 1e-30 in each block of the pause, which keeps
// its filters from ever resting.
TEST(LoudnessMeter, DigitalSilenceReadsAsNearSilence)
{
    juce::ScopedNoDenormals noDenormals; // as on the audio thread
    dorven::LoudnessMeter meters[2];
    for (auto& m : meters)
        m.prepare(48000.0);
    std::vector<float> tone(512), pause[2] = { std::vector<float>(512, 0.0f), std::vector<float>(512, 0.0f) };
    pause[1][100] = 1.0e-30f;
    double phase = 0.0;
    for (int block = 0; block < 1500; ++block)
    {
        const bool sounding = block < 200 || block >= 1140;
        for (auto& s : tone)
        {
            s = 0.3f * (float) std::sin(phase);
            phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;
        }
        for (int k = 0; k < 2; ++k)
        {
            const float* in = sounding ? tone.data() : pause[k].data();
            const float* channels[] = { in, in };
            meters[k].process(channels, 2, 512);
        }
        ASSERT_EQ(meters[0].momentary.load(), meters[1].momentary.load()) << block;
        ASSERT_EQ(meters[0].shortTerm.load(), meters[1].shortTerm.load()) << block;
        ASSERT_EQ(meters[0].integrated.load(), meters[1].integrated.load()) << block;
    }
    EXPECT_GT(meters[0].momentary.load(), -20.0f);
}
