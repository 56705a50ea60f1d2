#include "search/allocator_tuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sorvanek::search {

namespace {

// glibc grows and shrinks each thread's heap 128 KiB at a time, and hands
// every block from 128 KiB up to the system and back (the threshold moves
// only as blocks are freed). Each of those steps changes the address space
// of the whole process: it waits for the page faults of every other worker
// and flushes their address translations, which made a search on 15
// workers take half as long again as the same work in 15 processes. In
// steps of 16 MiB, and with blocks below 32 MiB kept for reuse, workers
// seldom touch the address space at all.
constexpr int kHeapStep = 16 << 20;
constexpr int kOwnMappingFrom = 32 << 20;

}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TOP_PAD, kHeapStep);
        mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    });
#endif
}

}  // namespace sorvanek::search
