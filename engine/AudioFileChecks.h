#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace dorven
{
// True when a reader JUCE made for a file can be played and read without harm: a sample rate the
// stages support, at least one sample, 1 to 64 channels, and for the uncompressed formats (WAV,
// AIFF) 8, 16, 24, 32 or 64 bits. JUCE's uncompressed readers divide by the frame size and step
// through a fixed buffer by it, so a frame of 0 bytes divides by zero and one larger than that
// buffer never advances; its reader source loops over the length, so a length of 0 divides too.
bool isReadableAudio(const juce::AudioFormatReader& reader);

// True for a WAV or AIFF file whose header claims more frames than the file holds.
bool isTruncatedPcm(const juce::AudioFormatReader& reader);
} // namespace dorven
