/*
 * Supplies target curves for EQ matching and turns a reference and a learned curve into the
 * correction between them. A genre curve is read from a small table of levels at anchor
 * frequencies, interpolated and then tilted. The difference is made level-neutral, smoothed and
 * limited, in that order.
 */
#include "engine/EqMatchCurves.h"

#include "engine/AnalysisGrid.h"

#include <array>
#include <cmath>

namespace dorven
{
namespace
{
constexpr std::array<double, 11> anchorHz { 30, 60, 120, 250, 500, 1000, 2000, 4000, 8000, 12000, 16000 };

struct GenreRow
{
    const char* name;
    std::array<double, 11> levels; // dB at the anchor frequencies
};

constexpr std::array<GenreRow, 10> genreTable { {
    { "Pop", { -3, 1, 1, 0, -0.5, 0, 0.5, 1, 1.5, 1.5, 0 } },
    { "Hip Hop", { 1, 3, 2, 0, -1, -0.5, 0, 0, 0, -0.5, -2 } },
    { "Rap", { 0, 2.5, 2, 0, -1, 0, 0.5, 0.5, 0.5, 0, -1.5 } },
    { "Trap", { 3, 4, 1.5, -1, -1.5, -1, 0, 0.5, 1.5, 1.5, 0 } },
    { "R&B", { -1, 2, 2, 0.5, -0.5, -0.5, -0.5, 0, 1, 1.5, 0 } },
    { "EDM", { 1, 3, 1, -1, -1, -0.5, 0, 1, 2, 2, 0.5 } },
    { "Rock", { -5, -1, 1, 1, 1, 1, 1, 0.5, 0, -1, -3 } },
    { "Jazz", { -5, -1.5, 1, 1, 0.5, 0, -0.5, -1, -1.5, -2, -4 } },
    { "Lo-fi", { -6, -1, 2, 2, 1, 0, -1, -3, -6, -9, -12 } },
    { "Ambient", { -3, 0, 0.5, 0, -0.5, -0.5, 0, 0.5, 1, 1, 0 } },
} };
} // namespace

const juce::StringArray& genreNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        for (const auto& row : genreTable)
            list.add(row.name);
        return list;
    }();
    return names;
}

double genreTargetDb(int genre, double frequencyHz)
{
    const auto& v = genreTable[(size_t) juce::jlimit(0, (int) genreTable.size() - 1, genre)].levels;
    // Written as a negated test so that a NaN frequency also ends here, not in the search below,
    // which would find no interval for it and run off the table.
    if (! (frequencyHz > anchorHz.front()))
        return v.front();
    if (frequencyHz >= anchorHz.back())
        return v.back();
    size_t j = 0;
    // The two returns above leave only frequencies between the first and last anchor, so an
    // interval is found. Row "Rock" at 90 Hz stops at 60..120 Hz and gives -1 + 2 * log2(1.5) =
    // about 0.17 dB.
    while (! (anchorHz[j] < frequencyHz && frequencyHz <= anchorHz[j + 1]))
        ++j;
    return v[j] + (v[j + 1] - v[j]) * std::log2(frequencyHz / anchorHz[j]) / std::log2(anchorHz[j + 1] / anchorHz[j]);
}

std::vector<float> genreTargetCurve(int genre)
{
    std::vector<float> curve((size_t) gridSize);
    for (int k = 0; k < gridSize; ++k)
    {
        const double f = gridFrequency(k);
        // The tilt is zero at 1 kHz: "Pop" gets 0.5 - 4.5 = -4 dB at 2 kHz and -0.5 + 4.5 = 4 dB
        // at 500 Hz.
        curve[(size_t) k] = (float) (genreTargetDb(genre, f) - 4.5 * std::log2(f / 1000.0));
    }
    return curve;
}

std::vector<float> matchDifference(const std::vector<float>& reference, const std::vector<float>& learned,
                                   double limitDb)
{
    std::vector<float> result((size_t) gridSize, 0.0f);
    if (reference.size() != (size_t) gridSize || learned.size() != (size_t) gridSize)
        return result;

    std::vector<double> d((size_t) gridSize);
    for (int k = 0; k < gridSize; ++k)
        d[(size_t) k] = (double) reference[(size_t) k] - (double) learned[(size_t) k];

    const int lo = gridIndex(100.0), hi = gridIndex(10000.0);
    double mean = 0.0;
    for (int k = lo; k <= hi; ++k)
        mean += d[(size_t) k];
    const int count = hi - lo + 1;
    mean /= count < 2 ? 1.0 : (double) count;

    // A negative limit counts by its size, which keeps the limiter's lower bound below its upper
    // one; a limit that is not finite gives a flat zero curve.
    const double limit = std::isfinite(limitDb) ? std::abs(limitDb) : 0.0;
    for (int k = 0; k < gridSize; ++k)
    {
        // The window shrinks at the ends of the grid, and the divisor with it: point 0 averages
        // the five points 0..4.
        const int from = juce::jmax(0, k - 4), to = juce::jmin(gridSize - 1, k + 4);
        double sum = 0.0;
        for (int j = from; j <= to; ++j)
            sum += d[(size_t) j];
        const double smoothed = sum / (to - from + 1) - mean;
        result[(size_t) k] = (float) juce::jlimit(-limit, limit, smoothed);
    }
    return result;
}
} // namespace dorven
