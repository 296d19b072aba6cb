/*
 * Turns a band's type, frequency, Q, gain and slope into the coefficients of a cascade of biquad
 * sections. Raw inputs are first clamped to sane ranges, then a switch on the type picks a builder
 * that appends its sections in order, and the finished cascade is dropped if a coefficient is not
 * finite. Most digital designs work from the tangent of half the corner's angle, from which cosine
 * and sine follow algebraically. A running design also carries a memo of the last tangent and
 * gain, so an unchanged value costs no new tan or exp. The public functions at the end reach the
 * same builders directly, one section or one cut at a time.
 */
#include "engine/FilterDesign.h"

#include "engine/AnalogMatched.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtHalf = 0.7071067811865476;
// Q of the second-order shelf sections that do not carry the band's Q: 0.7071 as a band holds it.
constexpr double shelfSectionQ = (double) 0.7071f;
constexpr double sqrtTwo = 1.4142135623730951;

// Order-16 Chebyshev I with 0.1 dB ripple: pole radius r_k and pole Q_k of each pair, first pair
// the most resonant, and the gain that puts the ripple between -0.1 and 0 dB.
constexpr double brickwallRadius[8] = { 1.0082629296475614, 0.97053402889911111, 0.8966530051305629,
                                        0.78977633296265115, 0.65471851515884605, 0.49841386275871913,
                                        0.33236529444061341, 0.1892322776332121 };
constexpr double brickwallQ[8] = { 31.774501062343184, 10.327462404931687, 5.8754996407315216,
                                   3.8454972574168358, 2.6162318196297809, 1.745690572560181,
                                   1.0728469607461413, 0.58735204070731606 };
constexpr double brickwallGain = 0.9885530946569387;

// Corner frequencies of the flat tilt's shelves: 20 * 2^((i + 0.5) * 1.25) Hz.
constexpr double flatTiltCorners[8] = { 30.844216508158816, 73.360323456373692, 174.48123722644124,
                                        414.9886574883231,  987.0149282610821,  2347.5303506039581,
                                        5583.3995912461196, 13279.637039626339 };

using Memo = RunningFilterDesign::Memo;

// 10^(dB / 40): the square root of the linear gain; the memo's when it holds that gain.
double amplitudeOf(double gainDb, Memo* memo = nullptr) noexcept
{
    if (memo == nullptr)
        return std::exp(gainDb * (2.302585092994046 / 40.0));
    // The match is exact and the memo holds one gain. An odd-order shelf asks for two different
    // gains in turn (one share, then two shares), so with a non-zero gain it recomputes both on
    // each design.
    if (gainDb != memo->gainDb)
    {
        memo->gainDb = gainDb;
        memo->amplitude = std::exp(gainDb * (2.302585092994046 / 40.0));
    }
    return memo->amplitude;
}

// tan(x), the memo's when it holds that argument.
double tangentOf(double x, Memo* memo) noexcept
{
    if (memo == nullptr)
        return std::tan(x);
    // The argument is pi * f / fs, so a new sample rate changes the key by itself and the memo
    // needs no separate invalidation.
    if (x != memo->tangentArgument)
    {
        memo->tangentArgument = x;
        memo->tangent = std::tan(x);
    }
    return memo->tangent;
}

double safeRate(double sampleRate) noexcept
{
    // The infinity test matters as well as the sign: the rate is a divisor and a clamp limit in
    // the code below.
    return (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
}

// A section designer's frequency: non-finite or non-positive gives 1 kHz; kept below fs/2.
double sectionFrequency(double freq, double fs) noexcept
{
    const double f = (std::isfinite(freq) && freq > 0.0) ? freq : 1000.0;
    // The upper limit keeps the angle short of pi / 2, where the tangent has its pole: at 0.499 fs
    // the tangent is still about 318. At 48 kHz the range ends at 23952 Hz.
    return std::clamp(f, 1.0e-9 * fs, 0.499 * fs);
}

double sectionGain(double gain) noexcept
{
    return std::isfinite(gain) ? std::clamp(gain, -120.0, 120.0) : 0.0;
}

double sectionQ(double q) noexcept
{
    return std::isfinite(q) ? std::clamp(q, 1.0e-4, 1.0e4) : 1.0;
}

// A band's frequency, Q and gain: non-finite values fall back to the parameter defaults.
double bandFrequency(double freq, double fs) noexcept
{
    const double f = std::isfinite(freq) ? freq : 1000.0;
    // Zero and negative frequencies become 1 Hz here, not 1 kHz as in sectionFrequency. The min
    // comes last so that fs/2 wins at a tiny sample rate, where the two limits cross and
    // std::clamp would be undefined.
    return std::min(std::max(f, 1.0), 0.499 * fs);
}

double bandQ(double q) noexcept
{
    return std::isfinite(q) ? std::clamp(q, 0.025, 40.0) : 1.0;
}

double bandGain(double gain) noexcept
{
    return std::isfinite(gain) ? std::clamp(gain, -60.0, 60.0) : 0.0;
}

// The prewarped corner and the cosine and sine of its digital angle, from one tangent.
struct Corner
{
    // omega is tan(w / 2), c is cos(w) and s is sin(w) for the digital corner angle w = 2 pi f /
    // fs.
    double omega, c, s;
};

Corner cornerFromTangent(double omega) noexcept
{
    // Half-angle identities: cos w = (1 - t^2) / (1 + t^2) and sin w = 2t / (1 + t^2). At f = fs /
    // 4 omega is 1, d is 0.5, and the result is c = 0, s = 1.
    const double d = 1.0 / (1.0 + omega * omega);
    return { omega, (1.0 - omega * omega) * d, 2.0 * omega * d };
}

Corner cornerOf(double f, double fs, Memo* memo = nullptr) noexcept
{
    return cornerFromTangent(tangentOf(pi * f / fs, memo));
}

Biquad scaled(double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    // Sections are stored with a0 taken as 1, so it is divided out and left out of the result. a0
    // must not be zero.
    const double inv = 1.0 / a0;
    return { b0 * inv, b1 * inv, b2 * inv, a1 * inv, a2 * inv };
}

Biquad peakAt(const Corner& k, double gain, double q, Memo* memo = nullptr) noexcept
{
    // a is the square root of the linear gain because it acts twice: at the centre the response is
    // a / (1 / a) = a^2. For 6 dB, a is 1.413 and the centre gain 1.995. Negating the gain swaps
    // numerator and denominator, so a cut exactly mirrors the boost.
    const double a = amplitudeOf(gain, memo);
    const double alpha = k.s / (2.0 * q);
    return scaled(1.0 + alpha * a, -2.0 * k.c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * k.c, 1.0 - alpha / a);
}

Biquad lowPass2At(const Corner& k, double q) noexcept
{
    const double alpha = k.s / (2.0 * q);
    // This numerator scale gives unity gain at 0 Hz: the numerator sums to 4b = 2(1 - c), as does
    // the denominator. At the corner the gain equals q.
    const double b = 0.5 * (1.0 - k.c);
    return scaled(b, 2.0 * b, b, 1.0 + alpha, -2.0 * k.c, 1.0 - alpha);
}

Biquad highPass2At(const Corner& k, double q) noexcept
{
    const double alpha = k.s / (2.0 * q);
    // With 1 + c in place of 1 - c the unity point moves to fs/2, and the negated middle term puts
    // a double zero at 0 Hz.
    const double b = 0.5 * (1.0 + k.c);
    return scaled(b, -2.0 * b, b, 1.0 + alpha, -2.0 * k.c, 1.0 - alpha);
}

Biquad lowShelf2At(const Corner& k, double gain, double q, Memo* memo = nullptr) noexcept
{
    // The gain at 0 Hz comes to a^2, the full linear gain, and stays 1 at fs/2. q shapes only the
    // transition, through beta.
    const double a = amplitudeOf(gain, memo);
    const double beta = 2.0 * std::sqrt(a) * k.s / (2.0 * q);
    const double ap = a + 1.0, am = a - 1.0;
    return scaled(a * (ap - am * k.c + beta), 2.0 * a * (am - ap * k.c), a * (ap - am * k.c - beta),
                  ap + am * k.c + beta, -2.0 * (am + ap * k.c), ap + am * k.c - beta);
}

Biquad highShelf2At(const Corner& k, double gain, double q, Memo* memo = nullptr) noexcept
{
    // The low shelf with the signs of the cosine terms flipped, which moves the a^2 gain to fs/2
    // and leaves 1 at 0 Hz.
    const double a = amplitudeOf(gain, memo);
    const double beta = 2.0 * std::sqrt(a) * k.s / (2.0 * q);
    const double ap = a + 1.0, am = a - 1.0;
    return scaled(a * (ap + am * k.c + beta), -2.0 * a * (am + ap * k.c), a * (ap + am * k.c - beta),
                  ap - am * k.c + beta, 2.0 * (am - ap * k.c), ap - am * k.c - beta);
}

Biquad firstOrder(double b0, double b1, double a0, double a1) noexcept
{
    // A first-order section is a biquad with b2 and a2 at zero; combineFirstOrder relies on that
    // to pack two of them into one.
    const double inv = 1.0 / a0;
    return { b0 * inv, b1 * inv, 0.0, a1 * inv, 0.0 };
}

// Unity at 0 Hz (2 omega / 2 omega) and a zero at fs/2.
Biquad lowPass1At(double omega) noexcept { return firstOrder(omega, omega, omega + 1.0, omega - 1.0); }
Biquad highPass1At(double omega) noexcept { return firstOrder(1.0, -1.0, omega + 1.0, omega - 1.0); }

Biquad lowShelf1At(double omega, double gain, Memo* memo = nullptr) noexcept
{
    // t is the gain amplitude, not a tangent. At 0 Hz the section gives t / (1 / t) = t^2, at fs/2
    // it gives 1.
    const double t = amplitudeOf(gain, memo);
    return firstOrder(omega * t + 1.0, omega * t - 1.0, omega / t + 1.0, omega / t - 1.0);
}

Biquad highShelf1At(double omega, double gain, Memo* memo = nullptr) noexcept
{
    const double t = amplitudeOf(gain, memo);
    return firstOrder(omega + t, omega - t, omega + 1.0 / t, omega - 1.0 / t);
}

Biquad firstOrderStep(double omegaZero, double omegaPole, bool unityAtDc) noexcept
{
    // Without g the step has unity gain at fs/2 and omegaZero / omegaPole at 0 Hz. g cancels that
    // ratio when the fixed end must be 0 Hz, so omegaZero must not be zero.
    const double g = unityAtDc ? omegaPole / omegaZero : 1.0;
    return firstOrder(g * (omegaZero + 1.0), g * (omegaZero - 1.0), omegaPole + 1.0, omegaPole - 1.0);
}

// tan(x / 2) from tan(x), for 0 < x < pi / 2.
double halfAngleTangent(double t) noexcept
{
    // This form of the half-angle formula adds instead of subtracting, so it keeps its precision
    // for the very small tangents of low corners. Example: t = 1 (45 degrees) gives 0.41421, the
    // tangent of 22.5 degrees.
    return t / (1.0 + std::sqrt(1.0 + t * t));
}

// The parts below take sane values: f within the band limits, fs positive, Q and gain clamped.

void shelfInto(BiquadCascade& cascade, bool high, double f, double fs, double gain, double q, int order,
               bool analog, Memo* memo = nullptr) noexcept
{
    // The gain in dB is split evenly by order: a first-order section takes one share, a
    // second-order one takes two. Order 5 with 10 dB has shares of 2 dB: one section of 2 dB and
    // two of 4 dB. order must be at least 1.
    const double share = gain / order;
    if (order % 2 == 1)
    {
        Biquad first;
        if (analog)
            first = high ? designMatchedHighShelf1(f, fs, share) : designMatchedLowShelf1(f, fs, share);
        else
        {
            const double omega = tangentOf(pi * f / fs, memo);
            first = high ? highShelf1At(omega, share, memo) : lowShelf1At(omega, share, memo);
        }
        cascade.append(first);
    }
    const int pairs = order / 2;
    // A first-order shelf ends here, so q has no effect on it.
    if (pairs == 0)
        return;
    // The band's Q shapes the last section only, as in the cuts: with the band's Q in every section
    // the resonances would multiply with the order. The others keep the factory shelves' Q (0.7071
    // as a band stores it), so a shelf at that Q is every section at it, as before.
    const auto section = [&](double sectionQ)
    {
        // The analog-matched designers get the frequency itself and do not use the memo.
        if (analog)
            return high ? designMatchedHighShelf2(f, fs, 2.0 * share, sectionQ)
                        : designMatchedLowShelf2(f, fs, 2.0 * share, sectionQ);
        const Corner k = cornerOf(f, fs, memo);
        return high ? highShelf2At(k, 2.0 * share, sectionQ, memo) : lowShelf2At(k, 2.0 * share, sectionQ, memo);
    };
    if (pairs > 1)
    {
        // Designed once and copied, since these sections are identical. Despite its name it is no
        // identity section: it carries two shares of the gain. Order 16 appends it seven times
        // before the section with the band's Q.
        const Biquad neutral = section(shelfSectionQ);
        for (int i = 0; i < pairs - 1; ++i)
            cascade.append(neutral);
    }
    cascade.append(section(q));
}

void butterworthInto(BiquadCascade& cascade, bool highPass, const Corner& k, double q, int order) noexcept
{
    // Order 0 appends nothing, and leaving here also keeps the division by order below away from
    // zero.
    if (order <= 0)
        return;
    // An odd order has one real pole, which becomes a first-order section at the same corner.
    if (order % 2 == 1)
        cascade.append(highPass ? highPass1At(k.omega) : lowPass1At(k.omega));

    const int pairs = order / 2;
    if (pairs == 0)
        return;
    // theta_i = first + (i - 1) * step, walked by rotation so one sine and cosine serve all pairs.
    const double step = pi / order;
    // Order 4 has a step of 45 degrees and starts at 22.5, giving angles 22.5 and 67.5 and Qs of
    // 0.541 and 1.307. Order 3 starts at 60 degrees and has one pair with Q 1.
    const double first = (order % 2 == 1) ? step : 0.5 * step;
    double cosTheta = std::cos(first), sinTheta = std::sin(first);
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    // A band Q of 0.7071 makes this 1 and leaves a plain Butterworth response; any other Q scales
    // the gain at the corner by this factor.
    const double qScale = q / sqrtHalf;
    for (int i = 1; i <= pairs; ++i)
    {
        // The last angle is pi / 2 - step / 2, so the cosine stays positive. Q grows with the
        // angle, which makes the last pair, the one that takes the band's Q, the most resonant of
        // the plain design.
        double sectionQValue = 1.0 / (2.0 * cosTheta);
        if (i == pairs)
            sectionQValue *= qScale;
        cascade.append(highPass ? highPass2At(k, sectionQValue) : lowPass2At(k, sectionQValue));
        // Held in a temporary because the sine's update on the next line still needs the old
        // cosine.
        const double nextCos = cosTheta * cosStep - sinTheta * sinStep;
        sinTheta = sinTheta * cosStep + cosTheta * sinStep;
        cosTheta = nextCos;
    }
}

void halfOrderInto(BiquadCascade& cascade, bool highPass, double f, double fs) noexcept
{
    // Each step falls by about 3 dB between its pole and its zero half an octave away, then stays
    // flat for the next half octave. Steps spaced an octave apart thus average 3 dB per octave.
    // Six of them cover six octaves, after which the response levels off.
    Biquad steps[6];
    int count = 0;
    if (highPass)
    {
        // Poles at f / 2^m, zeros 0.7071 below each pole, unity gain at fs/2.
        double omegaPole = std::tan(pi * f / fs);
        double omegaZero = std::tan(pi * f * sqrtHalf / fs);
        for (int m = 0; m < 6; ++m)
        {
            steps[count++] = firstOrderStep(omegaZero, omegaPole, false);
            omegaPole = halfAngleTangent(omegaPole);
            omegaZero = halfAngleTangent(omegaZero);
        }
    }
    else
    {
        // Poles at f * 2^m below 0.49 fs, zeros 1.4142 above each pole (at most 0.49 fs), unity gain
        // at 0 Hz. Each octave's tangents follow from the previous ones: tan 2x = 2t / (1 - t^2),
        // valid here because a doubled frequency below fs / 2 had its half below fs / 4.
        const double limit = 0.49 * fs;
        const double omegaLimit = std::tan(pi * 0.49);
        double pole = f, zero = f * sqrtTwo;
        double omegaPole = std::tan(pi * pole / fs);
        double omegaZero = zero < limit ? std::tan(pi * zero / fs) : omegaLimit;
        // Near the top of the range fewer steps fit. At 48 kHz with f = 10 kHz the limit is 23520
        // Hz, so the poles are 10 and 20 kHz and the second zero is held at the limit. With f at
        // or above the limit there is no step at all.
        while (count < 6 && pole < limit)
        {
            steps[count++] = firstOrderStep(zero < limit ? omegaZero : omegaLimit, omegaPole, true);
            pole *= 2.0;
            zero *= 2.0;
            // Once the doubled pole reaches fs/2 this value is no longer a usable tangent, but the
            // loop condition then ends the loop before it is read.
            omegaPole = 2.0 * omegaPole / (1.0 - omegaPole * omegaPole);
            omegaZero = zero < limit ? 2.0 * omegaZero / (1.0 - omegaZero * omegaZero) : omegaLimit;
        }
    }
    // Two first-order steps share one biquad, so six steps take three sections; an odd last step
    // takes one alone.
    for (int i = 0; i < count; i += 2)
    {
        const Biquad section = (i + 1 < count) ? combineFirstOrder(steps[i], steps[i + 1]) : steps[i];
        if (! cascade.append(section))
            break;
    }
}

void brickwallInto(BiquadCascade& cascade, bool highPass, double f, double fs, Memo* memo = nullptr) noexcept
{
    const double omega = tangentOf(pi * f / fs, memo);
    // Remembers the first section of this cut, since the cascade may already hold others that must
    // not receive the gain below.
    const int start = cascade.numSections;
    for (int i = 0; i < 8; ++i)
    {
        // w_k = 2 atan(x): its cosine and sine follow from x without further trigonometry.
        const double x = highPass ? omega / brickwallRadius[i] : omega * brickwallRadius[i];
        const Corner k = cornerFromTangent(x);
        cascade.append(highPass ? highPass2At(k, brickwallQ[i]) : lowPass2At(k, brickwallQ[i]));
    }
    // The gain is applied once, on one section's numerator. If nothing was appended, start would
    // not point at a section of this cut.
    if (start < cascade.numSections)
    {
        Biquad& s = cascade.sections[(size_t) start];
        s.b0 *= brickwallGain;
        s.b1 *= brickwallGain;
        s.b2 *= brickwallGain;
    }
}

void cutInto(BiquadCascade& cascade, bool highPass, double f, double fs, double q, int slope,
             Memo* memo = nullptr) noexcept
{
    // Slopes from 1000 up select the brickwall, where q plays no part.
    if (slope >= 1000)
    {
        brickwallInto(cascade, highPass, f, fs, memo);
        return;
    }
    const int before = cascade.numSections;
    const int order = std::clamp(slope / 6, 0, 16);
    if (order > 0)
        butterworthInto(cascade, highPass, cornerOf(f, fs, memo), q, order);
    // A remainder of 3 dB per octave adds the half-order steps. Slope 15 gives order 2 and a
    // remainder of 3, so a 12 dB Butterworth followed by a 3 dB cut; slope 3 gives the half-order
    // part alone.
    if (slope - 6 * (slope / 6) == 3)
        halfOrderInto(cascade, highPass, f, fs);
    // A slope too small to build anything, or a half-order low-pass too close to fs/2, still
    // yields one identity section.
    if (cascade.numSections == before)
        cascade.append(Biquad {});
}

void flatTiltInto(BiquadCascade& cascade, double f, double fs, double gain) noexcept
{
    const int start = cascade.numSections;
    // Eight matched first-order high shelves of gain / 8 each; a boost is the reciprocal of the cut.
    const double share = gain * 1.25 / 10.0;
    // The amplitude is taken for the cut whatever the sign of the gain, so a is at most 1 and one
    // design serves both directions.
    const double a = amplitudeOf(-std::abs(share));
    for (double corner : flatTiltCorners)
    {
        // At zero gain identity sections stand in for the shelves, so the cascade has the same
        // number of sections as at other gains.
        if (share == 0.0)
        {
            cascade.append(Biquad {});
            continue;
        }
        // At low sample rates the upper corners would pass fs/2, so they are held at 0.45 fs. At
        // 22050 Hz that is 9922.5 Hz, which moves the 13.3 kHz corner.
        const double wc = 2.0 * pi * std::min(0.45 * fs, corner) / fs;
        const Biquad cut = matchedFirstOrder(a * a, a * wc, a * wc);
        cascade.append(share < 0.0 ? cut : invertSection(cut));
    }
    if (start >= cascade.numSections)
        return;

    // |H| at f from first-order magnitudes: |b0 + b1 e^-jw|^2 = b0^2 + b1^2 + 2 b0 b1 cos w.
    const double cw = std::cos(2.0 * pi * std::min(0.49 * fs, f) / fs);
    // The product of the squared magnitudes at f is divided out below, which makes f the pivot:
    // the tilt passes through 0 dB there. Only b0, b1 and a1 are read, so this holds for
    // first-order sections alone.
    double power = 1.0;
    for (int i = start; i < cascade.numSections; ++i)
    {
        const Biquad& s = cascade.sections[(size_t) i];
        power *= (s.b0 * s.b0 + s.b1 * s.b1 + 2.0 * s.b0 * s.b1 * cw) / (1.0 + s.a1 * s.a1 + 2.0 * s.a1 * cw);
    }
    // The floor bounds the correction if the product underflows to zero.
    const double norm = 1.0 / std::max(1.0e-9, std::sqrt(power));
    cascade.sections[(size_t) start].b0 *= norm;
    cascade.sections[(size_t) start].b1 *= norm;
}

bool allFinite(const BiquadCascade& cascade) noexcept
{
    for (int i = 0; i < cascade.numSections; ++i)
    {
        const Biquad& s = cascade.sections[(size_t) i];
        // One bad coefficient rejects the whole cascade. An empty cascade passes.
        if (! (std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1)
               && std::isfinite(s.a2)))
            return false;
    }
    return true;
}

// Band inputs made sane as designBandFilter does.
struct BandInputs
{
    double fs, f, q, gain;
};

BandInputs bandInputs(double freq, double sampleRate, double q, double gain) noexcept
{
    const double fs = safeRate(sampleRate);
    // The rate is made sane first because the frequency's upper limit depends on it.
    return { fs, bandFrequency(freq, fs), bandQ(q), bandGain(gain) };
}

int shelfOrder(int slope) noexcept
{
    // Slopes below 6 still give a first-order shelf, and slopes above 96, the brickwall's
    // included, give order 16. Slope 24 gives order 4.
    return std::max(1, std::min(slope, 96) / 6);
}

// Appends the band's design to a cascade that holds no section; false when it is not finite.
bool designInto(BiquadCascade& cascade, const FilterSpec& spec, double sampleRate, Memo* memo) noexcept
{
    const BandInputs in = bandInputs(spec.freq, sampleRate, spec.q, spec.gain);
    switch (spec.type)
    {
        case 0:
            cascade.append(spec.analog ? designMatchedBell(in.f, in.fs, in.gain, in.q)
                                       : peakAt(cornerOf(in.f, in.fs, memo), in.gain, in.q, memo));
            break;
        case 1: shelfInto(cascade, false, in.f, in.fs, in.gain, in.q, shelfOrder(spec.slope), spec.analog, memo); break;
        case 2: shelfInto(cascade, true, in.f, in.fs, in.gain, in.q, shelfOrder(spec.slope), spec.analog, memo); break;
        case 3: cutInto(cascade, true, in.f, in.fs, in.q, spec.slope, memo); break;
        case 4: cutInto(cascade, false, in.f, in.fs, in.q, spec.slope, memo); break;
        case 5: cascade.append(designNotch(in.f, in.fs, in.q)); break;
        case 6: cascade.append(designBandPass(in.f, in.fs, in.q)); break;
        case 7:
        {
            shelfInto(cascade, true, in.f, in.fs, in.gain, in.q, shelfOrder(spec.slope), spec.analog, memo);
            // The amplitude of the negated gain is half of it in dB, so the shelf is centred on 0
            // dB: 6 dB of gain runs from -3 dB in the lows to +3 dB in the highs. No memo is
            // passed, so the shelf's entry stays in place for the next design.
            const double level = amplitudeOf(-in.gain);
            // Index 0 is the shelf's own first section only because the cascade was empty on
            // entry.
            Biquad& s = cascade.sections[0];
            s.b0 *= level;
            s.b1 *= level;
            s.b2 *= level;
            break;
        }
        case 8: cascade.append(designAllPass(in.f, in.fs, in.q)); break;
        case 9: flatTiltInto(cascade, in.f, in.fs, in.gain); break;
        // An unknown type appends nothing and counts as finite, so the caller gets an empty
        // cascade.
        default: break;
    }
    return allFinite(cascade);
}
} // namespace

BiquadCascade designBandFilter(const FilterSpec& spec, double sampleRate) noexcept
{
    BiquadCascade cascade;
    if (! designInto(cascade, spec, sampleRate, nullptr))
        cascade.reset();
    return cascade;
}

void RunningFilterDesign::design(BiquadCascade& cascade, const FilterSpec& spec, double sampleRate) noexcept
{
    // The sections the design does not reach go back to identity, as in a new cascade.
    const int before = std::clamp(cascade.numSections, 0, BiquadCascade::maxSections);
    // Only the count is cleared: the sections are overwritten in place. Going from eight sections
    // to two therefore leaves indices 2 to 7 for the loop at the end to clear.
    cascade.numSections = 0;
    if (! designInto(cascade, spec, sampleRate, &memo))
        return cascade.reset();
    for (int i = cascade.numSections; i < before; ++i)
        cascade.sections[(size_t) i] = Biquad {};
}

void designShelf(BiquadCascade& cascade, bool high, double freq, double sampleRate, double gain, double q,
                 int order, bool analog) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, q, gain);
    // Appends after whatever the cascade already holds and, like the cut and tilt functions that
    // follow, does no finite check on the result.
    shelfInto(cascade, high, in.f, in.fs, in.gain, in.q, std::clamp(order, 1, 16), analog);
}

void designCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate, double q, int slope) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, q, 0.0);
    cutInto(cascade, highPass, in.f, in.fs, in.q, slope);
}

void designButterworthCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate, double q,
                          int order) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, q, 0.0);
    // Order 0 is allowed here and appends nothing, unlike designCut, which falls back to an
    // identity section.
    butterworthInto(cascade, highPass, cornerOf(in.f, in.fs), in.q, std::clamp(order, 0, 16));
}

void designHalfOrderCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, 1.0, 0.0);
    halfOrderInto(cascade, highPass, in.f, in.fs);
}

void designBrickwallCut(BiquadCascade& cascade, bool highPass, double freq, double sampleRate) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, 1.0, 0.0);
    brickwallInto(cascade, highPass, in.f, in.fs);
}

void designFlatTilt(BiquadCascade& cascade, double freq, double sampleRate, double gain) noexcept
{
    const BandInputs in = bandInputs(freq, sampleRate, 1.0, gain);
    flatTiltInto(cascade, in.f, in.fs, in.gain);
}

namespace
{
Corner sectionCorner(double freq, double sampleRate) noexcept
{
    const double fs = safeRate(sampleRate);
    // The single-section designers use the section limits, wider than a band's: gain up to 120 dB
    // either way and Q from 0.0001 to 10000.
    return cornerOf(sectionFrequency(freq, fs), fs);
}

double sectionTangent(double freq, double sampleRate) noexcept
{
    const double fs = safeRate(sampleRate);
    return std::tan(pi * sectionFrequency(freq, fs) / fs);
}
} // namespace

Biquad designPeak(double freq, double sampleRate, double gain, double q) noexcept
{
    return peakAt(sectionCorner(freq, sampleRate), sectionGain(gain), sectionQ(q));
}

Biquad designNotch(double freq, double sampleRate, double q) noexcept
{
    const Corner k = sectionCorner(freq, sampleRate);
    const double alpha = k.s / (2.0 * sectionQ(q));
    // The numerator's zeros lie on the unit circle at the corner, so the gain there is zero for
    // any Q. It is 1 at 0 Hz and at fs/2.
    return scaled(1.0, -2.0 * k.c, 1.0, 1.0 + alpha, -2.0 * k.c, 1.0 - alpha);
}

Biquad designBandPass(double freq, double sampleRate, double q) noexcept
{
    const Corner k = sectionCorner(freq, sampleRate);
    const double alpha = k.s / (2.0 * sectionQ(q));
    // The peak gain at the corner is 1 whatever the Q, so Q changes the width and not the level.
    return scaled(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * k.c, 1.0 - alpha);
}

Biquad designAllPass(double freq, double sampleRate, double q) noexcept
{
    const Corner k = sectionCorner(freq, sampleRate);
    const double alpha = k.s / (2.0 * sectionQ(q));
    // The numerator is the denominator with its coefficients reversed, which keeps the magnitude
    // at 1 everywhere and changes only the phase.
    return scaled(1.0 - alpha, -2.0 * k.c, 1.0 + alpha, 1.0 + alpha, -2.0 * k.c, 1.0 - alpha);
}

Biquad designLowPass2(double freq, double sampleRate, double q) noexcept
{
    return lowPass2At(sectionCorner(freq, sampleRate), sectionQ(q));
}

Biquad designHighPass2(double freq, double sampleRate, double q) noexcept
{
    return highPass2At(sectionCorner(freq, sampleRate), sectionQ(q));
}

Biquad designLowShelf2(double freq, double sampleRate, double gain, double q) noexcept
{
    return lowShelf2At(sectionCorner(freq, sampleRate), sectionGain(gain), sectionQ(q));
}

Biquad designHighShelf2(double freq, double sampleRate, double gain, double q) noexcept
{
    return highShelf2At(sectionCorner(freq, sampleRate), sectionGain(gain), sectionQ(q));
}

Biquad designLowPass1(double freq, double sampleRate) noexcept
{
    return lowPass1At(sectionTangent(freq, sampleRate));
}

Biquad designHighPass1(double freq, double sampleRate) noexcept
{
    return highPass1At(sectionTangent(freq, sampleRate));
}

Biquad designLowShelf1(double freq, double sampleRate, double gain) noexcept
{
    return lowShelf1At(sectionTangent(freq, sampleRate), sectionGain(gain));
}

Biquad designHighShelf1(double freq, double sampleRate, double gain) noexcept
{
    return highShelf1At(sectionTangent(freq, sampleRate), sectionGain(gain));
}

Biquad firstOrderSection(double zeroFreq, double poleFreq, double sampleRate, bool unityAtDc) noexcept
{
    // Both frequencies are clamped above zero, so the ratio of tangents in the step has no zero
    // divisor.
    return firstOrderStep(sectionTangent(zeroFreq, sampleRate), sectionTangent(poleFreq, sampleRate), unityAtDc);
}

Biquad combineFirstOrder(const Biquad& first, const Biquad& second) noexcept
{
    // The product of two first-order polynomials with a0 = 1. The b2 and a2 of both inputs are
    // ignored, so neither may be a true second-order section.
    return { first.b0 * second.b0, first.b0 * second.b1 + first.b1 * second.b0, first.b1 * second.b1,
             first.a1 + second.a1, first.a1 * second.a1 };
}

double clampFrequency(double freq, double sampleRate) noexcept
{
    return bandFrequency(freq, safeRate(sampleRate));
}

double angularFrequency(double freq, double sampleRate) noexcept
{
    return 2.0 * pi * freq / safeRate(sampleRate);
}

double prewarp(double freq, double sampleRate) noexcept
{
    // Only the rate is checked. The caller must keep freq below fs/2, for instance through
    // clampFrequency, because the tangent turns negative beyond it.
    return std::tan(pi * freq / safeRate(sampleRate));
}

Biquad normaliseSection(double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return scaled(b0, b1, b2, a0, a1, a2);
}
} // namespace dorven
