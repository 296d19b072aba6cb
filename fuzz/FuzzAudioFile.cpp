// An audio file header: the input written as a file whose extension the first byte picks, loaded
// into the file player and the EQ-match reader. What the player accepts is also read through the
// player's source, looping and seeking, as the player's reader thread would.
#include "FuzzSupport.h"

#include "engine/EqMatchLearner.h"
#include "standalone/FilePlayer.h"
#include "standalone/FileReaderSource.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    static auto* player = new dorven::FilePlayer();
    static const char* extensions[] { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    if (size < 1)
        return 0;
    const auto* extension = extensions[data[0] % 5];
    const auto file = dorven::fuzz::writeInput(juce::File("~/fuzz-input").withFileExtension(extension), data + 1, size - 1);

    juce::String error;
    if (player->load(file, &error))
    {
        std::unique_ptr<juce::AudioFormatReader> reader(player->getFormatManager().createReaderFor(file));
        if (reader == nullptr)
            __builtin_trap();
        dorven::FileReaderSource source(std::move(reader));
        source.setLooping(true);
        source.prepareToPlay(512, 48000.0);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 4; ++block)
        {
            source.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 512));
            if (block == 1)
                source.setNextReadPosition(source.getTotalLength() / 2);
            if (source.getNextReadPosition() < 0 || source.getNextReadPosition() >= source.getTotalLength())
                __builtin_trap();
        }
        source.setLooping(false);
        source.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 512));
        source.releaseResources();
    }

    std::vector<float> curve;
    double seconds = 0.0;
    dorven::ReferenceError referenceError;
    if (dorven::readReferenceCurve(file, player->getFormatManager(), curve, seconds, referenceError, 0.5))
        for (float value : curve)
            if (! std::isfinite(value))
                __builtin_trap();
    return 0;
}
