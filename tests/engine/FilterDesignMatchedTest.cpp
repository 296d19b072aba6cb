/*
 * Checks digital filter sections designed to follow the magnitude of an analogue prototype right
 * up to half the sample rate. The tests evaluate each section on the unit circle and the prototype
 * on the imaginary axis, both in radians per sample, so the two can be compared at the same
 * number. One table of designs, brought to a common signature, drives the tests of properties that
 * hold for each shape: cut against boost, zero gain and unusable input. The general first- and
 * second-order matching and the inversion of a section are tested on their own with explicit
 * coefficients.
 */
#include <gtest/gtest.h>

#include "engine/AnalogMatched.h"

#include <cmath>
#include <complex>
#include <limits>

using dorven::Biquad;
using cd = std::complex<double>;

namespace
{
constexpr double pi = 3.14159265358979323846;

double db(cd h) { return 20.0 * std::log10(std::abs(h)); }
double sectionDb(const Biquad& s, double w) { return db(s.response(w)); }
// Converts hertz to radians per sample, so half the sample rate becomes pi.
double sectionDbAt(const Biquad& s, double hz, double fs) { return sectionDb(s, 2.0 * pi * hz / fs); }

// Squared magnitude of (k2 s^2 + k1 s + k0) / (s^2 + d1 s + d0) at s = jx, in dB.
double prototypeDb(double k2, double k1, double k0, double d1, double d0, double x)
{
    // At x = 0 only k0 / d0 remains, and for large x the ratio tends to k2; these are the two
    // plateaus of a shelf.
    const cd s(0.0, x);
    return db((k2 * s * s + k1 * s + k0) / (s * s + d1 * s + d0));
}

using Design = Biquad (*)(double, double, double, double);
// A first-order shelf has no Q, so the wrappers drop the fourth argument to fit the shared
// function type.
Biquad lowShelf1(double f, double fs, double g, double) { return dorven::designMatchedLowShelf1(f, fs, g); }
Biquad highShelf1(double f, double fs, double g, double) { return dorven::designMatchedHighShelf1(f, fs, g); }

const struct
{
    const char* name;
    Design design;
} designs[] = {
    { "low shelf 1", lowShelf1 },
    { "high shelf 1", highShelf1 },
    { "low shelf 2", dorven::designMatchedLowShelf2 },
    { "high shelf 2", dorven::designMatchedHighShelf2 },
    { "bell", dorven::designMatchedBell },
};
} // namespace

TEST(FilterDesignMatched, WorkedFigures)
{
    const double fs = 48000.0, w = 2.0 * pi * 1000.0 / fs;
    const Biquad bell = dorven::designMatchedBell(1000, fs, 12, 1);
    EXPECT_NEAR(sectionDbAt(bell, 1000, fs), 12.0, 1e-9);
    EXPECT_NEAR(sectionDb(bell, 0.0), 0.0, 1e-9);
    // The amplitude ratio is split between numerator and denominator: at x = w the prototype below
    // is a * a, and with a = 1.995 that is the full 12 dB.
    const double a = std::pow(10.0, 12.0 / 40.0);
    const double nyquistPrototype = prototypeDb(1, a * w, w * w, w / a, w * w, pi);
    EXPECT_NEAR(nyquistPrototype, 0.028, 0.0005);
    // A bilinear design would have exactly 0 dB here, because it maps infinite frequency to half
    // the sample rate; the matched one keeps the small remainder of the prototype.
    EXPECT_NEAR(sectionDb(bell, pi), nyquistPrototype, 1e-9);

    const Biquad low1 = dorven::designMatchedLowShelf1(1000, fs, 12);
    EXPECT_NEAR(sectionDb(low1, 0.0), 12.0, 1e-9);
    // The first-order shelf is held to half its gain at the corner only within 0.1 dB, whereas the
    // second-order one below meets it to rounding.
    EXPECT_NEAR(sectionDbAt(low1, 1000, fs), 6.0, 0.1);
    const Biquad high1 = dorven::designMatchedHighShelf1(1000, fs, 12);
    EXPECT_NEAR(sectionDb(high1, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(sectionDbAt(high1, 1000, fs), 6.0, 0.1);

    const Biquad high2 = dorven::designMatchedHighShelf2(15000, fs, 12, 0.7071067811865476);
    EXPECT_NEAR(sectionDbAt(high2, 15000, fs), 6.0, 1e-9);
    // Half the rate is only 0.68 octave above the 15 kHz corner, so the shelf has not yet reached
    // its 12 dB plateau.
    EXPECT_NEAR(sectionDb(high2, pi), 10.1, 0.05);
}

TEST(FilterDesignMatched, CutIsTheExactReciprocalOfTheBoost)
{
    for (const auto& d : designs)
        for (double fs : { 44100.0, 96000.0 })
            for (double f : { 40.0, 1000.0, 0.45 * fs })
                for (double gain : { 3.0, 18.0, 60.0 })
                {
                    // Boost and cut in series must cancel, so their dB values are opposite at each
                    // of the 33 frequencies from 0 to pi. The corner at 0.45 of the rate and the
                    // gain of 60 dB strain this most.
                    const Biquad boost = d.design(f, fs, gain, 1.7), cut = d.design(f, fs, -gain, 1.7);
                    for (int k = 0; k <= 32; ++k)
                    {
                        const double w = pi * k / 32.0;
                        EXPECT_NEAR(sectionDb(boost, w), -sectionDb(cut, w), 1e-7) << d.name << " " << f << " " << gain;
                    }
                }
}

TEST(FilterDesignMatched, ZeroGainIsIdentity)
{
    for (const auto& d : designs)
        for (int k = 0; k <= 16; ++k)
            EXPECT_NEAR(std::abs(d.design(2000, 48000, 0.0, 0.8).response(pi * k / 16.0) - 1.0), 0.0, 1e-12) << d.name;
}

TEST(FilterDesignMatched, PolesAreMatchedAndMagnitudeHitsThePrototype)
{
    // Coefficients of the prototype numerator and denominator, then the frequency in radians per
    // sample at which the magnitude is to be matched besides 0 and pi.
    struct Case
    {
        double k2, k1, k0, d1, d0, wMatch;
    };
    const Case cases[] = {
        { 1.0, 0.4, 0.09, 0.1, 0.09, 0.3 },     // resonant (zeta < 1)
        { 1.0, 2.5, 0.3, 3.0, 0.25, 1.2 },      // over-damped (zeta > 1)
        { 1.0, 0.01, 9.0, 0.002, 9.0, 3.0 },    // near fs/2, matching point clamped to 0.98 pi
        { 0.5, 0.0, 1e-6, 0.001, 1e-6, 0.001 }, // very low corner
    };
    for (const auto& c : cases)
    {
        const Biquad s = dorven::matchedSecondOrder(c.k2, c.k1, c.k0, c.d1, c.d0, c.wMatch);
        // The complex root covers both kinds of damping: the first case has 0.01 - 0.36 under the
        // root and gives a conjugate pair, the second has 9 - 1 and gives two real poles.
        const cd root = std::sqrt(cd(c.d1 * c.d1 - 4.0 * c.d0, 0.0));
        const cd p1 = 0.5 * (-c.d1 + root), p2 = 0.5 * (-c.d1 - root);
        EXPECT_NEAR(s.a1, -(std::exp(p1) + std::exp(p2)).real(), 1e-12);
        // Each pole p moves to exp(p). The poles sum to -d1, so a2 is exp(-d1), about 0.905 in the
        // first case.
        EXPECT_NEAR(s.a2, std::exp(p1 + p2).real(), 1e-12);
        const double wm = std::min(c.wMatch, 0.98 * pi);
        // Three numerator coefficients can meet three magnitudes, which is why the match is exact
        // at these points and is not asked for between them.
        for (double x : { 0.0, pi, wm })
            EXPECT_NEAR(sectionDb(s, x), prototypeDb(c.k2, c.k1, c.k0, c.d1, c.d0, x), 1e-6) << c.k2 << " " << c.d1 << " at " << x;
    }
    // 0.98 pi is about 3.079, so 3.1 is pulled down to it. The third point must stay apart from
    // pi, or it would add no condition of its own.
    EXPECT_EQ(dorven::matchedSecondOrder(1, 0.01, 9, 0.002, 9, 3.1).b0,
              dorven::matchedSecondOrder(1, 0.01, 9, 0.002, 9, 0.98 * pi).b0);
    // The same holds at the lower end, where a match point of 0 would coincide with the one at
    // zero frequency.
    EXPECT_EQ(dorven::matchedSecondOrder(1, 0.4, 0.09, 0.1, 0.09, 0.0).b0,
              dorven::matchedSecondOrder(1, 0.4, 0.09, 0.1, 0.09, 0.0001).b0);

    // The prototype is (0.25 s + 0.3) / (s + 0.6). Two numerator coefficients are enough for the
    // gain at 0, here 0.5 or -6 dB, and at pi.
    const Biquad first = dorven::matchedFirstOrder(0.25, 0.3, 0.6);
    EXPECT_NEAR(first.a1, -std::exp(-0.6), 1e-15);
    EXPECT_NEAR(sectionDb(first, 0.0), db(0.3 / 0.6), 1e-9);
    EXPECT_NEAR(sectionDb(first, pi), db(cd(0.3, 0.25 * pi) / cd(0.6, pi)), 1e-9);
}

TEST(FilterDesignMatched, InvertSection)
{
    const Biquad s { 1.3, -0.4, 0.2, -0.9, 0.35 };
    const Biquad inverse = dorven::invertSection(s);
    EXPECT_DOUBLE_EQ(inverse.b0, 1.0 / 1.3);
    // Inverting swaps numerator and denominator and divides by b0, so that the new denominator
    // again starts with 1.
    EXPECT_DOUBLE_EQ(inverse.b1, -0.9 / 1.3);
    EXPECT_DOUBLE_EQ(inverse.a1, -0.4 / 1.3);
    for (double w : { 0.0, 0.7, 2.9 })
        EXPECT_NEAR(std::abs(s.response(w) * inverse.response(w) - 1.0), 0.0, 1e-12);
    // A section without a usable inverse becomes identity rather than infinite.
    const Biquad none = dorven::invertSection({ 0.0, 1.0, 0.0, 0.0, 0.0 });
    // With b0 = 0 that division is impossible, so the result passes the signal unchanged.
    EXPECT_EQ(none.b0, 1.0);
    EXPECT_EQ(none.b1, 0.0);
}

TEST(FilterDesignMatched, NonFiniteInputsStayFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto& d : designs)
        for (double v : { nan, inf, -inf, 0.0, -5.0 })
        {
            // Each argument in turn takes the bad value while the others stay ordinary, so a
            // failure points to the one that was not handled.
            const Biquad variants[] = { d.design(v, 48000, 6, 1), d.design(1000, v, 6, 1), d.design(1000, 48000, v, 1),
                                        d.design(1000, 48000, 6, v) };
            for (const auto& s : variants)
                EXPECT_TRUE(std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1)
                            && std::isfinite(s.a2))
                    << d.name << " " << v;
        }
    // A non-finite frequency designs at the default 1 kHz, a rate of zero at 48 kHz.
    EXPECT_EQ(dorven::designMatchedBell(nan, 48000, 6, 1).b0, dorven::designMatchedBell(1000, 48000, 6, 1).b0);
    // Exact equality is right here, since the replaced value leads to the same calculation as the
    // default given outright.
    EXPECT_EQ(dorven::designMatchedBell(1000, 0.0, 6, 1).b0, dorven::designMatchedBell(1000, 48000, 6, 1).b0);
}
