// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stretches decoded on helper threads and used on the calling thread one after another in the
// file's order, while the helpers go on decoding the next ones: a stage that must see the whole
// stream in order (one resampler) runs beside a decode spread over several cores. Private to the
// timeline library.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "timeline/WorkerThreads.h"

namespace decoding {

// Runs decode(k, buffer) for every stretch k of [0, count) and use(k, buffer) for each in order.
// At most `ahead` stretches wait decoded beyond the one in use, so the memory held stays a few
// stretches whatever the speed of the use. The calling thread decodes the stretch it needs
// itself when no helper has taken it yet (with no helper at all, it decodes every one). False as
// soon as a decode or a use fails, or a decode runs out of memory (the helpers stop soon after).
// Any other exception, from the use or from a decode on any thread, is passed on once the
// helpers have stopped.
template <typename Buffer, typename Decode, typename Use>
bool decodeInOrder(int64_t count, int threads, int64_t ahead, Decode decode, Use use)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Buffer>> decoded(static_cast<size_t>(count));
    int64_t next = 0;   // the next stretch no thread has taken
    int64_t inUse = 0;  // the stretch the calling thread waits for or uses
    bool stop = false;

    auto decodeSafely = [&decode](int64_t k, Buffer& buffer) {
        try {
            return decode(k, buffer);
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    auto helpDecode = [&] {
        for (;;) {
            int64_t k = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next <= inUse + ahead; });
                if (stop || next >= count)
                    return;
                k = next++;
            }
            Buffer buffer;
            const bool ok = decodeSafely(k, buffer);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ok)
                    decoded[static_cast<size_t>(k)] = std::move(buffer);
                else
                    stop = true;
            }
            changed.notify_all();
        }
    };
    auto helper = [&] {
        try {
            helpDecode();
        } catch (...) {
            // Carried by the WorkerThreads; the calling thread is told to stop waiting.
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            throw;
        }
    };

    auto useInOrder = [&] {
        for (int64_t k = 0; k < count; ++k) {
            Buffer buffer;
            bool mine = false;
            {
                std::unique_lock<std::mutex> lock(mutex);
                inUse = k;
                if (next == k) {
                    ++next;
                    mine = true;
                } else {
                    changed.wait(lock, [&] { return stop || decoded[static_cast<size_t>(k)].has_value(); });
                    if (!decoded[static_cast<size_t>(k)].has_value())
                        return false;
                    buffer = std::move(*decoded[static_cast<size_t>(k)]);
                    decoded[static_cast<size_t>(k)].reset();
                }
            }
            // The window moved on: a helper may take the next stretch.
            changed.notify_all();
            if (mine && !decodeSafely(k, buffer))
                return false;
            if (!use(k, buffer))
                return false;
        }
        return true;
    };

    WorkerThreads helpers;
    // Stops the helpers however the use ends, an exception included; the WorkerThreads then
    // joins them.
    struct Stopper {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Stopper()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
        }
    };
    bool done = false;
    {
        const Stopper stopper{mutex, changed, stop};
        // With fewer helpers than asked, those there are do the work.
        helpers.start(threads - 1, helper);
        done = useInOrder();
    }
    helpers.joinAndRethrow();
    return done;
}

}  // namespace decoding
