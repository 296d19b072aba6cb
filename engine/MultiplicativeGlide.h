#pragma once

#include <cmath>

namespace dorven
{
// A geometric glide to a target over a fixed number of samples, value for value what
// juce::SmoothedValue<double, Multiplicative> gives (the same step, the same powers), which a band's
// frequency and Q glide with. A band skips the same number of samples every sub-block, so the
// factor of a skip is kept per step size and length: one power per glide rather than per sub-block.
// Audio thread (prepare on the message thread); never allocates.
class MultiplicativeGlide
{
public:
    // The glide's length in samples for later targets; jumps to the current target.
    void reset(int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue(target);
    }
    void setCurrentAndTargetValue(double value) noexcept
    {
        target = current = value;
        countdown = 0;
    }
    // Glides from the current value to value (not 0) over the glide's length.
    void setTargetValue(double value) noexcept
    {
        if (value == target)
            return;
        if (stepsToTarget <= 0)
            return setCurrentAndTargetValue(value);
        target = value;
        countdown = stepsToTarget;
        step = std::exp((std::log(std::abs(target)) - std::log(std::abs(current))) / (double) countdown);
        skipLength = 0;
    }
    // Advances numSamples samples; returns the new current value.
    double skip(int numSamples) noexcept
    {
        if (numSamples >= countdown)
        {
            setCurrentAndTargetValue(target);
            return target;
        }
        if (numSamples != skipLength)
        {
            skipLength = numSamples;
            skipFactor = std::pow(step, numSamples);
        }
        current *= skipFactor;
        countdown -= numSamples;
        return current;
    }
    bool isSmoothing() const noexcept { return countdown > 0; }
    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }

private:
    double current = 1.0, target = 1.0, step = 1.0, skipFactor = 1.0;
    int countdown = 0, stepsToTarget = 0, skipLength = 0;
};
} // namespace dorven
