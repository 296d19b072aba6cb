#include <gtest/gtest.h>

#include "engine/FilterDesign.h"

#include <cstring>
#include <limits>
#include <random>

namespace
{
bool sameBits(const dorven::BiquadCascade& a, const dorven::BiquadCascade& b)
{
    return a.numSections == b.numSections && std::memcmp(a.sections.data(), b.sections.data(), sizeof(a.sections)) == 0;
}
} // namespace

// A band's running filter, designed in place with its kept tangent and amplitude, is bit for bit
// the cascade designBandFilter gives: through glides of one value at a time, jumps of several,
// every shape, slope and analog setting, values beyond the limits and a change of rate.
TEST(RunningFilterDesign, GivesTheBandFilterBitForBit)
{
    const int slopes[] = { 3, 6, 9, 12, 15, 18, 24, 30, 36, 48, 72, 96, 1000 };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 999);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    dorven::RunningFilterDesign designer;
    dorven::BiquadCascade running;
    dorven::FilterSpec spec;
    double rate = 48000.0;
    for (int i = 0; i < 40000; ++i)
    {
        const int a = pick(random);
        if (a < 400)
            spec.freq *= 1.0 + 0.02 * (unit(random) - 0.5); // a frequency glide
        else if (a < 700)
            spec.gain += 0.3 * (unit(random) - 0.5); // a gain glide, or the dynamics
        else if (a < 800)
            spec.q *= 1.0 + 0.05 * (unit(random) - 0.5);
        else if (a < 880)
        {
            spec.type = pick(random) % 11; // 10: no shape, a pass-through
            spec.slope = slopes[pick(random) % 13];
            spec.analog = pick(random) % 3 == 0;
        }
        else if (a < 960)
        {
            spec.freq = 5.0 * std::pow(5000.0, unit(random));
            spec.gain = 140.0 * (unit(random) - 0.5);
            spec.q = 0.01 * std::pow(5000.0, unit(random));
        }
        else if (a < 990)
        {
            const double odd[] = { 0.0, -5.0, 1.0e6, std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity() };
            (a % 3 == 0 ? spec.freq : a % 3 == 1 ? spec.gain : spec.q) = odd[pick(random) % 5];
        }
        else
            rate = rate == 48000.0 ? 96000.0 : 48000.0;
        if (! std::isfinite(spec.freq) || spec.freq <= 0.0 || spec.freq > 1.0e5)
            spec.freq = a % 2 == 0 ? spec.freq : 1000.0; // beyond the limits once, then back
        if (! std::isfinite(spec.gain) || std::abs(spec.gain) > 200.0)
            spec.gain = a % 2 == 0 ? spec.gain : 0.0;
        if (! std::isfinite(spec.q) || spec.q <= 0.0 || spec.q > 1.0e4)
            spec.q = a % 2 == 0 ? spec.q : 1.0;

        designer.design(running, spec, rate);
        const auto fresh = dorven::designBandFilter(spec, rate);
        ASSERT_TRUE(sameBits(running, fresh)) << "step " << i << ": type " << spec.type << ", slope " << spec.slope
                                              << ", " << spec.freq << " Hz, " << spec.gain << " dB, Q " << spec.q;
    }
}
