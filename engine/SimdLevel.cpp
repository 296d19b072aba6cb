/*
 * Picks the instruction set for the vector kernels at start-up and keeps it in one atomic that
 * activeLevel reads. Both the environment variable and forceLevel pass through cap, so neither can
 * raise the level above what detect found.
 */
#include "engine/SimdLevel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace dorven::simd
{
namespace
{
Level detect() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    // libgcc's checks include the operating system's support for the wider registers.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    // AVX-512 also demands AVX2 and FMA, so each level includes the ones below it.
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
                        && __builtin_cpu_supports("avx512vl");
    return avx512 ? Level::avx512 : (avx2 ? Level::avx2 : Level::portable);
#else
    return Level::portable;
#endif
}

// Works on the enum's numbers, so the levels must stay in ascending order.
Level cap(Level wanted) noexcept
{
    return (Level) std::min((int) wanted, (int) supportedLevel());
}

Level initialLevel() noexcept
{
    Level level = supportedLevel();
    // An unknown name keeps the supported level; avx512 on an AVX2 machine becomes avx2.
    if (const char* requested = std::getenv("DORVEN_SIMD"))
        if (Level asked; parseLevel(requested, asked))
            level = cap(asked);
    return level;
}

// A function-local static is built on first use, so a call from another file's static initialiser
// already finds it set.
std::atomic<int>& current() noexcept
{
    static std::atomic<int> level { (int) initialLevel() };
    return level;
}

// The environment is read before main, never first on the audio thread.
[[maybe_unused]] const bool readAtStart = (current(), true);
} // namespace

Level supportedLevel() noexcept
{
    static const Level supported = detect();
    return supported;
}

Level activeLevel() noexcept
{
    return (Level) current().load(std::memory_order_relaxed);
}

Level forceLevel(Level wanted) noexcept
{
    const Level level = cap(wanted);
    current().store((int) level, std::memory_order_relaxed);
    return level;
}

const char* levelName(Level level) noexcept
{
    switch (level)
    {
        case Level::avx512: return "avx512";
        case Level::avx2: return "avx2";
        default: return "portable";
    }
}

bool parseLevel(const char* text, Level& level) noexcept
{
    if (text == nullptr)
        return false;
    // Compares with levelName, so both directions share one spelling; the match is case-sensitive.
    for (const Level l : { Level::portable, Level::avx2, Level::avx512 })
        if (std::strcmp(text, levelName(l)) == 0)
        {
            level = l;
            return true;
        }
    return false;
}
} // namespace dorven::simd
