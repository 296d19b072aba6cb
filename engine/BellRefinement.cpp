/*
 * Fits a set of bells to a target curve by repeated damped least-squares steps. refineBells checks
 * its input, turns each bell into three bounded parameters and caches each bell's dB curve;
 * because sections in series add in dB, the total is the plain sum of those curves. Each iteration
 * probes one bell at a time through bellResponse, builds the normal equations, has solve find a
 * joint step for all bells, and keeps it only if weightedCost falls. The parameters, cached
 * curves, sum and cost describe the same state and must change together.
 */
#include "engine/BellRefinement.h"

#include "engine/AnalysisGrid.h"
#include "engine/FilterDesign.h"
#include "engine/ResponseGrid.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace dorven
{
namespace
{
constexpr int parametersPerBell = 3; // gain in dB, log2 of the frequency, log2 of Q
// These two limits bound the work: one starting response per bell, then at most 12 rounds of 3
// probes and 4 tries, so 1 + 12 x 7 = 85 responses per bell.
constexpr int maxIterations = 12;
constexpr int maxTries = 4;
constexpr double lowestQ = 0.4, highestQ = 6.0;
// Finite-difference steps of the three parameters.
constexpr std::array<double, parametersPerBell> steps { 0.05, 0.005, 0.01 };

using Curve = std::array<double, gridSize>;

// Limits in the order and units of the parameters, so frequency and Q are in log2. Equal low and
// high values pin a parameter.
struct Bounds
{
    std::array<double, parametersPerBell> low, high;
};

// Works on a copy of the band, so its shape and slope carry over while the three fitted values are
// replaced. The power floor of 1e-24 limits the curve to -240 dB and keeps the logarithm finite;
// as the first argument of max, it also replaces a power that is not a number.
void bellResponse(BandSettings band, const std::array<double, parametersPerBell>& p, const ResponseGrid& grid,
                  double fs, bool analog, Curve& out)
{
    band.gain = (float) p[0];
    band.freq = (float) std::exp2(p[1]);
    band.q = (float) std::exp2(p[2]);
    band.analog = analog;
    const auto cascade = designBandFilter(filterSpecOf(band), fs);
    for (int k = 0; k < gridSize; ++k)
        out[(size_t) k] = 10.0 * std::log10(std::max(1e-24, grid.power(cascade, k)));
}

double weightedCost(const std::vector<double>& w, const std::vector<float>& target, const Curve& sum)
{
    double cost = 0.0;
    for (int k = 0; k < gridSize; ++k)
    {
        const double r = (double) target[(size_t) k] - sum[(size_t) k];
        cost += w[(size_t) k] * r * r;
    }
    return cost;
}

// Solves m x = b in place by Gaussian elimination with partial pivoting (m is n x n, row-major).
// False when m is singular.
bool solve(std::vector<double>& m, std::vector<double>& b, int n)
{
    for (int c = 0; c < n; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(m[(size_t) (r * n + c)]) > std::abs(m[(size_t) (pivot * n + c)]))
                pivot = r;
        // Written as a negated comparison so that a pivot that is not a number is refused too.
        if (! (std::abs(m[(size_t) (pivot * n + c)]) > 1e-300))
            return false;
        if (pivot != c)
        {
            for (int j = 0; j < n; ++j)
                std::swap(m[(size_t) (c * n + j)], m[(size_t) (pivot * n + j)]);
            std::swap(b[(size_t) c], b[(size_t) pivot]);
        }
        for (int r = c + 1; r < n; ++r)
        {
            const double factor = m[(size_t) (r * n + c)] / m[(size_t) (c * n + c)];
            for (int j = c; j < n; ++j)
                m[(size_t) (r * n + j)] -= factor * m[(size_t) (c * n + j)];
            b[(size_t) r] -= factor * b[(size_t) c];
        }
    }
    // Back substitution from the last row up: each row needs the unknowns below it, which already
    // stand in b.
    for (int r = n - 1; r >= 0; --r)
    {
        double s = b[(size_t) r];
        for (int j = r + 1; j < n; ++j)
            s -= m[(size_t) (r * n + j)] * b[(size_t) j];
        b[(size_t) r] = s / m[(size_t) (r * n + r)];
    }
    // An overflowed solution counts as a failure, so the caller never applies a step that is not
    // finite.
    return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}
} // namespace

std::vector<BandSettings> refineBells(std::vector<BandSettings> bells, const std::vector<float>& target,
                                      const std::vector<float>& weights, double sampleRate, double gainLimit,
                                      bool analog)
{
    // Shared by every exit. It captures by reference, so it returns the bells as they are when
    // called: untouched on an early exit, refined at the end.
    const auto cleared = [&bells] {
        for (auto& band : bells)
            band.analog = false;
        return bells;
    };
    const double fs = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
    const int count = (int) bells.size();
    if (count == 0 || target.size() != (size_t) gridSize || weights.size() != (size_t) gridSize
        || ! std::all_of(target.begin(), target.end(), [](float v) { return std::isfinite(v); }))
        return cleared();
    const double limit = std::isfinite(gainLimit) ? std::abs(gainLimit) : 18.0;

    // At 32 kHz this is 14400 Hz; at 48 kHz 21600 is capped to 18000.
    const double top = std::min(0.45 * fs, 18000.0);
    std::vector<double> w((size_t) gridSize, 0.0);
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        // Points left out keep weight 0, so this one array decides both the error and the runs
        // that bound the frequencies. A weight that is not finite drops its point rather than the
        // whole fit.
        if (f >= 25.0 && f <= top && std::isfinite(weights[(size_t) k]) && weights[(size_t) k] > 0.0f)
            w[(size_t) k] = (double) weights[(size_t) k];
    }

    // Each bell's parameters and their bounds: its frequency stays in the run of weighted points
    // it starts in (fixed when it starts outside every run).
    const int n = count * parametersPerBell;
    std::vector<std::array<double, parametersPerBell>> p((size_t) count);
    std::vector<Bounds> bounds((size_t) count);
    for (int b = 0; b < count; ++b)
    {
        const auto& band = bells[(size_t) b];
        // The logarithms below need finite, positive values; one bad bell leaves the whole set
        // unrefined.
        if (! std::isfinite(band.gain) || ! std::isfinite(band.freq) || ! std::isfinite(band.q) || band.freq <= 0.0f
            || band.q <= 0.0f)
            return cleared();
        const double octave = std::log2((double) band.freq);
        auto& bound = bounds[(size_t) b];
        // Frequency starts pinned, with low and high equal; only a bell on a weighted point gets a
        // wider range below.
        bound.low = { -limit, octave, std::log2(lowestQ) };
        bound.high = { limit, octave, std::log2(highestQ) };
        int left = gridIndex(band.freq), right = left;
        if (w[(size_t) left] > 0.0)
        {
            while (left > 0 && w[(size_t) left - 1] > 0.0)
                --left;
            while (right < gridSize - 1 && w[(size_t) right + 1] > 0.0)
                ++right;
            // The bell may lie slightly beyond the outermost grid point of its run, so min and max
            // keep its own starting frequency within the bounds.
            bound.low[1] = std::min(octave, std::log2(gridFrequency(left)));
            bound.high[1] = std::max(octave, std::log2(gridFrequency(right)));
        }
        p[(size_t) b] = { (double) band.gain, octave, std::log2((double) band.q) };
        // Start inside the bounds: a 20 dB gain with a limit of 18 enters as 18. The starting cost
        // is measured after this, and these values are written back even if no step is accepted.
        for (int j = 0; j < parametersPerBell; ++j)
            p[(size_t) b][(size_t) j] =
                juce::jlimit(bound.low[(size_t) j], bound.high[(size_t) j], p[(size_t) b][(size_t) j]);
    }

    ResponseGrid grid;
    grid.resize(gridSize);
    // The cap keeps the angle below pi. Points it moves lie above 0.45 fs and so carry no weight.
    for (int k = 0; k < gridSize; ++k)
        grid.setAngularFrequency(k, 2.0 * juce::MathConstants<double>::pi * std::min(gridFrequency(k), 0.49 * fs) / fs);

    std::vector<Curve> responses((size_t) count), trial((size_t) count);
    Curve sum {}, trialSum {};
    for (int b = 0; b < count; ++b)
    {
        bellResponse(bells[(size_t) b], p[(size_t) b], grid, fs, analog, responses[(size_t) b]);
        for (int k = 0; k < gridSize; ++k)
            sum[(size_t) k] += responses[(size_t) b][(size_t) k];
    }
    double cost = weightedCost(w, target, sum);

    // Levenberg-Marquardt with a forward-difference Jacobian; steps are clamped into the bounds
    // and taken only when they lower the weighted squared error.
    std::vector<double> jacobian((size_t) (gridSize * n)), normal((size_t) (n * n)), gradient((size_t) n);
    std::vector<double> m, delta;
    std::vector<std::array<double, parametersPerBell>> next;
    Curve shifted;
    double damping = 1e-3;
    // A cost of zero ends the loop, which also protects the division by cost further down.
    for (int iteration = 0; iteration < maxIterations && cost > 0.0; ++iteration)
    {
        for (int b = 0; b < count; ++b)
            for (int j = 0; j < parametersPerBell; ++j)
            {
                auto moved = p[(size_t) b];
                // At the upper bound the probe goes downwards; dividing by the signed h keeps the
                // slope's sign. A pinned frequency is probed as well, but the clamp on the step
                // discards its move.
                double h = steps[(size_t) j];
                if (moved[(size_t) j] + h > bounds[(size_t) b].high[(size_t) j])
                    h = -h;
                moved[(size_t) j] += h;
                // Only this bell is designed again: the others cancel in the difference, so its
                // cached curve suffices. The column for bell 2's Q is 2 x 3 + 2 = 8.
                bellResponse(bells[(size_t) b], moved, grid, fs, analog, shifted);
                const int column = b * parametersPerBell + j;
                for (int k = 0; k < gridSize; ++k)
                    jacobian[(size_t) (k * n + column)] = (shifted[(size_t) k] - responses[(size_t) b][(size_t) k]) / h;
            }
        std::fill(normal.begin(), normal.end(), 0.0);
        std::fill(gradient.begin(), gradient.end(), 0.0);
        for (int k = 0; k < gridSize; ++k)
        {
            const double wk = w[(size_t) k];
            if (wk <= 0.0)
                continue;
            const double r = (double) target[(size_t) k] - sum[(size_t) k];
            const double* row = &jacobian[(size_t) (k * n)];
            for (int i = 0; i < n; ++i)
            {
                gradient[(size_t) i] += wk * row[i] * r;
                // Only the upper triangle is summed; the mirror below fills the rest, since solve
                // reads the full matrix.
                for (int j = i; j < n; ++j)
                    normal[(size_t) (i * n + j)] += wk * row[i] * row[j];
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                normal[(size_t) (i * n + j)] = normal[(size_t) (j * n + i)];

        bool accepted = false;
        double trialCost = cost;
        for (int attempt = 0; attempt < maxTries && ! accepted; ++attempt)
        {
            // solve overwrites both arguments, so each try needs fresh copies.
            m = normal;
            delta = gradient;
            // Damping scales the diagonal, shortening the step as it grows. The 1e-9 keeps the
            // matrix solvable when a parameter has no effect and its row and column are zero.
            for (int i = 0; i < n; ++i)
                m[(size_t) (i * n + i)] += damping * normal[(size_t) (i * n + i)] + 1e-9;
            if (solve(m, delta, n))
            {
                next = p;
                for (int b = 0; b < count; ++b)
                    for (int j = 0; j < parametersPerBell; ++j)
                    {
                        auto& v = next[(size_t) b][(size_t) j];
                        v = juce::jlimit(bounds[(size_t) b].low[(size_t) j], bounds[(size_t) b].high[(size_t) j],
                                         v + delta[(size_t) (b * parametersPerBell + j)]);
                    }
                trialSum.fill(0.0);
                for (int b = 0; b < count; ++b)
                {
                    bellResponse(bells[(size_t) b], next[(size_t) b], grid, fs, analog, trial[(size_t) b]);
                    for (int k = 0; k < gridSize; ++k)
                        trialSum[(size_t) k] += trial[(size_t) b][(size_t) k];
                }
                trialCost = weightedCost(w, target, trialSum);
                // A cost that is not a number fails this comparison and is rejected.
                accepted = trialCost < cost;
            }
            // Four failures from 0.001 try 0.001, 0.004, 0.016 and 0.064. The value carries over
            // to the next iteration.
            damping = accepted ? std::max(damping / 3.0, 1e-7) : damping * 4.0;
        }
        if (! accepted)
            break;
        // Taken before cost is overwritten. The swaps leave old values in next and trial, which
        // the next try refills before reading.
        const double gained = (cost - trialCost) / cost;
        p.swap(next);
        responses.swap(trial);
        sum = trialSum;
        cost = trialCost;
        // An improvement below 0.01 percent, such as 100 to 99.995, is kept but ends the search.
        if (gained < 1e-4)
            break;
    }

    for (int b = 0; b < count; ++b)
    {
        auto& band = bells[(size_t) b];
        band.gain = (float) p[(size_t) b][0];
        band.freq = (float) std::exp2(p[(size_t) b][1]);
        band.q = (float) std::exp2(p[(size_t) b][2]);
    }
    return cleared();
}
} // namespace dorven
