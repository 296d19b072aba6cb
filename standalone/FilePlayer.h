#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace dorven
{
class FileReaderSource;

// Plays one audio file into the processor's audio callback (stand-alone build only).
// The message thread loads and drives it; the audio thread pulls with renderBlock.
class FilePlayer
{
public:
    FilePlayer();
    ~FilePlayer();

    // Message thread. Opens a file; on failure the player is unchanged and *error says why.
    bool load(const juce::File& file, juce::String* error);

    void play();
    // Stops the file, position kept. While an audio thread pulls the player this waits until the
    // next block has faded out (JUCE's transport); when nothing has pulled it for a while (no
    // device running, the source switched away from it) it stops at once.
    void stop();
    void stopAndRewind();
    // Seconds, clamped to [0, length].
    void setPosition(double seconds);
    double getPosition() const;
    void setLooping(bool shouldLoop);

    // Device start and stop (message thread, not during renderBlock).
    void prepareToPlay(double sampleRate, int blockSize);
    void releaseResources();

    // Audio thread: fills channels 0..numChannels-1 over numSamples with the file (silence when
    // stopped, without a file or before prepareToPlay); touches nothing else of the buffer.
    void renderBlock(juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

    // Any thread (the block road asks it for the reference track).
    bool hasFile() const { return loaded.load(std::memory_order_relaxed); }
    bool isPlaying() const { return transport.isPlaying() && ! heldStopped.load(std::memory_order_relaxed); }
    double getLengthSeconds() const;
    juce::String getFilePath() const { return filePath; }
    bool isLooping() const { return looping; }
    int getFileChannels() const { return fileChannels.load(std::memory_order_relaxed); }
    juce::AudioFormatManager& getFormatManager() { return formatManager; }
    juce::AudioTransportSource& getTransport() { return transport; }
    bool isPrepared() const { return prepared.load(std::memory_order_relaxed); }

    // Not the audio thread: waits up to timeoutMs until the reader thread has buffered the next
    // numSamples of the file, for callers that pull blocks faster than real time. False without a
    // prepared file or when the deadline passes first.
    bool waitForReadAhead(int numSamples, int timeoutMs);

    // How long after its last block a player counts as no longer pulled.
    static constexpr juce::uint32 pullTimeoutMs = 500;

private:
    // An audio thread has pulled a block within pullTimeoutMs.
    bool isBeingPulled() const;

    juce::AudioFormatManager formatManager;
    juce::TimeSliceThread readerThread { "DORVEN reader" };
    juce::AudioTransportSource transport;
    std::unique_ptr<FileReaderSource> readerSource;
    // The reader thread's read-ahead in front of readerSource; the transport plays it.
    std::unique_ptr<juce::BufferingAudioSource> bufferedSource;
    std::atomic<bool> loaded { false }; // readerSource is set; read by the audio thread
    juce::String filePath;
    std::atomic<int> fileChannels { 0 };
    bool looping = true;
    std::atomic<bool> prepared { false };
    double preparedRate = 0.0;
    // Stopped without the transport's wait: the transport still counts itself as playing, and
    // renderBlock leaves it alone (silence, position kept) until play.
    std::atomic<bool> heldStopped { false };
    std::atomic<bool> pulled { false };         // renderBlock has run since prepareToPlay
    std::atomic<juce::uint32> lastPullMs { 0 }; // millisecond counter at the last renderBlock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilePlayer)
};
} // namespace dorven
