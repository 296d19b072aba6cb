/*
 * Works out which lines and labels the frequency and decibel scales show, and their texts. The
 * frequency functions take positions from the axes and drop what falls outside the plot, while the
 * decibel functions depend on the given range or floor alone.
 */
#include "graph/GraphScale.h"

#include "engine/ValueTexts.h"

#include <cmath>

namespace dorven
{
juce::String frequencyLabelText(double f)
{
    // Whole units only: 20000 becomes "20k", and 1400 would read "1k".
    if (f < 1000.0)
        return juce::String((int) f);
    return juce::String(juce::roundToInt(f / 1000.0)) + "k";
}

std::vector<FrequencyLabel> frequencyLabels(const GraphAxes& axes)
{
    // The order is a priority: a label placed earlier keeps its spot and later ones within 40 px
    // are skipped, so 2 and 5 survive when space is short.
    static constexpr int mantissas[] { 2, 5, 1, 3, 4, 6, 7, 8, 9 };
    static constexpr double decades[] { 10.0, 100.0, 1000.0, 10000.0 };
    const float x0 = axes.plot.getX(), x1 = axes.plot.getRight();
    std::vector<FrequencyLabel> labels;
    for (int m : mantissas)
        for (double d : decades)
        {
            const double f = m * d;
            const float x = axes.frequencyToX(f);
            if (f < 20.0 || f > 20000.0 || x < x0 + 12.0f || x > x1 - 12.0f)
                continue;
            bool crowded = false;
            for (const auto& label : labels)
                crowded = crowded || std::abs(x - label.x) < 40.0f;
            if (! crowded)
                labels.push_back({ f, x, frequencyLabelText(f) });
        }
    return labels;
}

std::vector<FrequencyLine> frequencyLines(const GraphAxes& axes)
{
    std::vector<FrequencyLine> lines;
    // The products run up to 90 kHz; the test on x keeps those the plot covers, edges included.
    for (double d : { 10.0, 100.0, 1000.0, 10000.0 })
        for (int i = 1; i <= 9; ++i)
        {
            const float x = axes.frequencyToX(i * d);
            if (x >= axes.plot.getX() && x <= axes.plot.getRight())
                lines.push_back({ i * d, i == 1 });
        }
    return lines;
}

std::vector<double> decibelLineValues(double range)
{
    // A range of 12 gives steps of 3 and nine lines, -12 to +12.
    const double step = range <= 3.0 ? 1.0 : range <= 6.0 ? 2.0 : range <= 12.0 ? 3.0 : 6.0;
    std::vector<double> values;
    // The small tolerance keeps the top line despite rounding, and the cap on i ends the loop for
    // any range.
    for (int i = 0; -range + i * step <= range + 1.0e-6 && i < 1000; ++i)
        values.push_back(-range + i * step);
    return values;
}

juce::String decibelLabelText(double dB)
{
    // Zero takes no sign, even when rounding left it slightly off.
    if (std::abs(dB) < 1.0e-6)
        return "0";
    return (dB > 0.0 ? "+" : "") + formatNumber(dB, 0);
}

std::vector<int> analyserLabelValues(float spectrumFloor)
{
    const int step = spectrumFloor < -100.0f ? 20 : 10;
    std::vector<int> values;
    // A floor of -90 gives -10 to -80; a floor of -120 gives -20 to -100.
    for (int t = -step; (float) t > spectrumFloor; t -= step)
        values.push_back(t);
    return values;
}
} // namespace dorven
