/*
 * Works out the response each band shape should have from closed-form analog prototypes and
 * compares it with the cascade that designBandFilter returns. spec() fills a FilterSpec,
 * expectedDb() picks the formula for its type without calling engine code, and db() turns the
 * complex results into decibels. Further tests pin what a response curve cannot show: section
 * counts, the handling of out-of-range input, finite coefficients, stable poles and the absence of
 * allocations. The helpers keep no state, so the tests do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include "engine/AnalogMatched.h"
#include "engine/FilterDesign.h"
#include "support/TestSupport.h"

#include <cmath>
#include <complex>
#include <limits>
#include <string>

using dorven::BiquadCascade;
using dorven::FilterSpec;
using cd = std::complex<double>;

namespace
{
// Written out because M_PI is not part of standard C++.
constexpr double pi = 3.14159265358979323846;

enum Shape
{
    // The position is the number stored in FilterSpec::type, from bell = 0 to flatTilt = 9.
    // Several tests loop over 0 to 9 as plain integers, so reordering or inserting a shape here
    // would compare designs with the wrong formula.
    bell, lowShelf, highShelf, lowCut, highCut, notch, bandPass, tiltShelf, allPass, flatTilt
};

// Slopes in dB per octave. The values 3, 9 and 15 leave a remainder of 3 after division by 6 and
// so bring in the half-order part of the cuts. 1000 selects the brickwall for cuts, while shelves
// treat it as 96.
const int allSlopes[] = { 3, 6, 9, 12, 15, 18, 24, 30, 36, 48, 72, 96, 1000 };

// The type is a plain int so that tests can also pass numbers outside Shape, such as -1 or 12. The
// defaults describe a second-order Butterworth band with no gain.
FilterSpec spec(int type, double freq, double gain = 0.0, double q = 0.7071067811865476, int slope = 12,
                bool analog = false)
{
    // Positional initialisation: the order here has to follow the order of the fields in
    // FilterSpec. Frequency, gain and Q are all doubles, so a swap between them would still
    // compile.
    return { type, freq, gain, q, slope, analog };
}

// A magnitude of zero gives minus infinity, for example the ideal notch at its centre. Comparisons
// that may meet it need a branch for very low values before they subtract.
double db(cd h) { return 20.0 * std::log10(std::abs(h)); }

double designDb(const FilterSpec& s, double fs, double freq)
{
    return dorven::designBandFilter(s, fs).magnitudeDb(freq, fs);
}

// ---- Independent evaluation of what each design should be --------------------------------------
// Bilinear designs: the analog prototype at s = j tan(w/2) / tan(pi f / fs), normalised to the band.
// Matched designs: the analog prototype at s = j w, w in radians per sample.

// Second-order Butterworth pairs of order n from the textbook poles exp(j pi (2k + n - 1) / (2n));
// the pair nearest the axis gets its Q scaled by q / 0.7071.
cd butterworthLowPass(cd s, int n, double q)
{
    // Starts at unity, so order 0 would leave the signal unchanged.
    cd h = 1.0;
    double maxPairQ = 0.0;
    // The largest pair Q has to be known before the product is built, hence two passes over the
    // same poles. For n = 4, k = 1 lies at 112.5 degrees with real part -0.3827 and Q 1.3066, and
    // k = 2 lies at 157.5 degrees with Q 0.5412, so maxPairQ ends at 1.3066.
    for (int k = 1; k <= n; ++k)
    {
        const cd p = std::polar(1.0, pi * (2.0 * k + n - 1.0) / (2.0 * n));
        // The real pole of an odd order sits at angle pi, where sin(pi) in double is about 1.2e-16
        // and not zero. The margin keeps it from being taken for a pair.
        if (p.imag() > 1e-12)
            maxPairQ = std::max(maxPairQ, -1.0 / (2.0 * p.real()));
    }
    for (int k = 1; k <= n; ++k)
    {
        const cd p = std::polar(1.0, pi * (2.0 * k + n - 1.0) / (2.0 * n));
        // For n = 1 the one pole is -1 and this branch is the whole filter, so q has no effect on
        // a 6 dB/oct cut.
        if (std::abs(p.imag()) < 1e-12)
            h /= (s - p);
        else if (p.imag() > 0.0)
        {
            // Poles below the real axis are skipped because the quadratic already contains them:
            // with |p| = 1, (s - p)(s - conj p) equals s * s + s / pairQ + 1.
            double pairQ = -1.0 / (2.0 * p.real());
            // Scaling by q / 0.7071 leaves a plain Butterworth at the default Q. With n = 2 the
            // pair's own Q is 0.7071, so the result is q itself and the gain at the corner equals
            // q.
            if (std::abs(pairQ - maxPairQ) < 1e-12)
                pairQ *= q / 0.7071067811865476;
            h /= (s * s + s / pairQ + 1.0);
        }
    }
    return h;
}

// Magnitude of the Chebyshev polynomial of order n. It swings between -1 and 1 for |x| <= 1 and
// grows steeply outside.
double chebyshevPolynomial(int n, double x)
{
    if (std::abs(x) <= 1.0)
        return std::cos(n * std::acos(x));
    // acosh is defined from 1 upwards, so the absolute value is taken and the sign for x < -1 is
    // dropped. That sign exists for odd n alone, and the caller squares the order 16 result
    // anyway.
    return std::cosh(n * std::acosh(std::abs(x)));
}

// 3 dB/oct part: first-order steps evaluated one by one (bilinear, s = j tan(w/2)).
cd halfOrderCut(bool highPass, double f, double fs, double w)
{
    // Not normalised to the band, unlike the other bilinear prototypes: every step has its own
    // corner, so each is warped separately with tan(pi * corner / fs).
    const cd sd(0.0, std::tan(0.5 * w));
    cd h = 1.0;
    if (highPass)
    {
        // A staircase of poles one octave apart, each with a zero half an octave lower, averages 3
        // dB per octave. For f = 1000 the pairs are 1000/707, 500/354 and so on down to 31.25/22.1
        // Hz. Below the last zero the curve levels out at about -18 dB.
        for (int m = 0; m < 6; ++m)
        {
            const double pole = f / std::pow(2.0, m), zero = pole * std::sqrt(0.5);
            h *= (sd + std::tan(pi * zero / fs)) / (sd + std::tan(pi * pole / fs));
        }
    }
    else
    {
        // The steps climb from f and end at 0.49 fs, so their number depends on f. At 48 kHz the
        // limit is 23520 Hz: f = 10000 gives two steps (10000 and 20000), f = 15000 gives one, and
        // f = 23952 gives none and leaves h at 1.
        for (int m = 0; m < 6 && f * std::pow(2.0, m) < 0.49 * fs; ++m)
        {
            // Without the cap, a pole at 20000 Hz would put its zero at 28284 Hz, beyond half of
            // 48 kHz, where the tangent turns negative and the step is no longer a gentle slope.
            const double pole = f * std::pow(2.0, m), zero = std::min(0.49 * fs, pole * std::sqrt(2.0));
            const double wp = std::tan(pi * pole / fs), wz = std::tan(pi * zero / fs);
            // The factor wp / wz cancels the ratio the step has at sd = 0, so every step passes 0
            // Hz at unity.
            h *= (wp / wz) * (sd + wz) / (sd + wp);
        }
    }
    return h;
}

double expectedCutDb(bool highPass, double f, double fs, double q, int slope, double w)
{
    // Frequency on the warped axis, equal to 1 at f. For a high-pass w must be above zero, because
    // 1 / x is taken below.
    const double x = std::tan(0.5 * w) / std::tan(pi * f / fs);
    if (slope >= 1000)
    {
        // Squared ripple factor for 0.1 dB. At x = 1 the polynomial is 1, which gives -10
        // log10(10^0.01) = -0.1 dB right at the corner.
        const double eps2 = std::pow(10.0, 0.01) - 1.0;
        // Replacing x by 1 / x mirrors the low-pass about its corner and turns it into the
        // high-pass.
        const double t = chebyshevPolynomial(16, highPass ? 1.0 / x : x);
        return -10.0 * std::log10(1.0 + eps2 * t * t);
    }
    cd h = 1.0;
    // A slope splits into whole 6 dB steps and a possible 3 dB rest. 15 gives order 2 plus the
    // half-order part, while 3 gives order 0, which skips this product, and the half-order part
    // alone. The high-pass argument is 1 / (jx) = -j / x.
    if (slope / 6 > 0)
        h *= butterworthLowPass(highPass ? cd(0.0, -1.0 / x) : cd(0.0, x), slope / 6, q);
    if (slope % 6 == 3)
        h *= halfOrderCut(highPass, f, fs, w);
    return db(h);
}

// Second-order shelf sections: the last carries the band's Q, the others the factory Q (0.7071 as a
// band stores it).
constexpr double shelfSectionQ = (double) 0.7071f;

cd bilinearShelf(bool high, double gain, double q, int order, cd s)
{
    // Gain in dB per order: a second-order section takes two shares and the first-order section
    // one. With 12 dB at order 3 the share is 4, so the sections carry 4 and 8 dB.
    const double share = gain / order;
    cd h = 1.0;
    if (order % 2 == 1)
    {
        // The square root of the section's linear gain. The high form runs from 1 at s = 0 to t *
        // t at infinity and has magnitude t at s = j, which is half the section's decibels.
        const double t = std::pow(10.0, share / 40.0);
        h *= high ? (1.0 + t * s) / (1.0 + s / t) : (s + t) / (s + 1.0 / t);
    }
    // ra keeps the resonance term symmetric between numerator and denominator. At s = j the two
    // bracketed parts then have equal magnitude, so the section gives a, half its decibels,
    // whatever its Q.
    const double a = std::pow(10.0, 2.0 * share / 40.0), ra = std::sqrt(a);
    for (int i = 0; i < order / 2; ++i)
    {
        // The loop is empty for order 1, so q plays no part there. At order 2 the one section is
        // also the last and takes q.
        const double qi = i == order / 2 - 1 ? q : shelfSectionQ;
        h *= high ? a * (a * s * s + ra / qi * s + 1.0) / (s * s + ra / qi * s + a)
                  : a * (s * s + ra / qi * s + a) / (a * s * s + ra / qi * s + 1.0);
    }
    return h;
}

// The counterpart of bilinearShelf() on the unwarped axis: s is j w in radians per sample, so the
// corner appears as wb and is not scaled to 1.
cd matchedShelf(bool high, double gain, double q, int order, double wb, cd s)
{
    const double share = gain / order;
    cd h = 1.0;
    if (order % 2 == 1)
    {
        // Both forms reach a * a at their boosted end and 1 at the other, with magnitude a at s =
        // j wb.
        const double a = std::pow(10.0, share / 40.0);
        h *= high ? (a * a * s + a * wb) / (s + a * wb) : (s + a * wb) / (s + wb / a);
    }
    const double a = std::pow(10.0, 2.0 * share / 40.0), ra = std::sqrt(a);
    // Same division of gain and Q as in the bilinear version, so the analog switch changes the
    // frequency mapping and not the shape that is aimed at.
    for (int i = 0; i < order / 2; ++i)
    {
        const double qi = i == order / 2 - 1 ? q : shelfSectionQ;
        h *= high ? (a * a * s * s + a * ra * (wb / qi) * s + a * wb * wb) / (s * s + ra * (wb / qi) * s + a * wb * wb)
                  : (s * s + ra * (wb / qi) * s + a * wb * wb) / (s * s + (wb / (ra * qi)) * s + wb * wb / a);
    }
    return h;
}

cd flatTiltPrototype(double fs, double gain, double w)
{
    const cd s(0.0, w);
    // Eight first-order high shelves share the gain equally. A gain of 10 makes each 1.25 dB.
    const double a = std::pow(10.0, gain * 0.125 / 40.0);
    cd h = 1.0;
    for (int i = 0; i < 8; ++i)
    {
        // The corners lie 1.25 octaves apart over the ten octaves from 20 Hz, each in the middle
        // of its stretch: about 31 Hz for i = 0 and 13280 Hz for i = 7. The cap at 0.45 fs takes
        // effect for rates below roughly 29.5 kHz.
        const double wc = 2.0 * pi * std::min(0.45 * fs, 20.0 * std::pow(2.0, (i + 0.5) * 1.25)) / fs;
        h *= (a * a * s + a * wc) / (s + a * wc);
    }
    return h;
}

// Number of 6 dB steps, kept within 1 to 16. Slopes 3, 6 and 9 give 1, 15 gives 2 because the
// division drops the rest, and 1000 gives 16.
int shelfOrderOf(int slope) { return std::max(1, std::min(slope, 96) / 6); }

// Expected magnitude in dB of the band at angular frequency w; f, q, gain already within limits.
double expectedDb(const FilterSpec& p, double fs, double w)
{
    // Warped band frequency. Dividing by it puts the bilinear prototype's s exactly at j when w is
    // the band's own frequency.
    const double omega = std::tan(pi * p.freq / fs);
    const cd s(0.0, std::tan(0.5 * w) / omega); // bilinear, normalised
    const cd sa(0.0, w);                         // matched, radians per sample
    const double wb = 2.0 * pi * p.freq / fs;
    const double q = p.q;
    const int order = shelfOrderOf(p.slope);
    switch (p.type)
    {
        case bell:
        {
            // a is the square root of the linear gain. At s = j the terms s * s + 1 vanish and the
            // ratio left is a * a, the full gain for any q.
            const double a = std::pow(10.0, p.gain / 40.0);
            if (p.analog)
                return db((sa * sa + a * (wb / q) * sa + wb * wb) / (sa * sa + (wb / (a * q)) * sa + wb * wb));
            return db((s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0));
        }
        case lowShelf:
        case highShelf:
        case tiltShelf:
        {
            // The tilt shelf is built as a high shelf and then lowered by half its gain. With 12
            // dB it runs from -6 to +6 dB and crosses 0 at the band frequency.
            const bool high = p.type != lowShelf;
            const cd h = p.analog ? matchedShelf(high, p.gain, q, order, wb, sa) : bilinearShelf(high, p.gain, q, order, s);
            return db(h) - (p.type == tiltShelf ? p.gain * 0.5 : 0.0);
        }
        // Neither cut looks at the gain or the analog flag, so both settings of the flag must
        // match the same bilinear curve.
        case lowCut: return expectedCutDb(true, p.freq, fs, q, p.slope, w);
        case highCut: return expectedCutDb(false, p.freq, fs, q, p.slope, w);
        // On the imaginary axis the numerator is real and reaches zero at the band frequency, so
        // this returns values down to minus infinity near there.
        case notch: return db((s * s + 1.0) / (s * s + s / q + 1.0));
        case bandPass: return db((s / q) / (s * s + s / q + 1.0));
        // The numerator is the complex conjugate of the denominator on the imaginary axis, so the
        // magnitude is 1 at each frequency and the expected level 0 dB.
        case allPass: return db((s * s - s / q + 1.0) / (s * s + s / q + 1.0));
        case flatTilt:
        {
            // The pivot, where the tilt has to read 0 dB. It is held to 0.49 fs, and the level
            // there is subtracted from the whole curve.
            const double wf = 2.0 * pi * std::min(0.49 * fs, p.freq) / fs;
            return db(flatTiltPrototype(fs, p.gain, w)) - db(flatTiltPrototype(fs, p.gain, wf));
        }
        default: return 0.0;
    }
}

// Tells which designs approximate their prototype between the end points and so need a wider
// tolerance. The flat tilt counts as matched with or without the analog flag. For cuts, notch,
// band pass and all pass the flag changes nothing, so they stay under the strict comparison.
bool isMatched(const FilterSpec& p)
{
    return p.type == flatTilt
           || (p.analog && (p.type == bell || p.type == lowShelf || p.type == highShelf || p.type == tiltShelf));
}
} // namespace

// Every shape, every slope, three rates, analog on and off, against the independent prototypes:
// bilinear designs must agree exactly; matched designs exactly at 0 Hz and fs/2 and within a
// small margin in between (their whole point is to stay close to the analog curve).
TEST(FilterDesign, MatchesIndependentPrototypes)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double gains[] = { 9.0, -13.0 };
    const double qs[] = { 0.7071067811865476, 2.5 };
    for (double fs : rates)
        for (int type = 0; type <= 9; ++type)
            for (int slope : allSlopes)
                for (bool analog : { false, true })
                    for (double f : { 1000.0, 0.3 * fs, 60.0 })
                        for (double gain : gains)
                            for (double q : qs)
                            {
                                const FilterSpec p = spec(type, f, gain, q, slope, analog);
                                const BiquadCascade c = dorven::designBandFilter(p, fs);
                                ASSERT_GE(c.numSections, 1);
                                ASSERT_LE(c.numSections, 8);
                                // Names the combination in failure messages, because the nested
                                // loops would otherwise not show which one failed.
                                const std::string where = "type " + std::to_string(type) + " slope "
                                                          + std::to_string(slope) + " fs " + std::to_string(fs)
                                                          + " f " + std::to_string(f) + " gain "
                                                          + std::to_string(gain) + " q " + std::to_string(q)
                                                          + (analog ? " analog" : "");
                                for (int k = 0; k <= 48; ++k)
                                {
                                    // 49 points spaced evenly in octaves from 10 Hz to fs / 2. At
                                    // 48 kHz, k = 24 falls on 10 * sqrt(2400), about 490 Hz.
                                    const double freq = 10.0 * std::pow(0.5 * fs / 10.0, k / 48.0);
                                    const double w = 2.0 * pi * freq / fs;
                                    // The last point would be w = pi, where tan(w / 2) has its
                                    // pole, so both sides are evaluated a hair below it.
                                    const double expected = expectedDb(p, fs, std::min(w, pi - 1e-9));
                                    const double actual = db(c.response(std::min(w, pi - 1e-9)));
                                    // This far down rounding in the coefficients decides the
                                    // measured level, and the expected one may be minus infinity.
                                    // A bound replaces the difference, which would be meaningless
                                    // or infinite.
                                    if (expected < -150.0)
                                    {
                                        EXPECT_LT(actual, -140.0) << where << " at " << freq;
                                        continue;
                                    }
                                    if (! isMatched(p))
                                    {
                                        // The relative part widens the margin for deep
                                        // attenuation: at -100 dB it allows 1.1e-5 dB.
                                        ASSERT_NEAR(actual, expected, 1e-6 + 1e-7 * std::abs(expected))
                                            << where << " at " << freq;
                                        continue;
                                    }
                                    // Between the matching points a matched band well below fs/2 stays
                                    // within a fraction of a dB; one at 0.3 fs may stray by dB.
                                    const double tolerance = f <= 0.1 * fs ? 0.2 : 3.0;
                                    ASSERT_NEAR(actual, expected, tolerance) << where << " at " << freq;
                                }
                                // The matched prototypes use j w directly without the tangent, so
                                // they can be evaluated at exactly 0 and pi.
                                if (isMatched(p))
                                {
                                    // Exactly the prototype at 0 Hz (shelves' full gain) and at fs/2; the
                                    // flat tilt is normalised at f, so there only the span between them.
                                    const double at0 = db(c.response(0.0)), atPi = db(c.response(pi));
                                    if (type == flatTilt)
                                        EXPECT_NEAR(atPi - at0, expectedDb(p, fs, pi) - expectedDb(p, fs, 0.0), 1e-6) << where;
                                    else
                                    {
                                        EXPECT_NEAR(at0, expectedDb(p, fs, 0.0), 1e-6) << where;
                                        EXPECT_NEAR(atPi, expectedDb(p, fs, pi), 1e-6) << where;
                                    }
                                }
                            }
}

// Figures worked out by hand for the designs, with the number of sections each uses.
TEST(FilterDesign, WorkedFigures)
{
    // One row: a band, the rate, the frequency to measure, the level expected there and the number
    // of sections the cascade should hold.
    struct Case
    {
        const char* what;
        FilterSpec p;
        double fs, atHz, expectedDb, tolerance;
        int sections; // -1: not checked
    };
    const double q707 = 0.7071067811865476;
    // The counts follow from pairing first-order steps. A low cut 3 has six steps in 3 sections,
    // and slopes 9 and 15 add one section each, making 4. Levels at f follow from Q: 20 log10(2) =
    // 6.0206 dB for Q 2. The notch row expects -240 dB where the ideal filter has zero magnitude.
    const Case cases[] = {
        { "high cut 12 at f", spec(highCut, 1000, 0, q707, 12), 48000, 1000, -3.0103, 0.001, 1 },
        { "high cut 12 octave up", spec(highCut, 1000, 0, q707, 12), 48000, 2000, -12.4, 0.05, 1 },
        { "high cut 12 Q 2", spec(highCut, 1000, 0, 2.0, 12), 48000, 1000, 6.0206, 0.001, 1 },
        { "high cut 96", spec(highCut, 1000, 0, q707, 96), 48000, 1000, -3.0103, 0.001, 8 },
        { "high cut 96 Q 2", spec(highCut, 1000, 0, 2.0, 96), 48000, 1000, 6.0206, 0.001, 8 },
        { "low cut 3 at f", spec(lowCut, 1000, 0, q707, 3), 48000, 1000, -1.9, 0.05, 3 },
        { "low cut 3 at 125", spec(lowCut, 1000, 0, q707, 3), 48000, 125, -9.8, 0.05, 3 },
        { "low cut 9", spec(lowCut, 1000, 0, q707, 9), 48000, 20000, 0.0, 0.01, 4 },
        { "low cut 15", spec(lowCut, 1000, 0, q707, 15), 48000, 20000, 0.0, 0.01, 4 },
        { "high cut 3 at 10k", spec(highCut, 10000, 0, q707, 3), 48000, 0, 0.0, 1e-6, 1 },
        { "high cut 3 at 15k", spec(highCut, 15000, 0, q707, 3), 48000, 0, 0.0, 1e-6, 1 },
        { "high cut 3 at limit", spec(highCut, 23952, 0, q707, 3), 48000, 20000, 0.0, 1e-12, 1 },
        { "brickwall at f", spec(highCut, 1000, 0, q707, 1000), 48000, 1000, -0.1, 1e-6, 8 },
        { "brickwall 1.1k", spec(highCut, 1000, 0, q707, 1000), 48000, 1100, -39.4, 0.05, 8 },
        { "brickwall 1.2k", spec(highCut, 1000, 0, q707, 1000), 48000, 1200, -64.3, 0.05, 8 },
        { "brickwall high-pass at f", spec(lowCut, 1000, 0, q707, 1000), 48000, 1000, -0.1, 1e-6, 8 },
        { "bell", spec(bell, 1000, 12, 1), 48000, 1000, 12.0, 1e-9, 1 },
        { "matched bell", spec(bell, 1000, 12, 1, 12, true), 48000, 1000, 12.0, 1e-9, 1 },
        { "bell near Nyquist", spec(bell, 15000, 12, 1), 48000, 10000, 4.2, 0.05, 1 },
        { "matched bell near Nyquist", spec(bell, 15000, 12, 1, 12, true), 48000, 10000, 7.7, 0.05, 1 },
        { "flat tilt at f", spec(flatTilt, 1000, 10), 48000, 1000, 0.0, 1e-9, 8 },
        { "flat tilt 100", spec(flatTilt, 1000, 10), 48000, 100, -3.3, 0.05, 8 },
        { "flat tilt 10k", spec(flatTilt, 1000, 10), 48000, 10000, 3.3, 0.05, 8 },
        { "flat tilt cut 100", spec(flatTilt, 1000, -10), 48000, 100, 3.3, 0.05, 8 },
        { "flat tilt cut 10k", spec(flatTilt, 1000, -10), 48000, 10000, -3.3, 0.05, 8 },
        { "notch at f", spec(notch, 1000, 0, 1), 48000, 1000, -240.0, 1e-9, 1 },
        { "band pass at f", spec(bandPass, 1000, 0, 3), 48000, 1000, 0.0, 1e-9, 1 },
        { "all pass", spec(allPass, 1000, 0, 3), 48000, 7000, 0.0, 1e-9, 1 },
        { "tilt shelf far below", spec(tiltShelf, 1000, 12, q707, 24), 48000, 10, -6.0, 0.01, 2 },
        { "tilt shelf far above", spec(tiltShelf, 1000, 12, q707, 24), 48000, 23999, 6.0, 0.01, 2 },
        { "matched first-order low shelf at 0 Hz", spec(lowShelf, 1000, 12, 1, 6, true), 48000, 0, 12.0, 1e-9, 1 },
        { "matched first-order low shelf at f", spec(lowShelf, 1000, 12, 1, 6, true), 48000, 1000, 6.0, 0.1, 1 },
        { "matched first-order high shelf at 0 Hz", spec(highShelf, 1000, 12, 1, 6, true), 48000, 0, 0.0, 1e-9, 1 },
        { "matched first-order high shelf at f", spec(highShelf, 1000, 12, 1, 6, true), 48000, 1000, 6.0, 0.1, 1 },
        { "matched high shelf near Nyquist at f", spec(highShelf, 15000, 12, q707, 12, true), 48000, 15000, 6.0, 1e-9, 1 },
        { "matched high shelf near Nyquist at fs/2", spec(highShelf, 15000, 12, q707, 12, true), 48000, 24000, 10.1, 0.05, 1 },
        { "cookbook high shelf near Nyquist at fs/2", spec(highShelf, 15000, 12, q707, 12), 48000, 24000, 12.0, 1e-6, 1 },
        // The clamps: frequency, gain and shape number.
        { "frequency above the limit", spec(highCut, 30000, 0, q707, 3), 48000, 20000, 0.0, 1e-12, 1 },
        { "gain above 60", spec(bell, 1000, 80, 1), 48000, 1000, 60.0, 1e-9, 1 },
        { "gain below -60", spec(lowShelf, 1000, -80, 1, 6), 48000, 1, -60.0, 0.01, 1 },
        { "unknown shape", spec(12, 1000, 12, 1), 48000, 1000, 0.0, 0.0, 0 },
        { "negative shape", spec(-1, 1000, 12, 1), 48000, 1000, 0.0, 0.0, 0 },
    };
    for (const auto& c : cases)
    {
        const BiquadCascade cascade = dorven::designBandFilter(c.p, c.fs);
        // EXPECT_NEAR accepts a difference equal to the tolerance, so the rows with 0.0 demand
        // exact equality. An unknown shape has no sections and must read exactly 0 dB.
        EXPECT_NEAR(cascade.magnitudeDb(c.atHz, c.fs), c.expectedDb, c.tolerance) << c.what;
        if (c.sections >= 0)
        {
            EXPECT_EQ(cascade.numSections, c.sections) << c.what;
        }
    }
}

// Follows the 0.49 fs limit, 23520 Hz here, through its three outcomes. The response alone would
// not tell whether two steps share one section.
TEST(FilterDesign, HalfOrderHighCutSectionKinds)
{
    // Two steps paired into one second-order section, one first-order step, or nothing at the limit.
    const auto at10k = dorven::designBandFilter(spec(highCut, 10000, 0, 1, 3), 48000);
    // A nonzero a2 needs two poles in the section, here those at 10 and 20 kHz.
    EXPECT_NE(at10k.sections[0].a2, 0.0);
    const auto at15k = dorven::designBandFilter(spec(highCut, 15000, 0, 1, 3), 48000);
    // The next step would lie at 30 kHz, so one pole and one zero remain and the second-order
    // coefficients must be exactly zero, not merely small.
    EXPECT_EQ(at15k.sections[0].a2, 0.0);
    EXPECT_EQ(at15k.sections[0].b2, 0.0);
    EXPECT_NE(at15k.sections[0].a1, 0.0);
    const auto atLimit = dorven::designBandFilter(spec(highCut, 23952, 0, 1, 3), 48000);
    // A default-constructed section serves as the reference for passing the signal unchanged.
    // 23952 Hz is 0.499 of the rate, above the highest allowed step.
    const dorven::Biquad identity;
    EXPECT_EQ(atLimit.sections[0].b0, identity.b0);
    EXPECT_EQ(atLimit.sections[0].a1, identity.a1);
    EXPECT_EQ(atLimit.sections[0].a2, identity.a2);
}

TEST(FilterDesign, ClampedInputsDesignLikeTheirLimits)
{
    // Compares bit for bit in effect, with no tolerance, because equal limits should lead through
    // the same arithmetic. A NaN coefficient differs from itself, so it makes the comparison fail
    // as well.
    const auto same = [](const BiquadCascade& a, const BiquadCascade& b) {
        if (a.numSections != b.numSections)
            return false;
        for (int i = 0; i < a.numSections; ++i)
        {
            const auto &x = a.sections[(size_t) i], &y = b.sections[(size_t) i];
            if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.a1 != y.a1 || x.a2 != y.a2)
                return false;
        }
        return true;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row pairs an out-of-range design with the in-range one it must equal.
    struct Case
    {
        const char* what;
        FilterSpec p;
        double fs;
        FilterSpec reference;
        double referenceFs;
    };
    // Finite values move to the nearest limit: 1 Hz to 0.499 fs (30000 becomes 23952), 60 dB
    // either way, and Q from 0.025 to 40. NaN and infinity take fixed values: 1000 Hz, 0 dB, Q 1
    // and 48 kHz. Infinite frequency therefore becomes 1000 Hz and not the upper limit. Zero and
    // negative rates also fall back to 48 kHz.
    const Case cases[] = {
        { "30 kHz at 48 kHz", spec(bell, 30000, 6, 1), 48000, spec(bell, 23952, 6, 1), 48000 },
        { "0.5 Hz", spec(lowCut, 0.5, 0, 1, 24), 48000, spec(lowCut, 1, 0, 1, 24), 48000 },
        { "gain 80", spec(highShelf, 2000, 80, 1, 18), 48000, spec(highShelf, 2000, 60, 1, 18), 48000 },
        { "Q 100", spec(notch, 2000, 0, 100), 48000, spec(notch, 2000, 0, 40), 48000 },
        { "Q 0.001", spec(bandPass, 2000, 0, 0.001), 48000, spec(bandPass, 2000, 0, 0.025), 48000 },
        { "NaN frequency", spec(bell, nan, 6, 1), 48000, spec(bell, 1000, 6, 1), 48000 },
        { "infinite frequency", spec(highCut, inf, 0, 1, 48), 48000, spec(highCut, 1000, 0, 1, 48), 48000 },
        { "NaN gain", spec(lowShelf, 300, nan, 1, 24, true), 48000, spec(lowShelf, 300, 0, 1, 24, true), 48000 },
        { "infinite gain", spec(flatTilt, 300, -inf, 1), 48000, spec(flatTilt, 300, 0, 1), 48000 },
        { "NaN Q", spec(bell, 300, 6, nan, 12, true), 48000, spec(bell, 300, 6, 1, 12, true), 48000 },
        { "infinite Q", spec(highCut, 300, 0, inf, 12), 48000, spec(highCut, 300, 0, 1, 12), 48000 },
        { "NaN rate", spec(bell, 300, 6, 2), nan, spec(bell, 300, 6, 2), 48000 },
        { "infinite rate", spec(lowCut, 300, 0, 2, 1000), inf, spec(lowCut, 300, 0, 2, 1000), 48000 },
        { "zero rate", spec(tiltShelf, 300, 6, 2, 36), 0.0, spec(tiltShelf, 300, 6, 2, 36), 48000 },
        { "negative rate", spec(highCut, 300, 0, 2, 9), -44100.0, spec(highCut, 300, 0, 2, 9), 48000 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same(dorven::designBandFilter(c.p, c.fs), dorven::designBandFilter(c.reference, c.referenceFs)))
            << c.what;
}

TEST(FilterDesign, ExtremeInputsGiveFiniteCoefficients)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides NaN and the infinities, 1e300 overflows when squared and 1e-300 underflows to zero,
    // so finite input can also yield non-finite terms.
    const double values[] = { nan, inf, -inf, 0.0, -1.0, 1e-300, 1e300 };
    for (int type = -1; type <= 10; ++type)
        for (int slope : { -7, 0, 3, 12, 15, 96, 99, 500, 1000, 100000 })
            for (double v : values)
                for (bool analog : { false, true })
                {
                    // One field at a time takes the extreme value while the others stay ordinary,
                    // so a bad field is not hidden by the replacement of another.
                    const FilterSpec variants[] = { spec(type, v, 6, 1, slope, analog), spec(type, 500, v, 1, slope, analog),
                                                    spec(type, 500, 6, v, slope, analog) };
                    for (const auto& p : variants)
                        for (double fs : { 48000.0, v, 1.0 })
                        {
                            const auto c = dorven::designBandFilter(p, fs);
                            // Zero is allowed here because types -1 and 10 lie just outside the
                            // known shapes.
                            ASSERT_GE(c.numSections, 0);
                            ASSERT_LE(c.numSections, 8);
                            // Goes over the whole array and not just the first numSections, so the
                            // unused sections must hold finite numbers too.
                            for (const auto& s : c.sections)
                                ASSERT_TRUE(std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2)
                                            && std::isfinite(s.a1) && std::isfinite(s.a2))
                                    << "type " << type << " slope " << slope << " value " << v << " fs " << fs;
                        }
                }
}

TEST(FilterDesign, ShelvesGiveHalfTheirGainAtTheirFrequency)
{
    // Every order, both kinds, plain and matched; first-order matched shelves only come close.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (int slope : allSlopes)
            for (int type : { lowShelf, highShelf })
                for (bool analog : { false, true })
                    for (double gain : { 12.0, -12.0 })
                    {
                        // A Q of 0.9 differs from the value the other sections use, which shows
                        // that half gain at the corner does not depend on equal Qs.
                        const FilterSpec p = spec(type, 1000, gain, 0.9, slope, analog);
                        // Odd orders contain a first-order section, which the matched design does
                        // not place exactly at the corner. Slopes 3, 6, 9, 18 and 30 are affected.
                        const bool approximate = analog && shelfOrderOf(slope) % 2 == 1;
                        EXPECT_NEAR(designDb(p, fs, 1000), gain / 2, approximate ? 0.1 : 1e-9)
                            << type << " slope " << slope << " fs " << fs << (analog ? " analog" : "");
                    }
    // First-order shelves ignore Q.
    for (int slope : { 3, 6, 9 })
        for (bool analog : { false, true })
            EXPECT_DOUBLE_EQ(designDb(spec(lowShelf, 1000, 9, 0.3, slope, analog), 48000, 400),
                             designDb(spec(lowShelf, 1000, 9, 7.0, slope, analog), 48000, 400));
}

// Steep shelves: the band's Q shapes one second-order section, so the cascade's resonance does not
// multiply with the order. The largest gain of any slope stays within 1 dB of the 12 dB/oct shelf's
// with the same gain and Q (searched on a fine grid around the corner and over the whole band), or
// of its own full gain.
TEST(FilterDesign, SteepShelvesPeakNoHigherThanTheSecondOrderShelf)
{
    const auto largestDb = [](const FilterSpec& p, double fs)
    {
        const BiquadCascade c = dorven::designBandFilter(p, fs);
        double largest = -1e9;
        // This grid steps by about 1/44 octave at 48 kHz, wide enough to miss the tip of a
        // resonance at Q 40, which is roughly 1/28 octave wide. The second loop covers the corner
        // more finely.
        for (int k = 0; k <= 500; ++k)
        {
            const double freq = 10.0 * std::pow(0.5 * fs / 10.0, k / 500.0);
            largest = std::max(largest, c.magnitudeDb(freq, fs));
        }
        for (int k = -200; k <= 200; ++k) // +-1/2 octave around the corner in 1/400 octave steps
            largest = std::max(largest, c.magnitudeDb(p.freq * std::pow(2.0, k / 400.0), fs));
        return largest;
    };
    for (int type : { lowShelf, highShelf, tiltShelf })
        for (bool analog : { false, true })
            for (double q : { 0.3, 0.7071067811865476, 2.0, 6.0, 15.0, 40.0 })
                for (double gain : { 12.0, -12.0, 30.0 })
                    for (double freq : { 600.0, 8000.0 })
                    {
                        // A matched shelf near fs/2 falls short of its full gain at 12 dB/oct and
                        // comes closer at steeper slopes: its own full gain also counts.
                        const double full = type == tiltShelf ? std::abs(gain) / 2 : std::max(0.0, gain);
                        // Computed once per combination outside the slope loop, since the 12
                        // dB/oct shelf is the common yardstick for all seven slopes.
                        const double reference = std::max(full, largestDb(spec(type, freq, gain, q, 12, analog), 48000));
                        for (int slope : { 24, 30, 36, 48, 72, 96, 1000 })
                            EXPECT_LE(largestDb(spec(type, freq, gain, q, slope, analog), 48000), reference + 1.0)
                                << "type " << type << " slope " << slope << " q " << q << " gain " << gain
                                << " at " << freq << (analog ? " analog" : "");
                    }
}

// A shelf at the factory Q (0.7071 as a band stores it, a float) is every section at that Q, as it
// always was, so presets keep their sound to the bit.
TEST(FilterDesign, ShelvesAtTheFactoryQKeepEverySectionAtThatQ)
{
    // The detour through float matters: the nearest float to 0.7071 is a slightly different
    // double, and the comparison below is exact.
    const double factoryQ = (double) 0.7071f;
    for (int slope : { 24, 48, 96, 1000 })
        for (bool analog : { false, true })
        {
            const BiquadCascade c = dorven::designBandFilter(spec(highShelf, 600, 12, factoryQ, slope, analog), 48000);
            const int order = shelfOrderOf(slope);
            // Two orders' share of 12 dB is 24 / order. Slope 48 has order 8, which makes four
            // sections of 3 dB. The slopes here give even orders, so no first-order section
            // disturbs the comparison.
            const dorven::Biquad expected = analog ? dorven::designMatchedHighShelf2(600, 48000, 24.0 / order, factoryQ)
                                                   : dorven::designHighShelf2(600, 48000, 24.0 / order, factoryQ);
            // Stops the test on a wrong count before the loop, which would otherwise check too few
            // sections and pass.
            ASSERT_EQ(c.numSections, order / 2);
            for (int i = 0; i < c.numSections; ++i)
            {
                const auto& s = c.sections[(size_t) i];
                EXPECT_TRUE(s.b0 == expected.b0 && s.b1 == expected.b1 && s.b2 == expected.b2 && s.a1 == expected.a1
                            && s.a2 == expected.a2)
                    << "slope " << slope << " section " << i << (analog ? " analog" : "");
            }
        }
}

TEST(FilterDesign, BrickwallRippleAndStopBand)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (double f : { 100.0, 1000.0, 8000.0 })
        {
            const auto lowPass = dorven::designBandFilter(spec(highCut, f, 0, 1, 1000), fs);
            const auto highPass = dorven::designBandFilter(spec(lowCut, f, 0, 1, 1000), fs);
            // Starting values on the far side of what is expected: the passband lies between -0.1
            // and 0 dB, so the first points replace both unless they are exactly 0.
            double lowest = 0.0, highest = -1.0;
            for (int k = 0; k <= 400; ++k)
            {
                // Sweeps the low-pass passband evenly from 0 Hz to f, both ends included. An order
                // 16 Chebyshev filter sits at the bottom of its ripple at 0 Hz, so -0.1 dB is
                // right there.
                const double pass = lowPass.magnitudeDb(f * k / 400.0, fs);
                lowest = std::min(lowest, pass);
                highest = std::max(highest, pass);
                // The high-pass passband runs from f to half the rate. The minimum keeps rounding
                // at k = 400 from stepping past it.
                const double passHigh = highPass.magnitudeDb(std::min(0.5 * fs, f + (0.5 * fs - f) * k / 400.0), fs);
                lowest = std::min(lowest, passHigh);
                highest = std::max(highest, passHigh);
            }
            EXPECT_GE(lowest, -0.1 - 1e-6) << f << " at " << fs;
            EXPECT_LE(highest, 1e-6) << f << " at " << fs;
            // Stop band: an octave away everything is far down.
            EXPECT_LT(lowPass.magnitudeDb(2.0 * f, fs), -100.0);
            // At twice the corner, order 16 gives about -161 dB before warping, which only deepens
            // it, so -100 leaves a wide margin.
            EXPECT_LT(highPass.magnitudeDb(0.5 * f, fs), -100.0);
        }
}

// Fixes the container's own rules: an empty cascade passes the signal unchanged, it holds eight
// sections, and reset() returns it to the empty state.
TEST(FilterDesign, CascadeBasics)
{
    BiquadCascade c;
    EXPECT_EQ(c.numSections, 0);
    EXPECT_EQ(c.response(1.0), cd(1.0, 0.0));
    EXPECT_EQ(c.magnitudeDb(1000, 48000), 0.0);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(c.append(dorven::designPeak(1000, 48000, 1, 1)));
    // The ninth section must be refused and leave the first eight as they were. The next check
    // confirms this: eight peaks of 1 dB each still add up to 8 dB.
    EXPECT_FALSE(c.append(dorven::designPeak(1000, 48000, 1, 1)));
    EXPECT_NEAR(c.magnitudeDb(1000, 48000), 8.0, 1e-9);
    // Above half the sample rate the magnitude is that at half the sample rate.
    EXPECT_EQ(c.magnitudeDb(30000, 48000), c.magnitudeDb(24000, 48000));
    c.reset();
    EXPECT_EQ(c.numSections, 0);
    // Section 3 held a peak a moment ago, so a b0 of 1 shows that reset() restores the
    // coefficients as well as the count.
    EXPECT_EQ(c.sections[3].b0, 1.0);
    // A negative count must behave like an empty cascade and not index the array.
    c.numSections = -3;
    EXPECT_EQ(c.response(0.5), cd(1.0, 0.0));
}

TEST(FilterDesign, DesignsDoNotAllocate)
{
    // Has to exist before the loop and be read right after it. Anything that allocates in between,
    // such as building a message string, would be counted against the designs.
    dorven::test::AllocationCounter counter;
    // Collecting one coefficient per design and using the sum afterwards keeps the results in use,
    // so the calls cannot be dropped as dead code.
    double sink = 0.0;
    for (int type = 0; type <= 9; ++type)
        for (int slope : allSlopes)
            for (bool analog : { false, true })
                sink += dorven::designBandFilter(spec(type, 700, 5, 1.3, slope, analog), 48000).sections[0].b0;
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(FilterDesign, EverySectionIsStableAtTheLimits)
{
    // Poles strictly inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
    for (double fs : { 44100.0, 96000.0, 192000.0 })
        for (int type = 0; type <= 9; ++type)
            for (int slope : allSlopes)
                for (bool analog : { false, true })
                    for (double f : { 1.0, 10.0, 20000.0, 0.499 * fs })
                        for (double q : { 0.025, 40.0 })
                            for (double gain : { -60.0, 60.0 })
                            {
                                // Q and gain sit at both ends of their permitted range, and the
                                // frequencies run from the lowest allowed to 0.499 of the rate,
                                // where poles come closest to the unit circle.
                                const auto c = dorven::designBandFilter(spec(type, f, gain, q, slope, analog), fs);
                                for (int i = 0; i < c.numSections; ++i)
                                {
                                    const auto& s = c.sections[(size_t) i];
                                    ASSERT_LT(std::abs(s.a2), 1.0) << type << " " << slope << " " << f << " " << q;
                                    // Two real poles at r give |a1| = 2r and a2 = r * r, so the
                                    // margin is (1 - r) squared. For r = 0.99 that is 1.98 against
                                    // 1.9801, and low frequencies make it far smaller. A
                                    // first-order section has a2 = 0 and reduces this to |a1| < 1.
                                    ASSERT_LT(std::abs(s.a1), 1.0 + s.a2) << type << " " << slope << " " << f << " " << q;
                                }
                            }
}
