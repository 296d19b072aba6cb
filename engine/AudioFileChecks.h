#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace dorven
{
// True when a reader JUCE made for a file can be played and read without harm: a sample rate the
// stages support, at least one sample, 1 to 64 channels, and for the uncompressed formats (WAV,
// AIFF) 8, 16, 24, 32 or 64 bits. JUCE's uncompressed readers divide by the frame size and step
// through a fixed buffer by it, so a frame of 0 bytes divides by zero and one larger than that
// buffer never advances; its reader source loops over the length, so a length of 0 divides too.
bool isReadableAudio(const juce::AudioFormatReader& reader);

// The same without the length: for readers that handle an empty file themselves (the export
// writes an empty file of the same shape).
bool hasReadableLayout(const juce::AudioFormatReader& reader);

// The most channels a file may have to be played or read.
inline constexpr unsigned maxAudioChannels = 64;

// True when the stream holds a WAV file (RIFF or RF64) one of whose format chunks declares more
// than maxAudioChannels channels; reads from the stream's position on. The chunks are walked as
// JUCE's WAV reader walks them, in one pass. That reader gives every declared channel a channel
// type, past the end of its channel-type enumeration for more than about 128 channels, before a
// reader exists that isReadableAudio could refuse.
bool declaresTooManyWavChannels(juce::InputStream& input);

// A reader for the file from formats, or null when there is none or the file is a WAV file that
// declares too many channels (checked before any of JUCE's readers sees it).
std::unique_ptr<juce::AudioFormatReader> createAudioReader(juce::AudioFormatManager& formats, const juce::File& file);

// True for a WAV or AIFF file whose header claims more frames than the file holds.
bool isTruncatedPcm(const juce::AudioFormatReader& reader);
} // namespace dorven
