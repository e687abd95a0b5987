// SPDX-License-Identifier: GPL-3.0-or-later
// A fault on a helper thread (out of memory, or any exception from a decoder) never ends the
// program: it reaches the thread that joins the helpers, and the decode fails cleanly or falls
// back to the decode from start to end, with the same samples.
#include "timeline/AudioDecoder.h"
#include "timeline/InOrderStretches.h"
#include "timeline/PeakTables.h"
#include "timeline/SharedStretches.h"
#include "timeline/WorkerThreads.h"
#include "support/AllocationFaults.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace audiofixtures;
using allocationfaults::FailOneAllocation;
using allocationfaults::Where;

namespace {

// The exceptions a decoder or resampler may let out, each thrown by `raise`.
struct Fault {
    const char* name;
    std::function<void()> raise;
    // Whether the stage that met it gives up (false) rather than passing the exception on.
    bool outOfMemory;
};

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> all{
        {"bad_alloc", [] { throw std::bad_alloc(); }, true},
        {"length_error", [] { throw std::length_error("vector too long"); }, false},
        {"runtime_error", [] { throw std::runtime_error("decoder fault"); }, false},
        {"not a std::exception", [] { throw 42; }, false},
    };
    return all;
}

// Runs `call` and says what left it: "" for nothing, else the fault's name.
std::string thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    } catch (const std::length_error&) {
        return "length_error";
    } catch (const std::runtime_error&) {
        return "runtime_error";
    } catch (int) {
        return "not a std::exception";
    }
    return "";
}

void aMoment() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

TEST(ThreadFaults, WorkerThreadsCarryTheFirstExceptionToTheJoiningThread)
{
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        decoding::WorkerThreads threads;
        std::atomic<int> finished{0};
        std::atomic<int> started{0};
        const int count = threads.start(4, [&] {
            if (started.fetch_add(1) == 0)
                fault.raise();
            aMoment();
            finished.fetch_add(1);
        });
        ASSERT_EQ(count, 4);
        EXPECT_EQ(thrownBy([&] { threads.joinAndRethrow(); }), fault.name);
        // Rethrown only once every thread has ended.
        EXPECT_EQ(finished.load(), 3);
        EXPECT_EQ(thrownBy([&] { threads.joinAndRethrow(); }), "");
    }
}

TEST(ThreadFaults, StretchesSharedByThreadsStopAndRethrowAFault)
{
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        constexpr int64_t kStretches = 64;
        std::atomic<int64_t> ran{0};
        const std::string thrown = thrownBy([&] {
            decoding::inStretches(kStretches, 4, kStretches, [&](int64_t first, int64_t) {
                if (first == 5)
                    fault.raise();
                aMoment();
                ran.fetch_add(1);
            });
        });
        EXPECT_EQ(thrown, fault.name);
        // The stretches after the fault were not all handed out.
        EXPECT_LT(ran.load(), kStretches - 1);
    }
    // A fault in what the calling thread does first (sizing the buffer) waits for the others too.
    std::atomic<int64_t> running{0};
    EXPECT_EQ(thrownBy([&] {
                  decoding::inStretches(
                      64, 4, 64,
                      [&](int64_t, int64_t) {
                          running.fetch_add(1);
                          aMoment();
                          running.fetch_sub(1);
                      },
                      [] { throw std::length_error("buffer"); });
              }),
              "length_error");
    EXPECT_EQ(running.load(), 0);
}

TEST(ThreadFaults, InOrderDecodeFailsOnAHelpersFaultWithTheStretchesBeforeItUsedInOrder)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        std::vector<int64_t> used;
        bool done = false;  // stays so when the call throws
        const std::string thrown = thrownBy([&] {
            done = decoding::decodeInOrder<std::vector<int64_t>>(
                40, 4, 8,
                [&](int64_t k, std::vector<int64_t>& buffer) {
                    if (std::this_thread::get_id() != caller && k >= 3)
                        fault.raise();
                    aMoment();
                    buffer.assign(1, k);
                    return true;
                },
                [&](int64_t k, const std::vector<int64_t>& buffer) {
                    EXPECT_EQ(buffer.at(0), k);
                    used.push_back(k);
                    return true;
                });
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(thrown, fault.outOfMemory ? "" : fault.name);
        ASSERT_LT(used.size(), 40u);
        for (size_t i = 0; i < used.size(); ++i)
            EXPECT_EQ(used[i], static_cast<int64_t>(i));
    }
    // A fault in the use on the calling thread is passed on once the helpers have stopped.
    EXPECT_EQ(thrownBy([] {
                  decoding::decodeInOrder<std::vector<int>>(
                      40, 4, 8, [](int64_t, std::vector<int>&) { return true; },
                      [](int64_t k, const std::vector<int>&) {
                          if (k == 2)
                              throw std::runtime_error("resampler fault");
                          return true;
                      });
              }),
              "runtime_error");
}

namespace {

std::vector<int16_t> tone(int64_t frames, int rate)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        samples[static_cast<size_t>(f) * 2] = static_cast<int16_t>(9000 * std::sin(t * 2 * M_PI * 330));
        samples[static_cast<size_t>(f) * 2 + 1] = static_cast<int16_t>(7000 * std::sin(t * 2 * M_PI * 440));
    }
    return samples;
}

// Decodes `path` on four threads with allocation `nth` on `where` made to fail: the samples are
// then those of the decode on one thread, or the load fails saying it lacks memory.
void expectCleanDecode(const std::string& path, const DecodedAudio& reference, Where where, int64_t nth,
                       bool* fired)
{
    std::string error;
    std::optional<DecodedAudio> audio;
    {
        const FailOneAllocation fault(where, nth);
        audio = decodeAudioFile(path, &error, DecodeOptions{4, nullptr});
        *fired = fault.fired();
    }
    if (audio) {
        EXPECT_TRUE(audio->samples == reference.samples) << "allocation " << nth;
    } else {
        EXPECT_NE(error.find("memory"), std::string::npos) << "allocation " << nth << ": " << error;
    }
}

}  // namespace

// Every allocation of a decode on four threads made to fail in turn, on the calling thread and
// on the helpers, for each way the threads decode: in stretches at 44100 Hz, and in order to a
// resampler at another rate.
TEST(ThreadFaults, DecodeOnThreadsSurvivesEachAllocationFailing)
{
    TempDir dir;
    struct Source {
        std::string name;
        int format;
        int rate;
    };
    // Format 0: an MP3 made by lame (at 44100 Hz decoded in stretches, at 48000 Hz in order).
    std::vector<Source> sources{{"plain.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100},
                                {"rate48.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000},
                                {"plain.mp3", 0, 44100},
                                {"rate48.mp3", 0, 48000}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string path = dir.file(source.name);
        const int64_t frames = static_cast<int64_t>(source.rate * 12.5);
        if (source.format == 0) {
            if (!commandAvailable("lame"))
                continue;
            ASSERT_TRUE(writeSound(path + ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, source.rate, 2,
                                   tone(frames, source.rate)));
            ASSERT_EQ(runQuiet({"lame", "--quiet", path + ".wav", path}), 0);
        } else {
            ASSERT_TRUE(writeSound(path, source.format, source.rate, 2, tone(frames, source.rate)));
        }
        std::string error;
        const std::optional<DecodedAudio> reference = decodeAudioFile(path, &error, DecodeOptions{1, nullptr});
        ASSERT_TRUE(reference) << error;
        for (Where where : {Where::ThisThread, Where::OtherThreads}) {
            // Every allocation until one no longer comes (the decode made fewer), at most a few
            // dozen: they are mostly one per stretch beyond that.
            bool fired = true;
            int64_t nth = 0;
            for (; fired && nth < 60; ++nth)
                expectCleanDecode(path, *reference, where, nth, &fired);
            // The calling thread does not wait while it sizes the buffer: with one core free, it
            // may decode a short file alone before the other threads run at all.
            if (where == Where::ThisThread) {
                EXPECT_GT(nth, 1);
            }
        }
    }
}

TEST(ThreadFaults, PeakTablesOnThreadsSurviveEachAllocationFailing)
{
    DecodedAudio audio;
    audio.samples = tone(44100 * 3, 44100);
    PeakTables reference;
    reference.build(audio, 1);
    bool fired = true;
    for (int64_t nth = 0; fired && nth < 100; ++nth) {
        PeakTables tables;
        const FailOneAllocation fault(Where::ThisThread, nth);
        bool threw = false;
        try {
            tables.build(audio, 4);
        } catch (const std::bad_alloc&) {
            threw = true;  // the tables themselves did not fit: the caller says so
        }
        fired = fault.fired();
        if (threw)
            continue;
        // A helper that could not be started leaves its stretch to the calling thread.
        for (int level = 2; level <= PeakTables::kLevels; ++level) {
            ASSERT_EQ(tables.entryCount(level), reference.entryCount(level)) << "allocation " << nth;
            for (int64_t k = 0; k < tables.entryCount(level); ++k)
                ASSERT_EQ(tables.maxAt(level, PeakTables::Channel::Right, k),
                          reference.maxAt(level, PeakTables::Channel::Right, k))
                    << "allocation " << nth << ", level " << level;
        }
    }
}
