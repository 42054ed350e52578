// The limits of one hostile-number case: the heap it holds, counted over the
// whole program, and its running time (its thread's processor time), watched
// from a thread of its own.
//
// The heap is counted where every block passes: in the plain build by the
// program's own malloc family (forwarding to the C library's), in a sanitized
// build by the sanitizer's allocation hooks (it owns malloc and must see every
// block). operator new is replaced to refuse a block past the case's budget
// with std::bad_alloc; it forwards to the operator new it replaces (the
// sanitizer's, which keeps its checks of mismatched deletes).

#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTROLYN_HOSTILE_SANITIZED 1
// The sanitizer runtime's allocator interface (its header is not installed).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* block);
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace {

// The bytes the program holds (usable sizes), the budget's state.
std::atomic<int64_t> heldBytes{0};
std::atomic<bool> armed{false};
std::atomic<int64_t> baselineBytes{0};
std::atomic<int64_t> peakBytes{0};
// The largest block refused in the case, 0 when none was.
std::atomic<size_t> refusedBytes{0};

void StopNamingTheCase(const char* what);

void Held(int64_t bytes)
{
    const int64_t held = heldBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (!armed.load(std::memory_order_relaxed) || bytes <= 0)
        return;
    const int64_t beyond = held - baselineBytes.load(std::memory_order_relaxed);
    int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (beyond > peak && !peakBytes.compare_exchange_weak(peak, beyond, std::memory_order_relaxed)) {
    }
    if (beyond > static_cast<int64_t>(Vellmar::DuveZezorizIdo::hostiletest::kCaseHeapCeiling))
        StopNamingTheCase("holds more than 1 GB of heap beyond what was held before it");
}

// Whether a block of size would take the case past its budget.
bool PastBudget(size_t size)
{
    if (!armed.load(std::memory_order_relaxed))
        return false;
    constexpr size_t kBudget = Vellmar::DuveZezorizIdo::hostiletest::kCaseHeapBudget;
    const int64_t beyond = heldBytes.load(std::memory_order_relaxed) - baselineBytes.load(std::memory_order_relaxed);
    if (size <= kBudget && beyond + static_cast<int64_t>(size) <= static_cast<int64_t>(kBudget))
        return false;
    size_t largest = refusedBytes.load(std::memory_order_relaxed);
    while (size > largest && !refusedBytes.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    return true;
}

#if defined(KESTROLYN_HOSTILE_SANITIZED)
void SanitizerMallocHook(const volatile void*, size_t size) { Held(static_cast<int64_t>(size)); }
// Asked before the block is released; a block the sanitizer does not hold
// (a double free, which it reports next) is passed over.
void SanitizerFreeHook(const volatile void* block)
{
    if (__sanitizer_get_ownership(block) != 0)
        Held(-static_cast<int64_t>(__sanitizer_get_allocated_size(block)));
}
[[maybe_unused]] const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(SanitizerMallocHook,
                                                                                       SanitizerFreeHook);
#endif

// ---- The watchdog

// A case's time is the processor time its thread takes, so that a loaded
// machine does not stop it; a case that waits instead (a modal loop, a
// deadlock) is stopped after this many times the limit of elapsed time.
constexpr int kElapsedFactor = 5;

int64_t ProcessorNanoseconds(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

struct Watch
{
    std::mutex mutex;
    std::condition_variable changed;
    std::string row;
    bool active = false;
    clockid_t processorClock{};
    int64_t processorStart = 0;
    std::chrono::steady_clock::time_point elapsedStart;
};

// What the case has taken past its limit, if it has: a text, empty otherwise.
std::string PastTimeLimit(const Watch& watch)
{
    using namespace std::chrono;
    const auto limit = Vellmar::DuveZezorizIdo::hostiletest::CaseTimeLimit();
    const auto processor = nanoseconds(ProcessorNanoseconds(watch.processorClock) - watch.processorStart);
    if (processor > limit)
        return "ran past its time limit of " + std::to_string(duration_cast<seconds>(limit).count())
               + " s of processor time";
    if (steady_clock::now() - watch.elapsedStart > kElapsedFactor * limit)
        return "ran past " + std::to_string(kElapsedFactor * duration_cast<seconds>(limit).count())
               + " s, its time limit of elapsed time";
    return {};
}

// Never destroyed: its thread may outlive the program's statics.
Watch& TheWatch()
{
    static Watch* const watch = [] {
        auto* made = new Watch;
        std::thread([made] {
            std::unique_lock<std::mutex> lock(made->mutex);
            for (;;) {
                if (!made->active) {
                    made->changed.wait(lock);
                    continue;
                }
                made->changed.wait_for(lock, std::chrono::milliseconds(50));
                if (!made->active)
                    continue;
                if (const std::string past = PastTimeLimit(*made); !past.empty()) {
                    lock.unlock();
                    StopNamingTheCase(past.c_str());
                }
            }
        }).detach();
        return made;
    }();
    return *watch;
}

// The row's name, read without the watch's lock: the program stops there.
std::atomic<const char*> currentRow{""};
std::atomic<bool> stopping{false};

// Writes the case's name and what it did, then aborts (the crash report
// prints the stacks). Allocates nothing: it may be called from malloc.
void StopNamingTheCase(const char* what)
{
    if (stopping.exchange(true))
        return;
    const auto say = [](const char* text) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    };
    say("==== the hostile-number case ");
    say(currentRow.load());
    say(" ");
    say(what);
    say("\n");
    std::abort();
}

// ---- Forwarding to the replaced operator new

template <typename Function>
Function Next(const char* symbol)
{
    void* found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr) {
        static const char text[] = "==== the counting operator new finds no operator new to forward to\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

using New = void* (*)(size_t);
using NewNothrow = void* (*)(size_t, const std::nothrow_t&);
using NewAligned = void* (*)(size_t, std::align_val_t);
using NewAlignedNothrow = void* (*)(size_t, std::align_val_t, const std::nothrow_t&);

} // namespace

// ---- The malloc family of the plain build

#if !defined(KESTROLYN_HOSTILE_SANITIZED)
// Exported (the build hides symbols by default), so that the shared libraries'
// blocks are counted too.
#define KESTROLYN_HOSTILE_EXPORTED __attribute__((visibility("default")))
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {
void* Counted(void* block)
{
    if (block != nullptr)
        Held(static_cast<int64_t>(malloc_usable_size(block)));
    return block;
}
} // namespace

extern "C" {
KESTROLYN_HOSTILE_EXPORTED void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
KESTROLYN_HOSTILE_EXPORTED void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
KESTROLYN_HOSTILE_EXPORTED void* realloc(void* block, size_t size)
{
    const int64_t before = block != nullptr ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved != nullptr || size == 0)
        Held(-before);
    return Counted(moved);
}
KESTROLYN_HOSTILE_EXPORTED void* memalign(size_t alignment, size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}
KESTROLYN_HOSTILE_EXPORTED void* aligned_alloc(size_t alignment, size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}
KESTROLYN_HOSTILE_EXPORTED int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* made = Counted(__libc_memalign(alignment, size));
    if (made == nullptr)
        return ENOMEM;
    *block = made;
    return 0;
}
KESTROLYN_HOSTILE_EXPORTED void free(void* block)
{
    if (block == nullptr)
        return;
    Held(-static_cast<int64_t>(malloc_usable_size(block)));
    __libc_free(block);
}
}
#endif

// ---- operator new

void* operator new(size_t size)
{
    static const New next = Next<New>("_Znwm");
    if (PastBudget(size))
        throw std::bad_alloc();
    return next(size);
}
void* operator new[](size_t size)
{
    static const New next = Next<New>("_Znam");
    if (PastBudget(size))
        throw std::bad_alloc();
    return next(size);
}
void* operator new(size_t size, const std::nothrow_t& tag) noexcept
{
    static const NewNothrow next = Next<NewNothrow>("_ZnwmRKSt9nothrow_t");
    return PastBudget(size) ? nullptr : next(size, tag);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    static const NewNothrow next = Next<NewNothrow>("_ZnamRKSt9nothrow_t");
    return PastBudget(size) ? nullptr : next(size, tag);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    static const NewAligned next = Next<NewAligned>("_ZnwmSt11align_val_t");
    if (PastBudget(size))
        throw std::bad_alloc();
    return next(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    static const NewAligned next = Next<NewAligned>("_ZnamSt11align_val_t");
    if (PastBudget(size))
        throw std::bad_alloc();
    return next(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    static const NewAlignedNothrow next = Next<NewAlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    return PastBudget(size) ? nullptr : next(size, alignment, tag);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    static const NewAlignedNothrow next = Next<NewAlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    return PastBudget(size) ? nullptr : next(size, alignment, tag);
}

namespace Vellmar::DuveZezorizIdo::hostiletest {

std::chrono::milliseconds CaseTimeLimit()
{
#if defined(KESTROLYN_HOSTILE_SANITIZED)
    return std::chrono::seconds(10);
#else
    return std::chrono::seconds(2);
#endif
}

ScopedCaseLimits::ScopedCaseLimits(const std::string& name) : row(name)
{
    Watch& watch = TheWatch();
    {
        const std::lock_guard<std::mutex> lock(watch.mutex);
        watch.row = row;
        currentRow.store(watch.row.c_str());
        // Without the case thread's own clock, the process's counts it too
        // (the watch's thread-time clock would count only the watch).
        if (pthread_getcpuclockid(pthread_self(), &watch.processorClock) != 0)
            watch.processorClock = CLOCK_PROCESS_CPUTIME_ID;
        watch.processorStart = ProcessorNanoseconds(watch.processorClock);
        watch.elapsedStart = std::chrono::steady_clock::now();
        watch.active = true;
    }
    watch.changed.notify_one();
    refusedBytes.store(0);
    peakBytes.store(0);
    baselineBytes.store(heldBytes.load());
    armed.store(true);
}

ScopedCaseLimits::~ScopedCaseLimits()
{
    armed.store(false);
    Watch& watch = TheWatch();
    {
        const std::lock_guard<std::mutex> lock(watch.mutex);
        watch.active = false;
    }
    watch.changed.notify_one();
}

std::string ScopedCaseLimits::Fault() const
{
    // A case that ended past its time limit before the watchdog looked.
    {
        Watch& watch = TheWatch();
        const std::lock_guard<std::mutex> lock(watch.mutex);
        if (std::string past = watch.active ? PastTimeLimit(watch) : std::string(); !past.empty())
            return row + " " + past;
    }
    const int64_t peak = peakBytes.load();
    const size_t refusedBlock = refusedBytes.load();
    if (refusedBlock == 0 && peak <= static_cast<int64_t>(kCaseHeapBudget))
        return {};
    const auto amount = [](uint64_t bytes) {
        return bytes < (1 << 20) ? std::to_string((bytes + 1023) >> 10) + " KB"
                                 : std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
    };
    std::string text =
        row + " holds more than " + amount(kCaseHeapBudget) + " of heap beyond what was held before it (";
    if (peak > static_cast<int64_t>(kCaseHeapBudget))
        text += amount(static_cast<uint64_t>(peak)) + " at most" + (refusedBlock != 0 ? "; " : "");
    if (refusedBlock != 0)
        text += "a block of " + amount(refusedBlock) + " refused";
    text += ")";
    return text;
}

size_t ScopedCaseLimits::PeakBytes() const { return static_cast<size_t>(std::max<int64_t>(0, peakBytes.load())); }

} // namespace Vellmar::DuveZezorizIdo::hostiletest
