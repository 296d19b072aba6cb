#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Pointers stored here escape, so the compiler may not drop a new and delete pair.
void* volatile sink = nullptr;

struct alignas(64) Wide
{
    float lanes[16];
};
} // namespace

// The counter the allocation tests rely on sees frees as well as allocations, in every form.
TEST(AllocationCounter, CountsAllocationsAndFreesOfEveryForm)
{
    auto* early = new int(3);
    sink = early;

    dorven::test::AllocationCounter counter;
    EXPECT_EQ(counter.count(), 0u);

    delete early; // freed here, allocated before
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(counter.frees(), 1u);

    auto* wide = new Wide; // aligned new and delete
    sink = wide;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    delete wide;
    auto* wides = new Wide[3];
    sink = wides;
    delete[] wides;
    auto* quiet = new (std::nothrow) char[5];
    sink = quiet;
    delete[] quiet;
    {
        std::vector<float> buffer(100);
        sink = buffer.data();
    }
    EXPECT_EQ(counter.allocations(), 4u);
    EXPECT_EQ(counter.frees(), 5u);
    EXPECT_EQ(counter.count(), 9u);

    int* none = nullptr;
    delete none; // deleting null frees nothing
    EXPECT_EQ(counter.frees(), 5u);
}
