#pragma once

#include "engine/TapFifo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace dorven
{
// A single-producer, single-consumer ring of mono samples from the audio thread to one reader on the
// message thread. The writer skips a switched-off tap and drops what does not fit; the reader switches
// it and takes samples through fifo's read side from buffer.
class AudioTap
{
public:
    static constexpr int capacity = 65536; // slots; one always stays free

    AudioTap();

    // Audio thread: writes the per-sample mean of the channels; drops the samples that find no room.
    void pushMono(const float* const* channels, int numChannels, int numSamples);

    TapFifo fifo { capacity };           // indices shared by writer and reader
    std::vector<float> buffer;           // capacity samples, written by pushMono
    std::atomic<bool> enabled { true };  // set by the reader, tested by the writer

private:
    JUCE_DECLARE_NON_COPYABLE(AudioTap)
};

// Reader side (message thread): moves up to maxSamples ready samples of the tap into destination and
// frees their slots. Returns the number of samples moved.
int readFromTap(AudioTap& tap, float* destination, int maxSamples);
} // namespace dorven
