// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/MemoryBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// A number from a one-line file ("max" and a missing file give none).
bool readNumber(const char* path, uint64_t& value)
{
    std::ifstream file(path);
    std::string text;
    // A failed open also ends here, since the extraction then fails.
    if (!(file >> text) || text.empty() || text == "max")
        return false;
    // stoull throws on text that is no number or does not fit; `value` then keeps what it had.
    try {
        value = std::stoull(text);
    } catch (...) {
        return false;
    }
    return true;
}

// Zero means no test budget is set, so a budget of zero bytes cannot be simulated.
std::atomic<uint64_t> testBudget{0};

}  // namespace

void setMemoryBudgetForTests(uint64_t bytes) { testBudget = bytes; }

uint64_t availableMemoryBytes()
{
    if (const uint64_t budget = testBudget.load())
        return budget;
    // Stays at the maximum, in effect unlimited, if no source below gives a figure.
    uint64_t available = std::numeric_limits<uint64_t>::max();
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    bool found = false;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            available = kilobytes * 1024;
            found = true;
            break;
        }
    }
    // sysconf returns -1 on failure, hence the sign checks before the cast to unsigned.
    if (!found) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    uint64_t limit = 0;
    uint64_t used = 0;
    // Both numbers are needed. Usage at or above the limit gives 0, where the unsigned subtraction
    // would wrap to a huge value.
    if (readNumber("/sys/fs/cgroup/memory.max", limit) && readNumber("/sys/fs/cgroup/memory.current", used))
        available = std::min(available, limit > used ? limit - used : 0);
    return available;
}
