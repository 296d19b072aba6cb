/*
 * Makes the same random calls on MultiplicativeGlide and on the JUCE smoother it must equal, and
 * compares their visible state after every skip.
 */
#include <gtest/gtest.h>

#include "engine/MultiplicativeGlide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

// The band's frequency and Q glide gives juce::SmoothedValue's values bit for bit, through new
// targets before the end of a glide, skips of varying length, jumps and a new glide length.
TEST(MultiplicativeGlide, GivesTheValuesOfJuceSmoothedValueExactly)
{
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative> reference;
    dorven::MultiplicativeGlide glide;
    reference.reset(1440);
    glide.reset(1440);
    reference.setCurrentAndTargetValue(1000.0);
    glide.setCurrentAndTargetValue(1000.0);

    std::mt19937 random(7);
    std::uniform_real_distribution<double> frequency(20.0, 20000.0);
    std::uniform_int_distribution<int> action(0, 99);
    for (int i = 0; i < 20000; ++i)
    {
        // Of 100 equally likely actions, 8 set a new target, one jumps and one changes the length;
        // the rest only skip. A glide of 1440 steps needs 45 skips of 32, while a new target comes
        // about every 12 rounds, so glides are often cut short.
        const int a = action(random);
        if (a < 8)
        {
            const double target = frequency(random);
            reference.setTargetValue(target);
            glide.setTargetValue(target);
        }
        else if (a == 8)
        {
            const double value = frequency(random);
            reference.setCurrentAndTargetValue(value);
            glide.setCurrentAndTargetValue(value);
        }
        else if (a == 9)
        {
            // Runs from 0 to 1980; with 20 steps a glide ends inside one skip of 32.
            const int steps = action(random) * 20;
            reference.reset(steps);
            glide.reset(steps);
        }
        const int length = a < 70 ? 32 : 1 + action(random) % 40;
        // Doubles are compared without tolerance, so reordered arithmetic that rounds differently
        // fails here.
        ASSERT_EQ(glide.skip(length), reference.skip(length)) << "at " << i;
        ASSERT_EQ(glide.getCurrentValue(), reference.getCurrentValue());
        ASSERT_EQ(glide.getTargetValue(), reference.getTargetValue());
        ASSERT_EQ(glide.isSmoothing(), reference.isSmoothing());
    }
}
