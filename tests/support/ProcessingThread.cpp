/*
 * Feeds noise blocks to a processor on a thread of its own while a test acts on that processor
 * from another. run() loops until the running flag drops, counting blocks and lowering the finite
 * flag for good at a bad sample. finish() waits on that count, then joins; the destructor stops
 * the loop otherwise.
 */
#include "support/ProcessingThread.h"

#include "support/TestSupport.h"

#include <cmath>

namespace dorven::test
{
// The thread member is declared last, so the flags and the counter exist before run() reads them.
ProcessingThread::ProcessingThread(DorvenAudioProcessor& p) : processor(p), thread([this] { run(); }) {}

ProcessingThread::~ProcessingThread()
{
    running.store(false);
    if (thread.joinable())
        thread.join();
}

void ProcessingThread::finish()
{
    const int seen = blockCount.load();
    while (running.load() && blockCount.load() < seen + 20)
        std::this_thread::yield();
    running.store(false);
    if (thread.joinable())
        thread.join();
}

void ProcessingThread::run()
{
    constexpr int frames = 256;
    juce::AudioBuffer<float> buffer(2, frames);
    juce::MidiBuffer midi;
    NoiseSource noise(11);
    while (running.load())
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                buffer.setSample(ch, i, 0.3f * noise.next());
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                if (! std::isfinite(buffer.getSample(ch, i)))
                    finite.store(false);
        blockCount.fetch_add(1);
    }
}
} // namespace dorven::test
