/*
 * Checks the two objects that carry audio data from a writing thread to a reading one: a ring of
 * mono samples and a set of level totals for each channel. Single-threaded tests fix the
 * arithmetic and the limits with small blocks worked out by hand. Threaded tests then run a writer
 * against a reader and compare the totals, so a lost, repeated or torn sample shows up. In both,
 * the writer sets a flag after its last block, and the reader joins it and reads once more for
 * what is left.
 */
#include <gtest/gtest.h>

#include "engine/AudioTap.h"
#include "engine/LevelAccumulator.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// One read with room for the whole capacity empties the tap, provided nobody writes meanwhile; the
// result is cut to the number of samples read.
std::vector<float> drain(dorven::AudioTap& tap)
{
    std::vector<float> out((size_t) dorven::AudioTap::capacity);
    const int n = dorven::readFromTap(tap, out.data(), (int) out.size());
    out.resize((size_t) n);
    return out;
}

void pushConstant(dorven::AudioTap& tap, float value, int count)
{
    std::vector<float> block((size_t) count, value);
    const float* channels[] = { block.data() };
    tap.pushMono(channels, 1, count);
}
} // namespace

TEST(AudioTap, PushesTheChannelMeanAndMonoUnchanged)
{
    dorven::AudioTap tap;
    const float left[] = { 1.0f, -0.5f, 0.25f };
    const float right[] = { 3.0f, 0.5f, 0.75f };
    const float* stereo[] = { left, right };
    // The means are (1 + 3) / 2 = 2, (-0.5 + 0.5) / 2 = 0 and (0.25 + 0.75) / 2 = 0.5.
    tap.pushMono(stereo, 2, 3);
    EXPECT_EQ(drain(tap), (std::vector<float> { 2.0f, 0.0f, 0.5f }));

    const float* mono[] = { left };
    tap.pushMono(mono, 1, 3);
    EXPECT_EQ(drain(tap), (std::vector<float> { 1.0f, -0.5f, 0.25f }));

    // No channels means no samples at all, not three zeros.
    tap.pushMono(stereo, 0, 3);
    EXPECT_TRUE(drain(tap).empty());
}

TEST(AudioTap, HoldsAtMost65535SamplesAndDropsTheTailOfABlock)
{
    dorven::AudioTap tap;
    // Leaves room for exactly 400 more samples.
    pushConstant(tap, 1.0f, 65535 - 400);
    EXPECT_EQ(tap.fifo.getNumReady(), 65135);

    // Each value equals its index, so the drained data shows which part of the block was kept.
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;
    const float* channels[] = { ramp.data() };
    tap.pushMono(channels, 1, 1000);
    ASSERT_EQ(tap.fifo.getNumReady(), 65535);

    pushConstant(tap, 7.0f, 10); // full: written nowhere
    const auto all = drain(tap);
    ASSERT_EQ(all.size(), 65535u);
    EXPECT_EQ(all[65134], 1.0f);
    EXPECT_EQ(all[65135], 0.0f);   // the block's first sample
    EXPECT_EQ(all[65534], 399.0f); // its 400th; the last 600 were dropped

    // Room again after reading, and the write position wraps around the ring correctly.
    pushConstant(tap, 5.0f, 3000);
    const auto again = drain(tap);
    ASSERT_EQ(again.size(), 3000u);
    EXPECT_EQ(again.front(), 5.0f);
    EXPECT_EQ(again.back(), 5.0f);
}

TEST(AudioTap, SwitchedOffWritesNothingAndKeepsItsSamples)
{
    dorven::AudioTap tap;
    EXPECT_TRUE(tap.enabled.load());
    pushConstant(tap, 1.0f, 100);
    // Switching off stops writes only: the 100 samples already there stay readable, and the next
    // accepted block follows them directly, with no gap for the skipped one.
    tap.enabled = false;
    pushConstant(tap, 2.0f, 100);
    EXPECT_EQ(tap.fifo.getNumReady(), 100);
    tap.enabled = true;
    pushConstant(tap, 3.0f, 50);
    const auto all = drain(tap);
    ASSERT_EQ(all.size(), 150u);
    EXPECT_EQ(all[99], 1.0f);
    EXPECT_EQ(all[100], 3.0f);
}

// A writer and a reader on their own threads, many times round the ring: the reader gets every
// sample the writer published, in order, and never one the writer has not finished.
TEST(AudioTap, ConcurrentWriterAndReaderSeeEverySampleInOrder)
{
    dorven::AudioTap tap;
    // 3000 x 700 is 2,100,000 samples, about 32 times round the ring.
    constexpr int blocks = 3000;
    constexpr int blockLength = 700; // not a divisor of the capacity: the runs split at the wrap
    std::atomic<bool> done { false };

    std::thread writer([&]
    {
        std::vector<float> block((size_t) blockLength);
        for (int k = 0; k < blocks; ++k)
        {
            // A full tap drops samples, which would look like a fault in the order, so the writer
            // waits until the whole block fits.
            while (tap.fifo.getFreeSpace() < blockLength)
                std::this_thread::yield();
            // A float holds whole numbers exactly up to 2^24, so the modulo keeps each value
            // comparable with ==.
            for (int i = 0; i < blockLength; ++i)
                block[(size_t) i] = (float) ((k * blockLength + i) % (1 << 24));
            const float* channels[] = { block.data() };
            tap.pushMono(channels, 1, blockLength);
        }
        done = true;
    });

    std::vector<float> out(5000);
    long long next = 0;
    bool inOrder = true;
    // After a mismatch the comparing stops but the reading goes on; otherwise the tap would stay
    // full and the writer would wait for ever.
    auto take = [&]
    {
        const int n = dorven::readFromTap(tap, out.data(), (int) out.size());
        for (int i = 0; i < n && inOrder; ++i, ++next)
            inOrder = out[(size_t) i] == (float) (next % (1 << 24));
        return n;
    };
    while (! done.load())
        take();
    // The flag can be seen while samples are still in the tap, so the rest is drained after the
    // join, until a read returns nothing.
    writer.join();
    while (take() > 0)
    {
    }

    EXPECT_TRUE(inOrder) << "sample " << next;
    EXPECT_EQ(next, (long long) blocks * blockLength);
}

TEST(LevelAccumulator, PeaksSumsCountsAndChannels)
{
    dorven::LevelAccumulator acc;
    EXPECT_EQ(acc.numChannels.load(), 2);

    const float silent[64] = {};
    const float* one[] = { silent };
    acc.add(one, 1, 64);
    EXPECT_EQ(acc.numChannels.load(), 1);
    // Silence still counts its 64 samples, which tells it apart from no audio at all.
    auto r = acc.take(0);
    EXPECT_EQ(r.peak, 0.0f);
    EXPECT_EQ(r.sumSquares, 0.0f);
    EXPECT_EQ(r.sampleCount, 64);

    const float half[] = { 0.5f, -0.5f };
    const float quarter[] = { 0.25f, -0.25f };
    const float* a[] = { half, quarter, half };
    const float* b[] = { quarter, half };
    acc.add(a, 3, 2); // the third channel is ignored
    EXPECT_EQ(acc.numChannels.load(), 2);
    acc.add(b, 2, 2);
    // Channel 0 got half and then quarter: 2 x 0.25 + 2 x 0.0625 = 0.625 over four samples, with
    // the peak taken by magnitude.
    r = acc.take(0);
    EXPECT_EQ(r.peak, 0.5f);
    EXPECT_FLOAT_EQ(r.sumSquares, 0.5f + 0.125f);
    EXPECT_EQ(r.sampleCount, 4);
    // Taking channel 0 left channel 1 untouched, and the earlier mono block added nothing to it: 4
    // samples, not 68.
    r = acc.take(1);
    EXPECT_EQ(r.peak, 0.5f);
    EXPECT_EQ(r.sampleCount, 4);

    // A take also clears, so a second one finds nothing.
    r = acc.take(0);
    EXPECT_EQ(r.peak, 0.0f);
    EXPECT_EQ(r.sumSquares, 0.0f);
    EXPECT_EQ(r.sampleCount, 0);

    acc.add(a, 0, 2);
    EXPECT_EQ(acc.numChannels.load(), 0);
    EXPECT_EQ(acc.take(0).sampleCount, 0);
}

// A writer adds while a reader takes: nothing is lost or counted twice across takes.
TEST(LevelAccumulator, ConcurrentWriterAndReaderLoseNothing)
{
    dorven::LevelAccumulator acc;
    constexpr int blocks = 20000;
    constexpr int blockLength = 16;
    std::atomic<bool> done { false };

    std::thread writer([&]
    {
        std::vector<float> block((size_t) blockLength, 0.5f);
        for (int k = 0; k < blocks; ++k)
        {
            // One louder sample in a single block halfway through: its peak has to survive
            // whichever take collects it.
            block[0] = (k == blocks / 2) ? 0.9f : 0.5f;
            const float* channels[] = { block.data(), block.data() };
            acc.add(channels, 2, blockLength);
        }
        done = true;
    });

    long long counts[2] = {};
    double sums[2] = {};
    float peaks[2] = {};
    auto takeAll = [&]
    {
        for (int c = 0; c < 2; ++c)
        {
            // Each take holds only what came since the last, so counts and sums are added up and
            // peaks are combined by maximum.
            const auto r = acc.take(c);
            counts[c] += r.sampleCount;
            sums[c] += r.sumSquares;
            peaks[c] = std::max(peaks[c], r.peak);
        }
    };
    while (! done.load())
        takeAll();
    writer.join();
    takeAll();

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(counts[c], (long long) blocks * blockLength);
        // 320,000 samples of 0.5 squared make 80,000, and the one 0.9 adds 0.81 - 0.25 = 0.56. The
        // sum gets a relative tolerance for float rounding, about 8 here, while the sample count
        // must match exactly.
        const double expected = blocks * blockLength * 0.25 + (0.81 - 0.25);
        EXPECT_NEAR(sums[c], expected, expected * 1e-4);
        EXPECT_FLOAT_EQ(peaks[c], 0.9f);
    }
}
