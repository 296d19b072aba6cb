#include "support/TestSupport.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocationsOnThisThread = 0;
juce::File homeFolder;
} // namespace

void* operator new(std::size_t size)
{
    ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocationsOnThisThread;
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocationsOnThisThread;
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace dorven::test
{
void useTemporaryHome()
{
    char pattern[] = "/tmp/dorven-test-home-XXXXXX";
    if (char* made = ::mkdtemp(pattern))
    {
        homeFolder = juce::File(juce::String(made));
        ::setenv("HOME", made, 1);
        const auto docs = homeFolder.getChildFile("Documents");
        ::setenv("XDG_DOCUMENTS_DIR", docs.getFullPathName().toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
}

void removeTemporaryHome()
{
    if (homeFolder.getFullPathName().startsWith("/tmp/dorven-test-home-"))
        homeFolder.deleteRecursively();
}

juce::File temporaryHome() { return homeFolder; }

AllocationCounter::AllocationCounter() : start(allocationsOnThisThread) {}
AllocationCounter::~AllocationCounter() = default;
std::size_t AllocationCounter::count() const { return allocationsOnThisThread - start; }
} // namespace dorven::test
