// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work cut into stretches that several threads share, each taking the next stretch when done.
// Private to the timeline library.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "timeline/WorkerThreads.h"

namespace decoding {

// Runs work(first, end) for `pieces` stretches of [0, count) on `threads` threads (the calling
// thread one of them), each taking the next stretch when done: on a busy machine a thread that
// gets less time then holds up less.
// `callerFirst` runs on the calling thread before it takes its first stretch.
// An exception from the work on any thread stops the handing out of stretches and is rethrown
// here once every thread has ended.
template <typename Work, typename CallerFirst>
void inStretches(int64_t count, int threads, int64_t pieces, Work work, CallerFirst callerFirst)
{
    const int64_t each = std::max<int64_t>(1, (count + pieces - 1) / pieces);
    std::atomic<int64_t> next{0};
    auto run = [&] {
        try {
            for (int64_t first; (first = next.fetch_add(each)) < count;)
                work(first, std::min(count, first + each));
        } catch (...) {
            next.store(count);
            throw;
        }
    };
    WorkerThreads others;
    // With fewer threads than asked, those there are share the stretches.
    others.start(threads - 1, run);
    try {
        callerFirst();
    } catch (...) {
        next.store(count);
        throw;
    }
    run();
    others.joinAndRethrow();
}

template <typename Work>
void inStretches(int64_t count, int threads, int64_t pieces, Work work)
{
    inStretches(count, threads, pieces, work, [] {});
}

}  // namespace decoding
