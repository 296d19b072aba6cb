#pragma once

// Shared set-up of the fuzz targets: a temporary HOME (so that no target touches the user's
// documents), no display, JUCE's message manager, and a few helpers.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace dorven::fuzz
{
// Call first in every LLVMFuzzerTestOneInput; the set-up runs once per process.
inline void setUp()
{
    static const bool done = []
    {
        char pattern[] = "/tmp/dorven-fuzz-XXXXXX";
        if (const char* home = ::mkdtemp(pattern))
            ::setenv("HOME", home, 1);
        ::setenv("DISPLAY", ":65535", 1);
        // Never shut down: the targets keep their processors to the end of the process.
        juce::initialiseJuce_GUI();
        return true;
    }();
    (void) done;
}

// The input in a heap block of exactly its size, so that a read past its end is reported.
inline std::unique_ptr<char[]> exactCopy(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    return copy;
}

// Writes the input to a file in the temporary home and returns it.
inline juce::File writeInput(const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(data, size);
    return file;
}
} // namespace dorven::fuzz
