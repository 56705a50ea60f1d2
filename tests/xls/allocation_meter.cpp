/*
 * Replaces the program's global operator new and delete with versions that count the live bytes,
 * record their peak and can refuse an allocation. A meter takes the live count at its construction
 * as its base, and both the reported peak and the budget are relative to that. The counters are
 * global, so a second meter moves the base of one that is still alive. Under a sanitizer the
 * operators are left out and the counters stay at zero.
 */
#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SORVANEK_NO_METER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Compilers without __has_feature announce their sanitizers by these macros.
#define SORVANEK_NO_METER 1
#endif

namespace sorvanek::testing {
namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};
// The largest value stands for no limit.
std::atomic<std::size_t> limit{std::numeric_limits<std::size_t>::max()};

}  // namespace

#ifdef SORVANEK_NO_METER

bool allocationMeterAvailable() { return false; }

#else

bool allocationMeterAvailable() { return true; }

namespace {

// Each block carries its size in front, kept to the largest fundamental
// alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    // The bytes are reserved before the check, so two threads cannot both pass on the same
    // remaining room. Each failure path gives them back.
    const std::size_t now = live.fetch_add(size) + size;
    if (now > limit.load()) {
        live.fetch_sub(size);
        throw std::bad_alloc();
    }
    std::size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once the peak is at least now, whichever
    // thread stored it.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        live.fetch_sub(size);
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    // The caller gets the address just past the header, and release() steps back by the same
    // kHeader to find the size.
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

#endif

AllocationMeter::AllocationMeter() {
    base = live.load();
    peak = base.load();
}

AllocationMeter::~AllocationMeter() { limit = std::numeric_limits<std::size_t>::max(); }

std::size_t AllocationMeter::peakBytes() const { return peak.load() - base.load(); }

// With 1000 bytes live at the start and a budget of 500, an allocation that brings the total to
// 1500 passes and one that brings it to 1501 throws.
void AllocationMeter::failBeyond(std::size_t bytes) { limit = base.load() + bytes; }

}  // namespace sorvanek::testing

#ifndef SORVANEK_NO_METER
// The library's default array and nothrow forms call this operator, so they are counted too.
void* operator new(std::size_t size) { return sorvanek::testing::allocate(size); }
void operator delete(void* pointer) noexcept { sorvanek::testing::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { sorvanek::testing::release(pointer); }
#endif
