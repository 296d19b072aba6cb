#pragma once

#include "engine/PluginProcessor.h"

#include <atomic>
#include <thread>

namespace dorven::test
{
// A stand-in audio thread for stress tests: from construction to finish() it feeds 256-frame
// blocks of noise through processBlock and notes whether every output sample was finite.
class ProcessingThread
{
public:
    explicit ProcessingThread(DorvenAudioProcessor& processor);
    ~ProcessingThread();

    // Lets the thread run another 20 blocks past the caller's last change, then stops it.
    void finish();
    int blocks() const { return blockCount.load(); }
    bool outputWasFinite() const { return finite.load(); }

private:
    DorvenAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blockCount { 0 };
    std::atomic<bool> finite { true };
    std::thread thread;

    void run();
};
} // namespace dorven::test
