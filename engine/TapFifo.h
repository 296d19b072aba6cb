#pragma once

#include <algorithm>
#include <atomic>

namespace dorven
{
// The indices of a single-writer, single-reader ring of capacity slots (one always stays free),
// with juce::AbstractFifo's interface and arithmetic. The writer publishes with a release store and
// the reader frees with one, each reading the other's index with an acquire load: the same
// ordering of the samples and the indices, without the full fence a sequentially consistent store
// costs the audio thread after it has just written a block of samples. Real-time safe.
class TapFifo
{
public:
    explicit TapFifo(int capacity) noexcept : size(capacity) {}

    int getTotalSize() const noexcept { return size; }

    int getNumReady() const noexcept
    {
        const int vs = validStart.load(std::memory_order_acquire);
        const int ve = validEnd.load(std::memory_order_acquire);
        return ve >= vs ? ve - vs : size - (vs - ve);
    }

    int getFreeSpace() const noexcept { return size - getNumReady() - 1; }

    // Writer: where up to numToWrite samples go (two runs, the second from the ring's start).
    void prepareToWrite(int numToWrite, int& start1, int& size1, int& start2, int& size2) const noexcept
    {
        const int vs = validStart.load(std::memory_order_acquire);
        const int ve = validEnd.load(std::memory_order_relaxed);
        const int freeSpace = ve >= vs ? size - (ve - vs) : vs - ve;
        split(std::min(numToWrite, freeSpace - 1), ve, vs, start1, size1, start2, size2);
    }

    void finishedWrite(int numWritten) noexcept
    {
        validEnd.store(advance(validEnd.load(std::memory_order_relaxed), numWritten), std::memory_order_release);
    }

    // Reader: where up to numWanted ready samples are.
    void prepareToRead(int numWanted, int& start1, int& size1, int& start2, int& size2) const noexcept
    {
        const int vs = validStart.load(std::memory_order_relaxed);
        const int ve = validEnd.load(std::memory_order_acquire);
        const int numReady = ve >= vs ? ve - vs : size - (vs - ve);
        split(std::min(numWanted, numReady), vs, ve, start1, size1, start2, size2);
    }

    void finishedRead(int numRead) noexcept
    {
        validStart.store(advance(validStart.load(std::memory_order_relaxed), numRead), std::memory_order_release);
    }

private:
    void split(int count, int from, int limit, int& start1, int& size1, int& start2, int& size2) const noexcept
    {
        start1 = 0;
        start2 = 0;
        size1 = 0;
        size2 = 0;
        if (count <= 0)
            return;
        start1 = from;
        size1 = std::min(size - from, count);
        count -= size1;
        size2 = count <= 0 ? 0 : std::min(count, limit);
    }

    int advance(int index, int count) const noexcept
    {
        const int next = index + count;
        return next >= size ? next - size : next;
    }

    const int size;
    std::atomic<int> validStart { 0 }, validEnd { 0 };
};
} // namespace dorven
