#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace dorven::test
{
// A small tmpfs mounted on a folder for the object's lifetime, to make a full disk (the tests run
// as root). Where mounting is not allowed, isMounted() is false and whyNot() says why: the test
// skips with that message. The folder's contents are hidden while it is mounted.
class SmallDisk
{
public:
    SmallDisk(const juce::File& folder, size_t sizeInBytes);
    ~SmallDisk();

    bool isMounted() const { return mounted; }
    juce::String whyNot() const { return reason; }

    // Bytes still free for files on the disk.
    size_t freeBytes() const;
    // Fills the disk with a filler file until exactly bytes stay free (rounded down to the
    // 4096-byte pages tmpfs counts in); false when that much is no longer free.
    bool leaveFree(size_t bytes);
    // Removes the filler file.
    void clearFiller();

private:
    juce::File folder;
    bool mounted = false;
    juce::String reason;

    JUCE_DECLARE_NON_COPYABLE(SmallDisk)
};
} // namespace dorven::test
