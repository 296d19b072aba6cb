/*
 * Turns values into short display texts and reads texts back into numbers. The formatters share
 * formatNumber for the digits and differ in how they pick decimals, sign and unit. Of the readers,
 * only parseNoteName reports failure, through its valid flag; the others give 0 for a text without
 * a number and leave any range limit to the caller.
 */
#include "engine/ValueTexts.h"

#include <cmath>

namespace dorven
{
namespace
{
juce::String keepNumberCharacters(const juce::String& text)
{
    return text.retainCharacters("0123456789.-");
}
} // namespace

juce::String formatNumber(double value, int decimals)
{
    if (decimals <= 0)
        return juce::String(juce::roundToInt(value));
    return juce::String(value, decimals);
}

juce::String formatFrequency(double f, bool withUnit)
{
    // The highest threshold comes first, so each test needs only a lower bound: 12500 gives 12.5k
    // and 1500 gives 1.50k.
    if (f >= 10000.0)
        return formatNumber(f / 1000.0, 1) + (withUnit ? " kHz" : "k");
    if (f >= 1000.0)
        return formatNumber(f / 1000.0, 2) + (withUnit ? " kHz" : "k");
    if (f >= 100.0)
        return formatNumber(f, 0) + (withUnit ? " Hz" : "");
    return formatNumber(f, 1) + (withUnit ? " Hz" : "");
}

juce::String formatGain(double gainDb, int decimals, bool withUnit)
{
    juce::String text = gainDb > 0.0 ? "+" : "";
    text << formatNumber(gainDb, decimals);
    if (withUnit)
        text << " dB";
    return text;
}

juce::String formatQ(double q)
{
    return formatNumber(q, q < 10.0 ? 2 : 1);
}

juce::String formatMilliseconds(double ms)
{
    return formatNumber(ms, ms < 10.0 ? 1 : 0);
}

NoteParse parseNoteName(const juce::String& input)
{
    NoteParse result;
    const auto text = input.trim().removeCharacters(" ");
    if (text.isEmpty())
        return result;

    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto first = juce::CharacterFunctions::toUpperCase(text[0]);
    if (first < 'A' || first > 'G')
        return result;
    // Counted from C within the octave. An accidental may take it to -1 or 12, which the linear
    // sum below carries into the next octave: Cb4 equals B3.
    int semitone = semitones[first - 'A'];

    int consumed = 1;
    if (text.length() > 1 && text[1] == '#')
    {
        ++semitone;
        consumed = 2;
    }
    else if (text.length() > 2 && text[1] == 'b')
    {
        --semitone;
        consumed = 2;
    }

    const auto rest = text.substring(consumed);
    juce::String octavePart = rest;
    juce::String centsPart;
    // Starts at 1 so that a leading minus stays with the octave: "C-1-20" is octave -1 and -20
    // cents.
    for (int i = 1; i < rest.length(); ++i)
    {
        if (rest[i] == '+' || rest[i] == '-')
        {
            octavePart = rest.substring(0, i);
            centsPart = rest.substring(i);
            break;
        }
    }

    if (octavePart.isEmpty() || ! octavePart.containsOnly("-0123456789"))
        return result;

    const int octave = octavePart.getIntValue();
    const double cents = centsPart.isEmpty() ? 0.0 : centsPart.getDoubleValue();
    if (! std::isfinite(cents))
        return result;

    // The exponent is the distance from A4 in semitones: A4 gives 9 + 48 - 57 = 0, and "Bb2+25"
    // gives 10 + 24 - 57 + 0.25 = -22.75, about 118.2 Hz.
    result.frequency = 440.0 * std::pow(2.0, ((double) semitone + 12.0 * octave - 57.0 + cents / 100.0) / 12.0);
    result.valid = std::isfinite(result.frequency);
    return result;
}

double parseFrequency(const juce::String& text)
{
    // Notes go first, because the number reading below would take "A4" as 4.
    const auto note = parseNoteName(text);
    if (note.valid)
        return note.frequency;

    const auto cleaned = text.trim().toLowerCase().removeCharacters(" ");
    const bool kilo = cleaned.containsChar('k');
    const double number = keepNumberCharacters(cleaned).getDoubleValue();
    return kilo ? number * 1000.0 : number;
}

float parseNumberText(const juce::String& text)
{
    return keepNumberCharacters(text).getFloatValue();
}

float parsePlainNumber(const juce::String& text)
{
    return text.getFloatValue();
}
} // namespace dorven
