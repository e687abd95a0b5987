// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's peak heap memory over the size of the file it reads, for hostile and dense songs:
// the counter heap_peak_over_file is the most the heap held during one read, above what it held
// before, over the file's bytes (the aim: under 3, music not counted; the songs name none).
// A program of its own, because it counts every allocation; tools/ReadMemoryRatio.cpp measures
// the whole program's resident size the same way.
//
//   varnock_memory_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "MemoryShapes.h"
#include "document/Workspace.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> peakBytes{0};

// Every block carries a header saying whether it was counted and how large it is, so that a
// block from before the count began is never taken off it.
struct alignas(std::max_align_t) Header {
    uint64_t counted;
    uint64_t size;
};

void* allocate(size_t size)
{
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!header)
        throw std::bad_alloc();
    header->counted = counting.load(std::memory_order_relaxed) ? 1 : 0;
    header->size = size;
    if (header->counted) {
        const int64_t now = heldBytes.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
        int64_t peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
        }
    }
    return header + 1;
}

void release(void* block)
{
    if (!block)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->counted)
        heldBytes.fetch_sub(static_cast<int64_t>(header->size));
    std::free(header);
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }

namespace {

// The music-less shapes: the heap counts the reader's own memory, not the music's.
void ReadMemory(benchmark::State& state, const memoryshapes::Shape& shape)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string text = shape.text("absent.ogg");
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnock-bench-memory.sm";
    std::ofstream(path, std::ios::binary) << text;
    ScriptedAnswers script;
    auto workspace = std::make_unique<Workspace>();
    workspace->windowServices.setScript(&script);
    workspace->statusBar.create();
    workspace->startUpChart();
    int64_t peak = 0;
    for (auto _ : state) {
        // Each read starts from an empty song, as the first read of a session does.
        workspace->smFile.clear();
        workspace->beatChart.clearChart();
        workspace->windowServices.clearMessages();
        heldBytes = 0;
        peakBytes = 0;
        counting = true;
        benchmark::DoNotOptimize(workspace->readSong(path.string()));
        counting = false;
        peak = std::max(peak, peakBytes.load());
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["heap_peak_over_file"] = static_cast<double>(peak) / static_cast<double>(text.size());
    std::filesystem::remove(path);
}

[[maybe_unused]] const bool registered = [] {
    for (const memoryshapes::Shape& shape : memoryshapes::shapes())
        if (!shape.withMusic)
            benchmark::RegisterBenchmark(("ReadMemory/" + std::string(shape.name)).c_str(), ReadMemory, shape)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
