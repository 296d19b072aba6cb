#pragma once

namespace dorven
{
// The output character: 0 "Clean", 1 "Subtle" (symmetric tanh curve), 2 "Warm" (biased tanh curve
// with a DC blocker). A change of character fades the old curve out and the new one in, 20 ms each.
// Audio thread only, except prepare.
class CharacterStage
{
public:
    CharacterStage() = default;

    // Message thread: rate in Hz, the character in effect at once (0..2), DC blocker cleared.
    void prepare(double sampleRate, int character);

    // Audio thread: shapes numSamples samples of up to two channels in place; wanted is the
    // character asked for (held within 0..2).
    void process(double* const* channels, int numChannels, int numSamples, int wanted);

    // The shaping curve without mix or DC blocker: y = (tanh((x + b) g) - tanh(b g)) / slope.
    static double shape(int character, double x);

    // Audio thread: clears the DC blocker (after an overflow).
    void clear()
    {
        shapedPrevious[0] = shapedPrevious[1] = 0.0;
        blockedPrevious[0] = blockedPrevious[1] = 0.0;
    }

    // Character in effect (0..2); audio thread.
    int characterInEffect() const { return inEffect; }
    // Mix of the character in effect, 0..1; audio thread.
    double mix() const { return mixAmount; }

private:
    double sampleRate = 48000.0;
    int inEffect = 0;
    double mixAmount = 0.0;
    double shapedPrevious[2] {};
    double blockedPrevious[2] {};
};
} // namespace dorven
