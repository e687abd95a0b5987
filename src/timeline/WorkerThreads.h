// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helper threads whose exceptions are carried to the thread that joins them. An exception that
// leaves a std::thread's function ends the whole program (and the user's unsaved work with it),
// so each thread here catches what its work lets out, and the joining thread rethrows the first.
// Private to the timeline library.
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace decoding {

class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    // Joins the threads, dropping what they carried: the joining thread is already leaving
    // with an exception of its own.
    ~WorkerThreads() { join(); }

    // Starts up to `count` threads, each running work(). Fewer start when the system has no
    // more threads or memory to give: the work must then be shared by those there are.
    // Returns how many started.
    template <typename Work>
    int start(int count, const Work& work)
    {
        const size_t before = threads_.size();
        try {
            threads_.reserve(threads_.size() + static_cast<size_t>(std::max(count, 0)));
            for (int t = 0; t < count; ++t) {
                threads_.emplace_back([this, work] {
                    try {
                        work();
                    } catch (...) {
                        carry(std::current_exception());
                    }
                });
            }
        } catch (const std::exception&) {
            // No more threads to be had (std::system_error) or no memory for one (std::bad_alloc).
        }
        return static_cast<int>(threads_.size() - before);
    }

    void join()
    {
        for (std::thread& thread : threads_) {
            if (thread.joinable())
                thread.join();
        }
    }

    // Joins the threads, then rethrows the first exception one of them let out, if any.
    void joinAndRethrow()
    {
        join();
        if (carried_)
            std::rethrow_exception(std::exchange(carried_, nullptr));
    }

    // True once a thread has let an exception out (it is carried until joinAndRethrow).
    bool failed() const { return taken_.load(std::memory_order_acquire); }

private:
    void carry(std::exception_ptr error) noexcept
    {
        // Only the first is kept; it is read after the join, which orders the write before it.
        if (!taken_.exchange(true, std::memory_order_acq_rel))
            carried_ = std::move(error);
    }

    std::vector<std::thread> threads_;
    std::atomic<bool> taken_{false};
    std::exception_ptr carried_;
};

}  // namespace decoding
