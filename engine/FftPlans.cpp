#include "engine/FftPlans.h"

#include "engine/SimdLevel.h"

#include <fftw3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace dorven::fftplans
{
namespace
{
constexpr long maxWisdomBytes = 1 << 20;
constexpr double secondsPerMeasuredPlan = 2.0;

struct Cache
{
    std::mutex lock; // guards the plain arrays and the planning done here
    std::array<Slots, 17> slots;
    std::array<fftwf_plan, 17> estimatedForward {}, estimatedInverse {};
    std::array<fftwf_plan, 17> measuredForward {}, measuredInverse {};
};

Cache& cache()
{
    static Cache c;
    return c;
}

// New-array execution of a plan is thread-safe; planning is serialised here and by FFTW's own
// thread-safe planner (other code in the program may plan too).
void makePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftwf_make_planner_thread_safe(); });
}

// Plans of 2^order points on scratch arrays from FFTW's allocator (aligned as RealFft's buffers are).
std::pair<fftwf_plan, fftwf_plan> makePlans(int order, unsigned flags)
{
    const int n = 1 << order;
    float* t = fftwf_alloc_real((size_t) n);
    fftwf_complex* s = fftwf_alloc_complex((size_t) (n / 2 + 1));
    const fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, t, s, flags);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, s, t, flags);
    fftwf_free(s);
    fftwf_free(t);
    return { forward, inverse };
}

// Wisdom holds plans measured on one processor with one FFTW: the header names both.
std::string wisdomHeader()
{
    const auto cpu =
        (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).replaceCharacters("\r\n", "  ");
    return std::string("DORVEN FFT wisdom 2 ") + fftwf_version + " " + simd::levelName(simd::supportedLevel()) + " "
           + cpu.toStdString() + "\n";
}

// FNV-1a over the wisdom FFTW wrote. FFTW's reader ends the program on some malformed entries
// (it asserts on flags outside their bit-fields), so it is given only text that it wrote itself:
// a file damaged on disk or cut short on a full one fails this sum and is measured anew.
std::string wisdomSumLine(const std::string& wisdom)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : wisdom)
        h = (h ^ c) * 1099511628211ull;
    char line[32];
    std::snprintf(line, sizeof line, "sum %016llx\n", (unsigned long long) h);
    return line;
}

// The file's bytes when it is a regular file of at most maxWisdomBytes; opened without blocking,
// so that a pipe put in its place cannot hang the reader.
bool readSmallRegularFile(const juce::File& file, std::string& text)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxWisdomBytes;
    if (ok)
    {
        text.assign((size_t) info.st_size, '\0');
        size_t done = 0;
        while (ok && done < text.size())
        {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got <= 0)
                ok = false;
            else
                done += (size_t) got;
        }
    }
    ::close(fd);
    return ok;
}

// Under the cache's lock. The inverse slot is written last: slotsFor's unlocked check reads it.
void publish(int order, fftwf_plan forward, fftwf_plan inverse)
{
    auto& slots = cache().slots[(size_t) order];
    slots.forward.store(forward, std::memory_order_release);
    slots.inverse.store(inverse, std::memory_order_release);
}
} // namespace

Slots& slotsFor(int order)
{
    order = std::clamp(order, 2, 16);
    auto& c = cache();
    // Slots that have plans are handed out without the lock, which a measurement holds for seconds.
    if (c.slots[(size_t) order].inverse.load(std::memory_order_acquire) != nullptr)
        return c.slots[(size_t) order];
    makePlannerThreadSafe();
    const std::lock_guard<std::mutex> guard(c.lock);
    if (c.estimatedForward[(size_t) order] == nullptr)
    {
        const auto [forward, inverse] = makePlans(order, FFTW_ESTIMATE);
        c.estimatedForward[(size_t) order] = forward;
        c.estimatedInverse[(size_t) order] = inverse;
        publish(order, forward, inverse);
    }
    return c.slots[(size_t) order];
}

bool importWisdom(const juce::File& file)
{
    std::string text;
    if (! readSmallRegularFile(file, text))
        return false;
    const std::string header = wisdomHeader();
    if (text.compare(0, header.size(), header) != 0)
        return false;
    const auto sumEnd = text.find('\n', header.size());
    if (sumEnd == std::string::npos)
        return false;
    const std::string wisdom = text.substr(sumEnd + 1);
    if (text.compare(header.size(), sumEnd + 1 - header.size(), wisdomSumLine(wisdom)) != 0)
        return false;
    makePlannerThreadSafe();
    // FFTW's reader stops at the first character it does not expect and then keeps the wisdom it
    // had before; a plan it takes from wisdom that no longer fits is planned again. Wisdom is not
    // covered by FFTW's planner lock: all of this program's single-precision planning and wisdom
    // goes through the cache's lock.
    const std::lock_guard<std::mutex> guard(cache().lock);
    return fftwf_import_wisdom_from_string(wisdom.c_str()) != 0;
}

bool saveWisdom(const juce::File& file)
{
    std::string text = wisdomHeader();
    {
        const std::lock_guard<std::mutex> guard(cache().lock);
        char* wisdom = fftwf_export_wisdom_to_string();
        if (wisdom == nullptr)
            return false;
        const std::string body(wisdom);
        std::free(wisdom);
        text += wisdomSumLine(body) + body;
    }
    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp(file);
    {
        juce::FileOutputStream out(temp.getFile());
        if (! out.openedOk() || ! out.write(text.data(), text.size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

bool useMeasuredPlans(const juce::File& wisdomFile, std::initializer_list<int> orders, const std::atomic<bool>* stop)
{
    // Estimated plans first, so that a transform made meanwhile never waits for a measurement.
    for (const int order : orders)
        slotsFor(order);
    const bool imported = importWisdom(wisdomFile);

    auto& c = cache();
    bool all = true, measuredNew = false;
    for (const int order : orders)
    {
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return false;
        const int o = std::clamp(order, 2, 16);
        const std::lock_guard<std::mutex> guard(c.lock);
        if (c.measuredForward[(size_t) o] == nullptr)
        {
            // Only plans that wisdom lacks are measured; FFTW_WISDOM_ONLY tells which.
            const auto known = makePlans(o, FFTW_MEASURE | FFTW_WISDOM_ONLY);
            if (known.first == nullptr || known.second == nullptr)
            {
                measuredNew = true;
                if (known.first != nullptr)
                    fftwf_destroy_plan(known.first);
                if (known.second != nullptr)
                    fftwf_destroy_plan(known.second);
                fftwf_set_timelimit(secondsPerMeasuredPlan);
                const auto made = makePlans(o, FFTW_MEASURE);
                fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
                c.measuredForward[(size_t) o] = made.first;
                c.measuredInverse[(size_t) o] = made.second;
            }
            else
            {
                c.measuredForward[(size_t) o] = known.first;
                c.measuredInverse[(size_t) o] = known.second;
            }
        }
        if (c.measuredForward[(size_t) o] == nullptr || c.measuredInverse[(size_t) o] == nullptr)
        {
            all = false;
            continue;
        }
        publish(o, c.measuredForward[(size_t) o], c.measuredInverse[(size_t) o]);
    }
    if (measuredNew || ! imported)
        saveWisdom(wisdomFile);
    return all;
}

void measurePlansInBackground(const juce::File& wisdomFile)
{
    // Joined when the program ends: the stop request ends it at the next plan. The cache is made
    // first, so that it is destroyed only after the worker has been joined.
    cache();
    static std::jthread worker([wisdomFile](std::stop_token token) {
        std::atomic<bool> stop { false };
        std::stop_callback onStop(token, [&stop] { stop.store(true); });
        juce::Thread::setCurrentThreadName("DORVEN FFT plan");
        // The lowest priority (Linux takes a thread id here): the measurement only uses idle time.
        ::setpriority(PRIO_PROCESS, (id_t)::gettid(), 19);
        useMeasuredPlans(wisdomFile, engineOrders, &stop);
    });
}

bool measuredPlansInUse(int order)
{
    order = std::clamp(order, 2, 16);
    auto& c = cache();
    const std::lock_guard<std::mutex> guard(c.lock);
    return c.measuredForward[(size_t) order] != nullptr
           && c.slots[(size_t) order].forward.load() == c.measuredForward[(size_t) order];
}

void useEstimatedPlans()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> guard(c.lock);
    for (int order = 0; order < (int) c.slots.size(); ++order)
        if (c.estimatedForward[(size_t) order] != nullptr)
            publish(order, c.estimatedForward[(size_t) order], c.estimatedInverse[(size_t) order]);
}
} // namespace dorven::fftplans
