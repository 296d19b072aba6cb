#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace dorven
{
// The file player's source: JUCE's reader source with its loop switch and read position as
// atomics (the message thread flips the switch while the transport's reader thread reads), and
// with the length taken once when the file is opened: some readers change their own length while
// they read (a FLAC stream without a stored length goes back to 0 after a seek), and the
// transport divides by it. The reader must have a length above 0 (isReadableAudio).
class FileReaderSource final : public juce::PositionableAudioSource
{
public:
    explicit FileReaderSource(std::unique_ptr<juce::AudioFormatReader> fileReader);

    void prepareToPlay(int, double) override {}
    void releaseResources() override {}
    // Reader thread: the next samples; past the reader's end, silence.
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition(juce::int64 position) override { next.store(position, std::memory_order_relaxed); }
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override { return length; }
    bool isLooping() const override { return looping.load(std::memory_order_relaxed); }
    void setLooping(bool shouldLoop) override { looping.store(shouldLoop, std::memory_order_relaxed); }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    const juce::int64 length; // at least 1
    std::atomic<juce::int64> next { 0 };
    std::atomic<bool> looping { false };
};
} // namespace dorven
