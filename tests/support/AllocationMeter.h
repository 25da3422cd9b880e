#pragma once
// Measures what the test program holds on the heap while a meter lives: the peak beyond what was
// held when it started, and an optional ceiling past which allocations fail with std::bad_alloc,
// so a runaway allocation fails its test instead of exhausting the machine; and how many
// allocations were made.

#include <cstddef>

class AllocationMeter {
public:
    // ceiling: bytes that may be held beyond the starting amount; 0 for no ceiling. failing: the
    // one allocation (counted from 1 as the meter starts) that fails; 0 for none.
    explicit AllocationMeter(std::size_t ceiling = 0, std::size_t failing = 0);
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The most bytes held at once since the meter started, beyond what was held then.
    std::size_t peakBytes() const;
    // Allocations made since the meter started.
    std::size_t allocations() const;
};
