// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AllocationFaults.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace allocationfaults {
namespace {

std::atomic<bool> armed{false};
std::atomic<bool> onThisThread{true};
std::atomic<int64_t> target{0};
std::atomic<int64_t> seen{0};
std::atomic<bool> hasFired{false};
// The arming thread's id, read by every allocation while armed.
std::atomic<std::thread::id> armer{};

bool failsNow()
{
    if (!armed.load(std::memory_order_acquire))
        return false;
    const bool mine = std::this_thread::get_id() == armer.load(std::memory_order_relaxed);
    if (mine != onThisThread.load(std::memory_order_relaxed))
        return false;
    if (seen.fetch_add(1, std::memory_order_relaxed) != target.load(std::memory_order_relaxed))
        return false;
    hasFired.store(true);
    return true;
}

}  // namespace

FailOneAllocation::FailOneAllocation(Where where, int64_t nth)
{
    onThisThread.store(where == Where::ThisThread);
    target.store(nth);
    seen.store(0);
    hasFired.store(false);
    armer.store(std::this_thread::get_id());
    armed.store(true, std::memory_order_release);
}

FailOneAllocation::~FailOneAllocation() { armed.store(false, std::memory_order_release); }

bool FailOneAllocation::fired() const { return hasFired.load(); }

int64_t FailOneAllocation::counted() const { return seen.load(); }

}  // namespace allocationfaults

// The replaced allocation functions: each plain form of new comes to malloc here and each plain
// form of delete goes to free, so the pairs match whichever runtime provides the rest (under
// AddressSanitizer, memory from a malloc given back through its own delete would be reported).
// The aligned forms stay the runtime's, in matching pairs of their own.
void* operator new(std::size_t bytes)
{
    if (allocationfaults::failsNow())
        throw std::bad_alloc();
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t bytes) { return ::operator new(bytes); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return ::operator new(bytes, tag); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
