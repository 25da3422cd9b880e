// Replaces the global allocation functions of the test program with ones that count the bytes
// held (by malloc_usable_size, so frees need no size), for AllocationMeter.

#include "support/AllocationMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Usable bytes of all live blocks, kept up to date by take and give even while no meter exists.
std::atomic<std::size_t> g_held{0};
// An absolute figure like g_held; peakBytes subtracts g_base from it.
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_base{0};
std::atomic<std::size_t> g_limit{0};  // absolute held bytes; 0 while no ceiling is set
std::atomic<std::size_t> g_count{0};  // allocations made
std::atomic<std::size_t> g_countBase{0};
std::atomic<std::size_t> g_failAt{0};  // the absolute allocation count that fails; 0: none

void* take(std::size_t size, std::size_t align, bool nothrow) {
    // malloc(0) may return null, which would look like a failure, whereas operator new must return
    // a distinct pointer.
    if (size == 0) size = 1;
    const std::size_t limit = g_limit.load(std::memory_order_relaxed);
    void* p = nullptr;
    const std::size_t failAt = g_failAt.load(std::memory_order_relaxed);
    // g_count + 1 is the number this allocation would get. With 500 made before the meter and
    // failing = 3, failAt is 503, so the call that finds g_count at 502 is refused.
    const bool refused = failAt != 0 && g_count.load(std::memory_order_relaxed) + 1 == failAt;
    // A refused call does not raise g_count, so without this reset the next call would match again
    // and fail too.
    if (refused) g_failAt.store(0, std::memory_order_relaxed);
    if (!refused && (limit == 0 || g_held.load(std::memory_order_relaxed) + size <= limit)) {
        // malloc already aligns for max_align_t; larger alignments meet posix_memalign's demand
        // for a power of two that is a multiple of the pointer size.
        if (align <= alignof(std::max_align_t)) p = std::malloc(size);
        else if (posix_memalign(&p, align, size) != 0) p = nullptr;
    }
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    g_count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t got = malloc_usable_size(p);
    const std::size_t now = g_held.fetch_add(got, std::memory_order_relaxed) + got;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
    return p;
}

void give(void* p) noexcept {
    if (!p) return;
    // The size must be read before free. It equals what take added for this block, so the total
    // returns to where it was.
    g_held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

AllocationMeter::AllocationMeter(std::size_t ceiling, std::size_t failing) {
    // Start values go into shared globals, so only one meter may live at a time. With 10000 bytes
    // held and a ceiling of 4000, the limit becomes 14000.
    const std::size_t held = g_held.load();
    g_base = held;
    g_peak = held;
    g_limit = ceiling == 0 ? 0 : held + ceiling;
    g_countBase = g_count.load();
    g_failAt = failing == 0 ? 0 : g_countBase.load() + failing;
}

AllocationMeter::~AllocationMeter() {
    // Lifts both restrictions so that later allocations are not refused; the running totals go on.
    g_limit = 0;
    g_failAt = 0;
}

// The peak starts equal to the base and only rises, so the difference cannot wrap below zero.
std::size_t AllocationMeter::peakBytes() const { return g_peak.load() - g_base.load(); }

// Refused allocations are not included, as g_count rises only after success.
std::size_t AllocationMeter::allocations() const { return g_count.load() - g_countBase.load(); }

void* operator new(std::size_t n) { return take(n, 0, false); }
void* operator new[](std::size_t n) { return take(n, 0, false); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n, 0, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n, 0, true); }
void* operator new(std::size_t n, std::align_val_t a) { return take(n, static_cast<std::size_t>(a), false); }
void* operator new[](std::size_t n, std::align_val_t a) { return take(n, static_cast<std::size_t>(a), false); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return take(n, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return take(n, static_cast<std::size_t>(a), true);
}
// Every form of delete ends in give, aligned ones included, because free also accepts memory from
// posix_memalign.
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete(void* p, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }
