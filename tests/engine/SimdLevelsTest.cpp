/*
 * Runs the same work at each instruction set level the processor supports and compares it with the
 * portable path, from single kernels up to the whole engine. Each test packs its job into a
 * function that returns all results as one vector, and compareLevels repeats it under each forced
 * level. The active level is global state, so it is saved before and put back after the runs. A
 * job must start from the same input and fresh filter state each time, or the runs could not be
 * compared. Tolerances depend on the arithmetic: exact for conversions and peaks, rounding only
 * for sums and filters.
 */
#include <gtest/gtest.h>

#include "engine/BiquadKernels.h"
#include "engine/ConvolutionKernels.h"
#include "engine/EqEngine.h"
#include "engine/FrameKernels.h"
#include "engine/MeterKernels.h"
#include "engine/SimdLevel.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using dorven::simd::Level;

namespace
{
// Every level this processor supports, lowest first.
std::vector<Level> availableLevels()
{
    std::vector<Level> levels;
    // The levels are compared by their order in the enumeration, so a higher level counts as
    // supported only if it is not above the processor's own.
    for (const Level l : { Level::portable, Level::avx2, Level::avx512 })
        if (l <= dorven::simd::supportedLevel())
            levels.push_back(l);
    return levels;
}

// Runs the job at each level and compares what it returns with the portable path's result.
template <typename Result>
void compareLevels(const std::function<Result()>& job,
                   const std::function<void(const Result&, const Result&, Level)>& check)
{
    // The job runs first at the portable level for the reference. That level is also in the list,
    // so it runs a second time, which reveals a job that does not repeat itself. An assertion that
    // fails inside check leaves only that call, and the next level is still compared. Callers name
    // Result explicitly because it cannot be deduced from a lambda.
    const Level before = dorven::simd::activeLevel();
    dorven::simd::forceLevel(Level::portable);
    const Result reference = job();
    for (const Level level : availableLevels())
    {
        ASSERT_EQ(dorven::simd::forceLevel(level), level);
        check(reference, job(), level);
    }
    dorven::simd::forceLevel(before);
}

// Greatest magnitude in the vector, zero if it is empty. The engine test scales its tolerance with
// it.
double largest(const std::vector<float>& x)
{
    double m = 0.0;
    for (float v : x)
        m = std::max(m, (double) std::abs(v));
    return m;
}
} // namespace

TEST(SimdLevel, NamesParseAndForcingIsCappedAtTheProcessor)
{
    struct Case
    {
        const char* text;
        bool parses;
        Level level;
    };
    // Only the exact lower case names parse; another case, a trailing blank or an unknown name is
    // refused. The refused rows expect portable because that is the value parsed starts with and a
    // failure leaves it alone.
    for (const Case& c : { Case { "avx512", true, Level::avx512 }, Case { "avx2", true, Level::avx2 },
                           Case { "portable", true, Level::portable }, Case { "AVX2", false, Level::portable },
                           Case { "avx2 ", false, Level::portable }, Case { "", false, Level::portable },
                           Case { "sse4", false, Level::portable } })
    {
        Level parsed = Level::portable;
        EXPECT_EQ(dorven::simd::parseLevel(c.text, parsed), c.parses) << c.text;
        EXPECT_EQ(parsed, c.level) << c.text;
        if (c.parses)
        {
            EXPECT_STREQ(dorven::simd::levelName(c.level), c.text);
        }
    }
    // Starts from a value other than portable, so a null text that reset the result would be
    // noticed.
    Level untouched = Level::avx2;
    EXPECT_FALSE(dorven::simd::parseLevel(nullptr, untouched));
    EXPECT_EQ(untouched, Level::avx2);

    const Level before = dorven::simd::activeLevel();
    EXPECT_LE(before, dorven::simd::supportedLevel());
    // forceLevel returns the level really set. On a processor that stops at AVX2, asking for
    // AVX-512 gives AVX2.
    EXPECT_EQ(dorven::simd::forceLevel(Level::avx512), dorven::simd::supportedLevel());
    EXPECT_EQ(dorven::simd::activeLevel(), dorven::simd::supportedLevel());
    EXPECT_EQ(dorven::simd::forceLevel(Level::portable), Level::portable);
    EXPECT_EQ(dorven::simd::activeLevel(), Level::portable);
    dorven::simd::forceLevel(before);
}

// The chain kernel at every level against the portable path, over chain lengths around the group
// sizes and frame counts around the wide kernel's threshold, state carried over between calls.
TEST(SimdLevels, BiquadChainMatchesPortable)
{
    using Run = std::vector<double>;
    for (int count : { 1, 5, 9, 24, 30 })
    {
        dorven::test::NoiseSource noise((std::uint32_t) count);
        std::vector<dorven::Biquad> sections((size_t) count);
        for (auto& q : sections)
        {
            // Places a pole pair at radius r and angle w. With noise between -1 and 1 the radius
            // stays between 0.5 and 0.95, inside the unit circle, so even a long chain does not
            // run away.
            const double r = 0.5 + 0.45 * (0.5 + 0.5 * noise.next()), w = 3.0 * (0.5 + 0.5 * noise.next());
            q = { 1.0 + 0.3 * noise.next(), 0.5 * noise.next(), 0.3 * noise.next(), -2.0 * r * std::cos(w), r * r };
        }
        // 700 stereo frames, interleaved, which is the sum of the four call lengths below: 7 + 128
        // + 512 + 53.
        std::vector<double> input(2 * 700);
        for (auto& v : input)
            v = noise.next();
        auto job = [&] {
            // Four state values for each section, zeroed on each run. The chain holds pointers
            // into this vector and into sections, so neither may be resized while it is in use.
            std::vector<double> state(4 * (size_t) count, 0.0);
            std::vector<dorven::StereoSection> chain((size_t) count);
            for (int s = 0; s < count; ++s)
                chain[(size_t) s] = { &sections[(size_t) s], state.data() + 4 * s, 0, nullptr };
            Run out(input);
            int done = 0;
            for (int frames : { 7, 128, 512, 53 })
            {
                dorven::runStereoSections(chain.data(), count, out.data() + 2 * done, frames);
                done += frames;
            }
            // The final filter state follows the 1400 output values, so a level that leaves a
            // different state for the next call fails too.
            out.insert(out.end(), state.begin(), state.end());
            return out;
        };
        compareLevels<Run>(job, [&](const Run& want, const Run& got, Level level) {
            // The error is measured against the largest value of the whole run, at least 1,
            // because the sections can amplify and rounding grows with the signal.
            double scale = 1.0;
            for (double v : want)
                scale = std::max(scale, std::abs(v));
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 1e-9 * scale)
                    << dorven::simd::levelName(level) << ", " << count << " sections, value " << i;
        });
    }
}

// The phase stage's multiply-accumulate (one signal, adding or not, and two signals through the
// same partitions) for bin counts that are and are not multiples of the vector widths.
TEST(SimdLevels, MultiplyAccumulateMatchesPortable)
{
    using Run = std::vector<float>;
    struct Case
    {
        int bins, partitions;
    };
    // 257 and 1025 leave one bin over after full vectors, 13 leaves several, and 8 fills one
    // vector of eight floats but not one of sixteen.
    for (const Case c : { Case { 257, 8 }, Case { 1025, 3 }, Case { 13, 1 }, Case { 8, 2 }, Case { 1025, 32 } })
    {
        dorven::test::NoiseSource noise(3);
        // Two floats for each bin, one for the real and one for the imaginary part.
        const size_t part = 2 * (size_t) c.bins;
        std::vector<float> h(part * (size_t) c.partitions), x0(h.size()), x1(h.size()), start(2 * (size_t) c.bins);
        for (auto* v : { &h, &x0, &x1, &start })
            for (auto& f : *v)
                f = noise.next();
        std::vector<const float*> p0, p1;
        for (int m = 0; m < c.partitions; ++m)
        {
            // Slots in another order than the partitions, as the delay line hands them out.
            const int slot = (m * 5 + 1) % c.partitions;
            // The step of 5 shares no factor with the partition counts used here, so each slot is
            // taken once. Eight partitions give 1, 6, 3, 0, 5, 2, 7, 4.
            p0.push_back(x0.data() + part * (size_t) slot);
            p1.push_back(x1.data() + part * (size_t) slot);
        }
        const dorven::MultiplyAccumulate job { p0.data(), h.data(), c.partitions, c.bins };
        auto run = [&] {
            // The adding call starts from noise, so its old content must survive in the sum. The
            // others start from 7, so a level that adds where the portable path overwrites gives a
            // different result.
            Run added(start), fresh(start.size(), 7.0f), two(4 * (size_t) c.bins, 7.0f);
            dorven::multiplyAccumulate(job, added.data(), added.data() + c.bins, true);
            dorven::multiplyAccumulate(job, fresh.data(), fresh.data() + c.bins, false);
            dorven::multiplyAccumulateTwo(job, p1.data(), two.data(), two.data() + c.bins, two.data() + 2 * c.bins,
                                          two.data() + 3 * c.bins);
            // The position in a failure message tells the call: below 2 * bins it is the adding
            // one, below 4 * bins the overwriting one, and above that the one with two signals.
            Run all(added);
            all.insert(all.end(), fresh.begin(), fresh.end());
            all.insert(all.end(), two.begin(), two.end());
            return all;
        };
        compareLevels<Run>(run, [&](const Run& want, const Run& got, Level level) {
            // Sums of products of values up to 1: rounding grows with the number of partitions.
            const float tolerance = 2e-6f * (float) (c.partitions + 1);
            // One partition allows an error of 4e-6 and 32 allow 6.6e-5.
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_NEAR(got[i], want[i], tolerance)
                    << dorven::simd::levelName(level) << ", " << c.bins << " bins, value " << i;
        });
    }
}

// Covers the sample peak, the sum of squares and the weighted sum through two filters, for lengths
// just below, at and above 4 and 16, where a vector loop hands over to its remainder.
TEST(SimdLevels, MeterKernelsMatchPortable)
{
    using Run = std::vector<double>;
    for (int n : { 1, 2, 3, 4, 5, 15, 16, 17, 512, 1000 })
    {
        dorven::test::NoiseSource noise((std::uint32_t) n);
        std::vector<float> l((size_t) n), r((size_t) n);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = noise.next();
            r[i] = 0.5f * noise.next();
        }
        const dorven::Biquad shelf { 1.53, -2.69, 1.19, -1.69, 0.73 }, highPass { 1.0, -2.0, 1.0, -1.99, 0.99 };
        auto run = [&] {
            float peak = 0.0f;
            double sum = 0.0;
            dorven::peakAndSumOfSquares(l.data(), n, peak, sum);
            // Each channel carries four state values that the call updates. The left ones start
            // away from zero, so a level that ignores the incoming state is noticed; both arrays
            // are new on each run.
            double ls[4] { 0.1, -0.2, 0.0, 0.05 }, rs[4] {};
            const double weighted = dorven::weightedSumOfSquares(shelf, highPass, l.data(), r.data(), ls, rs, n);
            return Run { (double) peak, sum, weighted, ls[0], ls[1], ls[2], ls[3], rs[0], rs[1], rs[2], rs[3] };
        };
        compareLevels<Run>(run, [&](const Run& want, const Run& got, Level level) {
            // A maximum involves no rounding, so the order in which samples are compared cannot
            // change it and the peak must be equal. The sums may be added in another order and get
            // a small relative tolerance.
            EXPECT_EQ(got[0], want[0]) << dorven::simd::levelName(level) << ", " << n << " samples: peak";
            for (size_t i = 1; i < want.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::abs(want[i])))
                    << dorven::simd::levelName(level) << ", " << n << " samples, value " << i;
        });
    }
}

// The float/double frame conversions around the chain are exact: the same bits at every level,
// for lengths below, at and between the vector widths, with and without a gain.
TEST(SimdLevels, FrameConversionsMatchPortable)
{
    using Run = std::vector<double>;
    for (int n : { 1, 3, 4, 7, 8, 9, 17, 512 })
        for (double gain : { 1.0, 0.7071 })
        {
            dorven::test::NoiseSource noise((std::uint32_t) (n + 1000));
            std::vector<float> l((size_t) n), r((size_t) n);
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = noise.next() * 3.0f;
                // The first right sample is negative zero, which compares equal to zero but has
                // other bits. This is why the check below uses memcmp.
                r[i] = i == 0 ? -0.0f : noise.next() * 1.0e-3f;
            }
            auto run = [&] {
                // The extra element stays at 99 unless a level writes past the last frame.
                std::vector<double> frames(2 * (size_t) n + 1, 99.0), scaled((size_t) 2 * n);
                dorven::interleaveFrames(l.data(), r.data(), gain, frames.data(), n);
                for (size_t i = 0; i < scaled.size(); ++i)
                    scaled[i] = frames[i] * 1.000001; // not exactly a float any more
                // Each channel is followed by one guard value. For n = 3 the left channel takes 0
                // to 2, its guard is 3, the right channel takes 4 to 6 and its guard is 7.
                std::vector<float> back(2 * (size_t) n + 2, 99.0f);
                dorven::deinterleaveFrames(scaled.data(), back.data(), back.data() + n + 1, n);
                // Widening float to double is exact, so the returned samples can share the vector
                // of doubles without hiding a difference.
                Run all(frames.begin(), frames.end());
                all.insert(all.end(), back.begin(), back.end());
                return all;
            };
            compareLevels<Run>(run, [&](const Run& want, const Run& got, Level level) {
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(double)), 0)
                        << dorven::simd::levelName(level) << ", " << n << " frames, gain " << gain << ", value " << i
                        << ": " << got[i] << " vs " << want[i];
            });
        }
}

// The whole engine at every level gives the portable path's output within float rounding, in
// each processing mode, with static, dynamic and spectral bands, some of them on mid or side.
TEST(SimdLevels, EngineOutputMatchesPortable)
{
    using Run = std::vector<float>;
    struct Case
    {
        const char* name;
        int mode, resolution;
        bool dynamicAndSpectral;
    };
    for (const Case c : { Case { "zero latency", 0, 1, false }, Case { "natural phase", 1, 1, false },
                          Case { "linear phase low", 2, 0, false }, Case { "mixed", 0, 1, true } })
    {
        auto run = [&] {
            // The engine is built and prepared inside the job, so each level begins without
            // history and does its setup under the level being tested.
            dorven::EqEngine engine;
            for (int b = 0; b < dorven::numBands; ++b)
            {
                // The bands are evenly spaced in pitch from 30 Hz for the first to 16 kHz for band
                // index 23, with boosts and cuts in turn.
                auto band = dorven::test::usedBand(dorven::bell, (float) (30.0 * std::pow(16000.0 / 30.0, b / 23.0)),
                                                   b % 2 == 0 ? 6.0f : -6.0f);
                // In the mixed case the index decides: a remainder of 1 by three is dynamic, 2 is
                // dynamic and spectral, and 0 stays static.
                if (c.dynamicAndSpectral && b % 3 != 0)
                {
                    band.dynamic = true;
                    band.spectral = b % 3 == 2;
                    band.threshold = -40.0f;
                }
                // Picks bands 3, 9, 15 and 21, all of them static: 3 and 15 work on mid, 9 and 21
                // on side.
                if (c.dynamicAndSpectral && b % 6 == 3)
                    band.placement = b % 12 == 3 ? dorven::placeMid : dorven::placeSide;
                engine.setBand(b, band);
            }
            dorven::GlobalSettings globals;
            globals.mode = c.mode;
            globals.lpResolution = c.resolution;
            engine.setGlobals(globals);
            engine.prepare(48000.0, 2);
            dorven::test::NoiseSource noise(11);
            constexpr int frames = 8192, block = 512;
            // The left channel fills the first half and the right channel the second. The engine
            // processes in place, so the noise written here is replaced block by block with the
            // output.
            Run out(2 * frames);
            for (int i = 0; i < 2 * frames; ++i)
                out[(size_t) i] = 0.5f * noise.next();
            for (int offset = 0; offset < frames; offset += block)
            {
                // Both pointers advance together, the right one always 8192 samples after the
                // left, through 16 blocks of 512. No sidechain is passed.
                float* channels[2] = { out.data() + offset, out.data() + frames + offset };
                engine.process(channels, 2, block, nullptr, 0);
            }
            return out;
        };
        compareLevels<Run>(run, [&](const Run& want, const Run& got, Level level) {
            // The tolerance follows the loudest output sample but never falls below 2e-6, so
            // boosts do not make it too strict.
            const double tolerance = 2e-6 * std::max(1.0, largest(want));
            double worst = 0.0;
            for (size_t i = 0; i < want.size(); ++i)
                worst = std::max(worst, (double) std::abs(got[i] - want[i]));
            EXPECT_LE(worst, tolerance) << c.name << " at " << dorven::simd::levelName(level);
        });
    }
}
