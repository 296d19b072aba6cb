#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "support/TestSupport.h"

#include <functional>
#include <memory>

namespace dorven::test
{
// Writes a WAV file of the given shape into the temporary home (24-bit unless told otherwise).
inline juce::File writeWav(const juce::File& file, int channels, double rate, int frames,
                           const std::function<float(int channel, int frame)>& sample, int bits = 24)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, (unsigned) channels, bits, {}, 0));
    juce::AudioBuffer<float> buffer(juce::jmax(1, channels), juce::jmax(1, frames));
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(ch, i, sample(ch, i));
    if (frames > 0)
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

inline juce::File homeFile(const juce::String& relativePath)
{
    return temporaryHome().getChildFile(relativePath);
}

// The whole file as floats, with its rate; channels 0 when it cannot be read.
struct AudioData
{
    juce::AudioBuffer<float> samples;
    double rate = 0.0;
    int channels = 0;
    int bits = 0;
};

inline AudioData readAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    AudioData data;
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return data;
    data.rate = reader->sampleRate;
    data.channels = (int) reader->numChannels;
    data.bits = (int) reader->bitsPerSample;
    data.samples.setSize(data.channels, (int) reader->lengthInSamples);
    data.samples.clear();
    if (reader->lengthInSamples > 0)
        reader->read(&data.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return data;
}

// Runs the message loop until done() holds or about timeoutMs passed.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs; waited += 5)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return done();
}

// One step of a 24-bit integer sample.
constexpr float step24 = 1.0f / 8388608.0f;
} // namespace dorven::test
