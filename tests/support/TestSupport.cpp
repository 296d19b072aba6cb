/*
 * Replaces the global allocation functions with counting ones and provides the temporary home and
 * the source folder lookups. The operator new forms go through allocate() or allocateAligned() and
 * the operator delete forms through release(), which raise counters kept for the current thread.
 * AllocationCounter copies those counters when it is built and reports their growth since.
 * useTemporaryHome() has to run before code looks up a user folder, and removeTemporaryHome()
 * comes last.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <new>

#include <stdlib.h>

namespace
{
// What the global allocation functions did on each thread; read by AllocationCounter.
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;
thread_local std::size_t bytesOnThisThread = 0;
juce::File homeFolder;

// Counts the request before trying it, so one that malloc refuses counts too. A size of 0 asks for
// 1 byte, because malloc(0) may return null and the throwing operator new would take that for a
// failure; the byte count still grows by 0.
void* allocate(std::size_t size)
{
    ++allocationsOnThisThread;
    bytesOnThisThread += size;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    bytesOnThisThread += size;
    // posix_memalign rejects an alignment smaller than a pointer: where pointers take 8 bytes, a
    // request for 4 becomes 8.
    const auto align = juce::jmax(sizeof(void*), static_cast<std::size_t>(alignment));
    void* p = nullptr;
    return ::posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

// Serves the aligned forms as well, since posix_memalign memory also goes back through free().
void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    ++freesOnThisThread;
    std::free(p);
}

// The throwing forms of new must not return null; the nothrow forms skip this step and hand the
// null to their caller.
void* orThrow(void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

// Every replaceable global allocation and deallocation function, so that a test can tell that
// a piece of code neither allocates nor frees.
void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(size, a); }

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace dorven::test
{
void useTemporaryHome()
{
    // A writable array, because mkdtemp replaces the X characters in place and returns a pointer
    // into it.
    char pattern[] = "/tmp/dorven-test-home-XXXXXX";
    if (char* made = ::mkdtemp(pattern))
    {
        homeFolder = juce::File(juce::String(made));
        ::setenv("HOME", made, 1);
        // By the XDG convention an inherited config or data path wins over the default below HOME,
        // so those variables have to go as well.
        const auto docs = homeFolder.getChildFile("Documents");
        ::setenv("XDG_DOCUMENTS_DIR", docs.getFullPathName().toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
}

void removeTemporaryHome()
{
    // Before a home is made the path is empty and fails this test, so the recursive delete does
    // not run.
    if (homeFolder.getFullPathName().startsWith("/tmp/dorven-test-home-"))
        homeFolder.deleteRecursively();
}

juce::File temporaryHome() { return homeFolder; }

juce::File sourceRoot()
{
#ifdef DORVEN_SOURCE_DIR
    if (const juce::File configured(DORVEN_SOURCE_DIR); configured.getChildFile("engine").isDirectory())
        return configured;
#endif
    // Tries the executable's folder and at most seven above it. The filesystem root is its own
    // parent, which ends the loop early: from /work/build/tests it tries that folder, /work/build
    // and /work.
    auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    for (int i = 0; i < 8 && folder != folder.getParentDirectory(); ++i, folder = folder.getParentDirectory())
        if (folder.getChildFile("CMakeLists.txt").existsAsFile() && folder.getChildFile("engine").isDirectory()
            && folder.getChildFile("state").isDirectory())
            return folder;
    return {};
}

juce::Array<juce::File> programSources()
{
    juce::Array<juce::File> files;
    const auto root = sourceRoot();
    for (const char* folder : { "engine", "state", "editor", "graph", "panels", "standalone" })
        if (const auto dir = root.getChildFile(folder); dir.isDirectory())
            files.addArray(dir.findChildFiles(juce::File::findFiles, true, "*.h;*.cpp"));
    return files;
}

// Build and read the counter on the same thread: on another one, the start values would be
// subtracted from unrelated totals.
AllocationCounter::AllocationCounter()
    : startAllocations(allocationsOnThisThread), startFrees(freesOnThisThread), startBytes(bytesOnThisThread)
{
}
AllocationCounter::~AllocationCounter() = default;
std::size_t AllocationCounter::allocations() const { return allocationsOnThisThread - startAllocations; }
std::size_t AllocationCounter::frees() const { return freesOnThisThread - startFrees; }
std::size_t AllocationCounter::count() const { return allocations() + frees(); }
// Frees do not lower this: a new of 64 bytes and its delete give 64 here and 2 in count().
std::size_t AllocationCounter::bytes() const { return bytesOnThisThread - startBytes; }
} // namespace dorven::test
