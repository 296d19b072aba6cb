#include "standalone/FilePlayer.h"

#include "engine/AudioFileChecks.h"
#include "engine/SignalGuards.h"
#include "state/Translations.h"

namespace dorven
{
// JUCE's reader source, with its loop switch and read position as atomics: the message thread
// flips the switch while the transport's reader thread reads through the source.
class FilePlayer::ReaderSource final : public juce::PositionableAudioSource
{
public:
    explicit ReaderSource(std::unique_ptr<juce::AudioFormatReader> fileReader) : reader(std::move(fileReader)) {}

    void prepareToPlay(int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override
    {
        if (info.numSamples <= 0)
            return;
        const auto length = reader->lengthInSamples; // above 0: load refuses empty files
        const auto start = next.load(std::memory_order_relaxed);
        if (! isLooping() || length <= 0)
        {
            reader->read(info.buffer, info.startSample, info.numSamples, start, true, true);
            next.store(start + info.numSamples, std::memory_order_relaxed);
            return;
        }
        const auto from = start % length;
        const auto to = (start + info.numSamples) % length;
        if (to > from)
        {
            reader->read(info.buffer, info.startSample, (int) (to - from), from, true, true);
        }
        else
        {
            const int tail = (int) (length - from);
            reader->read(info.buffer, info.startSample, tail, from, true, true);
            reader->read(info.buffer, info.startSample + tail, (int) to, 0, true, true);
        }
        next.store(to, std::memory_order_relaxed);
    }

    void setNextReadPosition(juce::int64 position) override { next.store(position, std::memory_order_relaxed); }
    juce::int64 getNextReadPosition() const override
    {
        const auto position = next.load(std::memory_order_relaxed);
        const auto length = reader->lengthInSamples;
        return isLooping() && length > 0 ? position % length : position;
    }
    juce::int64 getTotalLength() const override { return reader->lengthInSamples; }
    bool isLooping() const override { return looping.load(std::memory_order_relaxed); }
    void setLooping(bool shouldLoop) override { looping.store(shouldLoop, std::memory_order_relaxed); }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::atomic<juce::int64> next { 0 };
    std::atomic<bool> looping { false };
};

FilePlayer::FilePlayer()
{
    formatManager.registerBasicFormats();
    readerThread.startThread();
}

FilePlayer::~FilePlayer()
{
    transport.setSource(nullptr);
    loaded.store(false, std::memory_order_relaxed);
    bufferedSource.reset();
    readerSource.reset();
    readerThread.stopThread(2000);
}

bool FilePlayer::load(const juce::File& file, juce::String* error)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        if (error != nullptr)
            *error = i18n::trFormat("File not found: {file}", { { "file", file.getFullPathName() } });
        return false;
    }

    // An empty file (no data chunk, data size 0, a stream cut before its first page), a rate
    // outside the stages' range or a frame layout JUCE's readers cannot step through is refused
    // here, before the reader source reads it on its own thread.
    std::unique_ptr<juce::AudioFormatReader> reader(formatManager.createReaderFor(file));
    if (reader == nullptr || ! isReadableAudio(*reader))
    {
        if (error != nullptr)
            *error = i18n::trFormat("\"{file}\" is not a supported audio file.\nSupported: {formats}",
                                    { { "file", file.getFileName() },
                                      { "formats", formatManager.getWildcardForAllFormats().replace(";", "  ") } });
        return false;
    }

    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    auto source = std::make_unique<ReaderSource>(std::move(reader));
    source->setLooping(looping);

    auto buffered = std::make_unique<juce::BufferingAudioSource>(source.get(), readerThread, false, 32768,
                                                                 juce::jmin(channels, 2));

    transport.stop();
    transport.setSource(buffered.get(), 0, nullptr, rate, juce::jmin(channels, 2));
    // The previous read-ahead goes before the reader it reads from.
    bufferedSource = std::move(buffered);
    readerSource = std::move(source);
    loaded.store(true, std::memory_order_relaxed);
    filePath = file.getFullPathName();
    fileChannels.store(channels, std::memory_order_relaxed);
    return true;
}

void FilePlayer::play()
{
    if (! hasFile())
        return;
    if (! looping && getPosition() >= getLengthSeconds() - 0.01)
        transport.setPosition(0.0);
    transport.start();
}

void FilePlayer::stop()
{
    transport.stop();
}

void FilePlayer::stopAndRewind()
{
    transport.stop();
    transport.setPosition(0.0);
}

void FilePlayer::setPosition(double seconds)
{
    if (! std::isfinite(seconds))
        return;
    transport.setPosition(juce::jlimit(0.0, juce::jmax(getLengthSeconds(), 0.0), seconds));
}

double FilePlayer::getPosition() const
{
    return preparedRate > 0.0 ? transport.getCurrentPosition() : 0.0;
}

double FilePlayer::getLengthSeconds() const
{
    return preparedRate > 0.0 ? transport.getLengthInSeconds() : 0.0;
}

void FilePlayer::setLooping(bool shouldLoop)
{
    looping = shouldLoop;
    if (readerSource != nullptr)
        readerSource->setLooping(shouldLoop);
}

bool FilePlayer::waitForReadAhead(int numSamples, int timeoutMs)
{
    if (bufferedSource == nullptr || ! prepared.load(std::memory_order_relaxed) || numSamples <= 0)
        return false;
    return bufferedSource->waitForNextAudioBlockReady(juce::AudioSourceChannelInfo(nullptr, 0, numSamples),
                                                      (juce::uint32) juce::jmax(0, timeoutMs));
}

void FilePlayer::prepareToPlay(double sampleRate, int blockSize)
{
    transport.prepareToPlay(juce::jmax(1, blockSize), sampleRate);
    preparedRate = sampleRate;
    prepared.store(true, std::memory_order_relaxed);
}

void FilePlayer::releaseResources()
{
    transport.releaseResources();
    prepared.store(false, std::memory_order_relaxed);
}

void FilePlayer::renderBlock(juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    numChannels = juce::jmin(numChannels, buffer.getNumChannels());
    numSamples = juce::jmin(numSamples, buffer.getNumSamples());
    if (numChannels <= 0 || numSamples <= 0)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        if (! buffer.hasBeenCleared())
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), numSamples);

    if (! prepared.load(std::memory_order_relaxed))
        return;

    float* channelPointers[2] = { buffer.getWritePointer(0), numChannels > 1 ? buffer.getWritePointer(1) : nullptr };
    juce::AudioBuffer<float> view(channelPointers, juce::jmin(numChannels, 2), numSamples);
    transport.getNextAudioBlock(juce::AudioSourceChannelInfo(&view, 0, numSamples));
    // A file's samples that are not finite play as silence.
    for (int ch = 0; ch < view.getNumChannels(); ++ch)
        zeroNonFinite(channelPointers[ch], numSamples);

    if (numChannels > 1 && fileChannels.load(std::memory_order_relaxed) == 1)
        juce::FloatVectorOperations::copy(channelPointers[1], channelPointers[0], numSamples);
}
} // namespace dorven
