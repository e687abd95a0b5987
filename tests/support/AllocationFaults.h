// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Allocations made to fail on purpose, to see code that runs out of memory fail cleanly. The test
// binaries that link this replace the global operator new (and delete) with one that, while a
// fault is armed, throws std::bad_alloc on one chosen allocation; unarmed, it allocates as usual.

#include <cstdint>

namespace allocationfaults {

enum class Where {
    ThisThread,    // allocations on the thread that arms the fault
    OtherThreads,  // allocations on any other thread (helpers and jobs it starts)
};

// While it lives, the allocation number `nth` (counted from 0) made `where` throws std::bad_alloc,
// once. Only one may be armed at a time.
class FailOneAllocation {
public:
    FailOneAllocation(Where where, int64_t nth);
    ~FailOneAllocation();
    FailOneAllocation(const FailOneAllocation&) = delete;
    FailOneAllocation& operator=(const FailOneAllocation&) = delete;

    // True once the chosen allocation was made (and failed).
    bool fired() const;
    // How many allocations were counted so far.
    int64_t counted() const;
};

}  // namespace allocationfaults
