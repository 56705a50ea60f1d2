#pragma once

#include <cstddef>

namespace sorvanek::testing {

// Follows what this test program allocates through operator new while a
// meter lives, so that a test can assert the memory that a read takes and
// make allocations fail beyond a budget. Builds under AddressSanitizer keep
// operator new for the sanitizer: there no meter is available.
bool allocationMeterAvailable();

class AllocationMeter {
public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The most that was allocated at one time since the meter started,
    // beyond what was allocated then.
    std::size_t peakBytes() const;
    // From now on, an allocation that would take more than `bytes` beyond
    // what was allocated when the meter started throws std::bad_alloc.
    void failBeyond(std::size_t bytes);
};

}  // namespace sorvanek::testing
