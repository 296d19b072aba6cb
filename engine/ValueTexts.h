#pragma once

#include <juce_core/juce_core.h>

namespace dorven
{
// Result of reading a musical note name such as "A4", "C#3" or "Bb2+25".
struct NoteParse
{
    double frequency = 0.0; // Hz; meaningless unless valid
    bool valid = false;
};

// Fixed-point text with the given decimals; decimals <= 0 gives a whole number (halves to even).
juce::String formatNumber(double value, int decimals);

// "50.0", "440", "1.50k", "10.0k"; with the unit " Hz" or " kHz".
juce::String formatFrequency(double frequencyHz, bool withUnit);

// "+3.00", "0.00", "-6.00 dB".
juce::String formatGain(double gainDb, int decimals, bool withUnit);

// Two decimals below 10, one from 10 up.
juce::String formatQ(double q);

// Attack and release texts: one decimal below 10 ms, whole milliseconds from 10 up.
juce::String formatMilliseconds(double ms);

NoteParse parseNoteName(const juce::String& text);

// A note name, or a number with an optional "k" for kilohertz.
double parseFrequency(const juce::String& text);

// Digits, "." and "-" only, read as a number: "+3.5 dB" gives 3.5.
float parseNumberText(const juce::String& text);

// JUCE's own number reading of a text (leading number, 0 when there is none).
float parsePlainNumber(const juce::String& text);
} // namespace dorven
