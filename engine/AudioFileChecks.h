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

// True when the stream holds a WAV file (RIFF or RF64) that JUCE's WAV reader must not open;
// reads from the stream's position on, walking the chunks as that reader walks them, in one pass:
// - a format chunk declares more than maxAudioChannels channels (that reader gives every declared
//   channel a channel type, past the end of its channel-type enumeration for more than about 128,
//   before a reader exists that isReadableAudio could refuse);
// - a chunk other than the sample data claims a length that runs past the end of the file (that
//   reader allocates and loops by the claimed length of its metadata chunks, so a small file can
//   ask for gigabytes). A data chunk longer than the file is a cut recording, read as before.
bool isUnsafeWav(juce::InputStream& input);

// True when the stream, from its position on, starts as JUCE's MP3 reader would read it with a
// consistent MPEG audio stream: after one ID3v2 tag (skipped as that reader skips it), the first
// frame header within 32 KB and the next ones each where the last frame's length says, all of the
// same version, layer, rate and channel count, none in free format. That reader finds frame
// headers in any bytes and decodes random data as loud noise.
bool startsWithConsistentMp3Frames(juce::InputStream& input);

// How many consecutive frames startsWithConsistentMp3Frames asks for.
inline constexpr int consistentMp3Frames = 4;

// A reader for the file from formats, or null when there is none, the file is an unsafe WAV file
// or the MP3 format would open it without a consistent stream of frames (checked before any of
// JUCE's readers sees the file). The WAV and AIFF readers read the file buffered and never see
// its metadata chunks (see MetadataHidingStream): their metadata stays empty.
std::unique_ptr<juce::AudioFormatReader> createAudioReader(juce::AudioFormatManager& formats, const juce::File& file);

// True for a WAV or AIFF file whose header claims more frames than the file holds.
bool isTruncatedPcm(const juce::AudioFormatReader& reader);
} // namespace dorven
