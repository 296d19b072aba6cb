#include <gtest/gtest.h>

#include "engine/BiquadKernels.h"
#include "engine/SimdLevel.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using dorven::Biquad;
using dorven::StereoSection;

namespace
{
// Plain transposed direct form II, section by section, one channel at a time.
void reference(const std::vector<Biquad>& sections, std::vector<std::array<double, 4>>& state, double* x, int frames)
{
    for (size_t s = 0; s < sections.size(); ++s)
        for (int c = 0; c < 2; ++c)
        {
            const Biquad& q = sections[s];
            double s1 = state[s][(size_t) c], s2 = state[s][(size_t) c + 2];
            for (int j = 0; j < frames; ++j)
            {
                const double in = x[2 * j + c];
                const double out = q.b0 * in + s1;
                s1 = q.b1 * in - q.a1 * out + s2;
                s2 = q.b2 * in - q.a2 * out;
                x[2 * j + c] = out;
            }
            state[s][(size_t) c] = s1;
            state[s][(size_t) c + 2] = s2;
        }
}
} // namespace

// The chain kernel (wavefront or not) filters exactly like the sections in series, whatever the
// number of sections (groups of 24, eight, four and padding) and the number of frames, and keeps
// every section's state from call to call.
TEST(EqEngineKernels, ChainOfSectionsMatchesSectionsInSeries)
{
    dorven::test::NoiseSource noise(99);
    for (int count : { 1, 3, 4, 5, 8, 9, 16, 23, 24, 25, 30, 48, 49 })
    {
        std::vector<Biquad> sections((size_t) count);
        for (int s = 0; s < count; ++s)
        {
            // Stable sections: poles inside the unit circle.
            const double r = 0.5 + 0.45 * (0.5 + 0.5 * noise.next());
            const double w = 3.0 * (0.5 + 0.5 * noise.next());
            sections[(size_t) s] = { 1.0 + 0.3 * noise.next(), 0.5 * noise.next(), 0.3 * noise.next(),
                                     -2.0 * r * std::cos(w), r * r };
        }
        std::vector<std::array<double, 4>> stateA((size_t) count, { 0.0, 0.0, 0.0, 0.0 }), stateB = stateA;
        std::vector<StereoSection> chain((size_t) count);
        for (int s = 0; s < count; ++s)
            chain[(size_t) s] = { &sections[(size_t) s], stateA[(size_t) s].data(), 0, nullptr };

        for (int frames : { 32, 1, 7, 8, 9, 15, 32, 2, 31, 22, 23, 24, 25, 512, 1024 })
        {
            std::vector<double> a((size_t) frames * 2), b;
            for (auto& v : a)
                v = noise.next();
            b = a;
            dorven::runStereoSections(chain.data(), count, a.data(), frames);
            reference(sections, stateB, b.data(), frames);
            // Rounding (FMA against separate multiply and add) grows with the chain's gain and length.
            double scale = count > 30 ? 20.0 : 1.0;
            for (double v : b)
                scale = std::max(scale, std::abs(v));
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_NEAR(a[i], b[i], 1e-9 * scale) << count << " sections, " << frames << " frames, value " << i;
            for (int s = 0; s < count; ++s)
                for (int v = 0; v < 4; ++v)
                    ASSERT_NEAR(stateA[(size_t) s][(size_t) v], stateB[(size_t) s][(size_t) v], 1e-9 * scale);
        }
    }
}

// Gliding sections (a set of coefficients per 32-frame sub-block) and sections whose channels run
// on coefficients of their own filter like each channel's sections in series, sub-block by
// sub-block, at every vector level: chains around the group sizes, mixed with fixed sections,
// calls of any length (the sub-blocks start at each call's first frame).
TEST(EqEngineKernels, GlidingAndTwoChannelSectionsMatchSectionsInSeries)
{
    using dorven::simd::Level;
    constexpr int blocks = 1024 / dorven::sectionSubBlock;
    dorven::test::NoiseSource noise(5);
    auto randomSection = [&noise] {
        const double r = 0.5 + 0.45 * (0.5 + 0.5 * noise.next());
        const double w = 3.0 * (0.5 + 0.5 * noise.next());
        return Biquad { 1.0 + 0.3 * noise.next(), 0.5 * noise.next(), 0.3 * noise.next(), -2.0 * r * std::cos(w),
                        r * r };
    };
    const Level before = dorven::simd::activeLevel();
    for (const Level level : { Level::portable, Level::avx2, Level::avx512 })
    {
        if (dorven::simd::forceLevel(level) != level)
            continue;
        for (int count : { 1, 3, 8, 9, 24, 25 })
        {
            // [section][channel][block]: gliding sections change every block, two-channel ones
            // differ between the channels, the others keep one set.
            std::vector<std::array<std::vector<Biquad>, 2>> sets((size_t) count);
            std::vector<StereoSection> chain((size_t) count);
            std::vector<std::array<double, 4>> stateA((size_t) count, { 0.0, 0.0, 0.0, 0.0 }), stateB = stateA;
            for (int s = 0; s < count; ++s)
            {
                const bool gliding = s % 3 != 1, twoChannel = s % 4 >= 2;
                auto& set = sets[(size_t) s];
                for (int c = 0; c < 2; ++c)
                {
                    set[(size_t) c].resize(blocks);
                    const Biquad start = c == 1 && ! twoChannel ? set[0][0] : randomSection();
                    for (int b = 0; b < blocks; ++b)
                    {
                        Biquad q = start;
                        if (gliding)
                        {
                            q.b1 += 0.002 * b * (c + 1);
                            q.a2 *= 1.0 - 0.001 * b;
                        }
                        set[(size_t) c][(size_t) b] = c == 1 && ! twoChannel ? set[0][(size_t) b] : q;
                    }
                }
                chain[(size_t) s] = { set[0].data(), stateA[(size_t) s].data(), gliding ? 1 : 0,
                                      twoChannel ? set[1].data() : nullptr };
            }
            for (int frames : { 1024, 33, 64, 512, 7, 200, 129 })
            {
                std::vector<double> a((size_t) frames * 2), b;
                for (auto& v : a)
                    v = noise.next();
                b = a;
                dorven::runStereoSections(chain.data(), count, a.data(), frames);
                for (int s = 0; s < count; ++s)
                    for (int c = 0; c < 2; ++c)
                    {
                        double s1 = stateB[(size_t) s][(size_t) c], s2 = stateB[(size_t) s][(size_t) c + 2];
                        for (int j = 0; j < frames; ++j)
                        {
                            const int block = chain[(size_t) s].stride != 0 ? j / dorven::sectionSubBlock : 0;
                            const Biquad& q = sets[(size_t) s][(size_t) c][(size_t) block];
                            const double in = b[2 * (size_t) j + (size_t) c];
                            const double out = q.b0 * in + s1;
                            s1 = q.b1 * in - q.a1 * out + s2;
                            s2 = q.b2 * in - q.a2 * out;
                            b[2 * (size_t) j + (size_t) c] = out;
                        }
                        stateB[(size_t) s][(size_t) c] = s1;
                        stateB[(size_t) s][(size_t) c + 2] = s2;
                    }
                double scale = 1.0;
                for (double v : b)
                    scale = std::max(scale, std::abs(v));
                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_NEAR(a[i], b[i], 1e-9 * scale) << dorven::simd::levelName(level) << ", " << count
                                                          << " sections, " << frames << " frames, value " << i;
            }
        }
    }
    dorven::simd::forceLevel(before);
}
