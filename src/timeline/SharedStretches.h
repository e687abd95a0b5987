// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work cut into stretches that several threads share, each taking the next stretch when done.
// Private to the timeline library.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "timeline/WorkerThreads.h"

namespace decoding {

// Runs work(first, end) for each of `stretches` stretches, bounds(k) giving stretch k's, on
// `threads` threads (the calling thread one of them), each taking the next stretch when done:
// on a busy machine a thread that gets less time then holds up less, and the stretches are
// begun in order. `callerFirst` runs on the calling thread before it takes its first stretch.
// An exception from the work on any thread stops the handing out of stretches and is rethrown
// here once every thread has ended.
template <typename Bounds, typename Work, typename CallerFirst>
void shareStretches(int64_t stretches, Bounds bounds, int threads, Work work, CallerFirst callerFirst)
{
    std::atomic<int64_t> next{0};
    auto run = [&] {
        try {
            for (int64_t k; (k = next.fetch_add(1)) < stretches;) {
                const auto [first, end] = bounds(k);
                work(first, end);
            }
        } catch (...) {
            next.store(stretches);
            throw;
        }
    };
    WorkerThreads others;
    // With fewer threads than asked, those there are share the stretches.
    others.start(threads - 1, run);
    try {
        callerFirst();
    } catch (...) {
        next.store(stretches);
        throw;
    }
    run();
    others.joinAndRethrow();
}

// [0, count) in `pieces` stretches of one length (the last may be shorter).
template <typename Work, typename CallerFirst>
void inStretches(int64_t count, int threads, int64_t pieces, Work work, CallerFirst callerFirst)
{
    const int64_t each = std::max<int64_t>(1, (count + pieces - 1) / pieces);
    const int64_t stretches = count > 0 ? (count + each - 1) / each : 0;
    shareStretches(
        stretches, [&](int64_t k) { return std::pair<int64_t, int64_t>{k * each, std::min(count, k * each + each)}; },
        threads, work, callerFirst);
}

// Where the stretches of [0, count) end, for `threads` threads taking them in order: the first
// is `first` long and each after it up to twice the one before, so the first is done soon after
// the work starts and what comes of it can be used early; then `longest`, which keeps the cost
// of starting a stretch small; and towards the end a share of what is left (no shorter than
// `first`), so that the threads end about together. The last is at least `last` long: a decoder
// that seeks to a little before the end of a file does not always find the frames there as a
// decode from the start does (Ogg Vorbis's last page).
inline std::vector<int64_t> growingStretchEnds(int64_t count, int threads, int64_t first, int64_t longest,
                                               int64_t last)
{
    longest = std::max<int64_t>(1, longest);
    first = std::clamp<int64_t>(first, 1, longest);
    const int64_t shares = std::max(threads, 1);
    std::vector<int64_t> ends;
    int64_t ramp = first;
    for (int64_t end = 0; end < count;) {
        const int64_t left = count - end;
        int64_t length = std::min(ramp, std::clamp<int64_t>((left + shares - 1) / shares, first, longest));
        if (left - length < std::max(last, first))
            length = left;
        end += length;
        ends.push_back(end);
        ramp = std::min(longest, ramp * 2);
    }
    return ends;
}

// The stretches ending at `ends` (rising, the last the count), begun in that order.
template <typename Work, typename CallerFirst>
void inStretchesEndingAt(const std::vector<int64_t>& ends, int threads, Work work, CallerFirst callerFirst)
{
    shareStretches(
        static_cast<int64_t>(ends.size()),
        [&](int64_t k) {
            return std::pair<int64_t, int64_t>{k == 0 ? 0 : ends[static_cast<size_t>(k - 1)], ends[static_cast<size_t>(k)]};
        },
        threads, work, callerFirst);
}

template <typename Work>
void inStretches(int64_t count, int threads, int64_t pieces, Work work)
{
    inStretches(count, threads, pieces, work, [] {});
}

}  // namespace decoding
