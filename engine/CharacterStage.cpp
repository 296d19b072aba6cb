/*
 * Bends up to two channels through a tanh curve and blends the result with the dry signal. One
 * curve and one mix are held at a time: each block first moves the mix a step, swaps curves once
 * the mix is zero, then runs its samples at that fixed mix. The fade and the DC blocker both scale
 * with the rate given to prepare.
 */
#include "engine/CharacterStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorven
{
namespace
{
struct Curve
{
    double bias;
    double drive;
    double offset; // tanh(bias x drive)
    double slope;  // derivative at the bias point, so small signals pass at unity gain
};

Curve curveFor(int character)
{
    // For character 2, h = tanh(0.28) is about 0.273 and the slope about 1.296; a zero bias gives
    // h = 0 and a slope equal to the drive, 1.3.
    const double b = character == 2 ? 0.2 : 0.0;
    const double g = character == 2 ? 1.4 : 1.3;
    const double h = std::tanh(b * g);
    return { b, g, h, (1.0 - h * h) * g };
}
} // namespace

void CharacterStage::prepare(double rate, int character)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    inEffect = std::clamp(character, 0, 2);
    mixAmount = inEffect != 0 ? 1.0 : 0.0;
    for (int c = 0; c < 2; ++c)
        shapedPrevious[c] = blockedPrevious[c] = 0.0;
}

double CharacterStage::shape(int character, double x)
{
    if (character <= 0 || character > 2)
        return x;
    const auto curve = curveFor(character);
    return (std::tanh((x + curve.bias) * curve.drive) - curve.offset) / curve.slope;
}

void CharacterStage::process(double* const* channels, int numChannels, int numSamples, int wanted)
{
    wanted = std::clamp(wanted, 0, 2);
    // 480 samples at 48 kHz give 480 / 960 = 0.5, so a full fade takes two such blocks.
    const double step = (double) numSamples / (0.02 * sampleRate);

    if (wanted != inEffect)
    {
        mixAmount = mixAmount - step > 1e-9 ? mixAmount - step : 0.0;
        if (mixAmount <= 0.0)
        {
            // At zero mix the swap makes no jump; this block stays dry and the new curve rises
            // from the next call.
            inEffect = wanted;
            for (int c = 0; c < 2; ++c)
                shapedPrevious[c] = blockedPrevious[c] = 0.0;
        }
    }
    else if (inEffect != 0 && mixAmount < 1.0)
    {
        mixAmount = mixAmount + step < 1.0 - 1e-9 ? mixAmount + step : 1.0;
    }

    if (inEffect == 0 || mixAmount <= 0.0)
        return;

    const auto curve = curveFor(inEffect);
    const double m = mixAmount;
    // A corner near 5 Hz: about 0.99935 at 48 kHz.
    const double pole = 1.0 - 10.0 * std::numbers::pi / sampleRate;
    numChannels = std::clamp(numChannels, 0, 2);

    for (int c = 0; c < numChannels; ++c)
    {
        double* x = channels[c];
        if (inEffect == 1)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double y = (std::tanh((x[i] + curve.bias) * curve.drive) - curve.offset) / curve.slope;
                x[i] += (y - x[i]) * m;
            }
        }
        else
        {
            double yPrev = shapedPrevious[c];
            double dPrev = blockedPrevious[c];
            for (int i = 0; i < numSamples; ++i)
            {
                const double y = (std::tanh((x[i] + curve.bias) * curve.drive) - curve.offset) / curve.slope;
                // The biased curve creates an offset; while y is constant the difference is zero
                // and d decays away.
                const double d = pole * dPrev + (y - yPrev);
                yPrev = y;
                dPrev = d;
                x[i] += (d - x[i]) * m;
            }
            shapedPrevious[c] = yPrev;
            blockedPrevious[c] = dPrev;
        }
    }
}
} // namespace dorven
