#pragma once

// Callgrind's instruction counts over the timed loop only, not the setup or the settling before
// it: run a benchmark as
//   valgrind --tool=callgrind --collect-atstart=no build/bench/dorven_bench --benchmark_filter=...
// (the AVX2 and portable levels: valgrind knows no AVX-512). Outside valgrind this costs nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

struct ProfiledRegion
{
    ProfiledRegion() { toggle(); }
    ~ProfiledRegion() { toggle(); }
    ProfiledRegion(const ProfiledRegion&) = delete;
    ProfiledRegion& operator=(const ProfiledRegion&) = delete;

private:
    static void toggle()
    {
#ifdef CALLGRIND_TOGGLE_COLLECT
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
};
