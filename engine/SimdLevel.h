#pragma once

namespace dorven::simd
{
// Instruction-set levels of the engine's vector kernels, lowest first. Every kernel has a
// portable path; on x86-64 also one for AVX2 with FMA and one for AVX-512 (F, DQ, VL).
enum class Level
{
    portable = 0,
    avx2 = 1,
    avx512 = 2,
};

// The highest level this processor (and its operating system) supports. Any thread.
Level supportedLevel() noexcept;

// The level the kernels use: the supported one, or the lower one the environment variable
// DORVEN_SIMD asks for (avx512, avx2 or portable; read once, before main). Any thread.
Level activeLevel() noexcept;

// Forces the level (capped at the supported one) and returns the level now in force; for tests
// and benchmarks that compare the paths in one process. Not while audio is being processed.
Level forceLevel(Level wanted) noexcept;

// "avx512", "avx2" or "portable".
const char* levelName(Level level) noexcept;

// Parses a level name as DORVEN_SIMD takes it; false (level untouched) for anything else.
bool parseLevel(const char* text, Level& level) noexcept;
} // namespace dorven::simd
