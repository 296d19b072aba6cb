#include "standalone/FilePlayer.h"

#include "engine/AudioFileChecks.h"
#include "engine/SignalGuards.h"
#include "standalone/FileReaderSource.h"
#include "state/Translations.h"

namespace dorven
{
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
    auto reader = createAudioReader(formatManager, file);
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
    auto source = std::make_unique<FileReaderSource>(std::move(reader));
    source->setLooping(looping);

    auto buffered = std::make_unique<juce::BufferingAudioSource>(source.get(), readerThread, false, 32768,
                                                                 juce::jmin(channels, 2));

    stop();
    // A held stop holds the new file too: it stands stopped at 0 until play.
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
    heldStopped.store(false, std::memory_order_relaxed);
    transport.start();
}

bool FilePlayer::isBeingPulled() const
{
    return prepared.load(std::memory_order_relaxed) && pulled.load(std::memory_order_relaxed)
           && juce::Time::getMillisecondCounter() - lastPullMs.load(std::memory_order_relaxed) < pullTimeoutMs;
}

void FilePlayer::stop()
{
    if (! isPlaying())
        return;
    if (isBeingPulled())
        transport.stop();
    else // the transport's stop would wait a second for a block that does not come
        heldStopped.store(true, std::memory_order_relaxed);
}

void FilePlayer::stopAndRewind()
{
    stop();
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
    pulled.store(false, std::memory_order_relaxed);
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
    lastPullMs.store(juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    pulled.store(true, std::memory_order_relaxed);
    // Without a file the transport has no source and would only clear the block (under its lock).
    if (heldStopped.load(std::memory_order_relaxed) || ! loaded.load(std::memory_order_relaxed))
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
