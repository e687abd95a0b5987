// SPDX-License-Identifier: GPL-3.0-or-later
// The audio callback's cost per device buffer with the assist ticks and the metronome mixed in:
// a dense chart (sixteenth notes at 180 BPM over five minutes) against a 1024-frame buffer, which
// lasts about 23 ms; and the same at rates away from 1x, where the music is time-stretched first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "timeline/AudioOutput.h"

namespace {

constexpr int64_t Frames = 44100LL * 300;
constexpr int BufferFrames = 1024;

std::shared_ptr<std::vector<Click>> denseClicks(bool withClicks)
{
    auto list = std::make_shared<std::vector<Click>>();
    if (withClicks) {
        const double beatFrames = 44100.0 * 60.0 / 180.0;
        for (int beat = 0; beat * beatFrames < Frames; ++beat) {
            list->push_back({static_cast<SamplePos>(beat * beatFrames), beat % 4 ? ClickSound::Beat : ClickSound::Measure});
            for (int quarter = 0; quarter < 4; ++quarter)
                list->push_back({static_cast<SamplePos>((beat + quarter / 4.0) * beatFrames), ClickSound::Tick});
        }
        clicks::sortByStart(*list);
    }
    return list;
}

} // namespace

static void AudioCallback(benchmark::State& state)
{
    const bool withClicks = state.range(0) != 0;
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.assign(static_cast<size_t>(Frames) * 2, 100);
    auto list = denseClicks(withClicks);
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(audio);
    output.setClicks(list);
    std::vector<int16_t> buffer(BufferFrames * 2);
    output.start(0);
    for (auto _ : state) {
        output.render(buffer.data(), BufferFrames);
        benchmark::DoNotOptimize(buffer.data());
        if (!output.isPlaying())
            output.start(0);
    }
}
BENCHMARK(AudioCallback)->Arg(0)->Arg(1)->ArgName("clicks");

// The same away from 1x: the music time-stretched (pitch kept) and the clicks mixed in after it,
// on a music of real content (a tone with a rising sweep) so the stretcher works as on a song.
namespace {

std::shared_ptr<DecodedAudio> sweepMusic()
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.resize(static_cast<size_t>(Frames) * 2);
    for (int64_t f = 0; f < Frames; ++f) {
        const double t = static_cast<double>(f) / 44100.0;
        const auto value = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * (220.0 + 40.0 * std::fmod(t, 5.0)) * t));
        audio->samples[static_cast<size_t>(f) * 2] = value;
        audio->samples[static_cast<size_t>(f) * 2 + 1] = value;
    }
    return audio;
}

} // namespace

static void AudioCallbackAtRate(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0)) / 100.0;
    auto audio = sweepMusic();
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(audio);
    output.setClicks(denseClicks(true));
    output.setRate(rate);
    std::vector<int16_t> buffer(BufferFrames * 2);
    output.start(0);
    for (auto _ : state) {
        output.render(buffer.data(), BufferFrames);
        benchmark::DoNotOptimize(buffer.data());
        if (!output.isPlaying())
            output.start(0);
    }
    state.counters["buffer_ms"] = 1000.0 * BufferFrames / 44100.0;
}
BENCHMARK(AudioCallbackAtRate)->Arg(50)->Arg(75)->Arg(125)->Arg(150)->ArgName("rate_percent")->Unit(benchmark::kMicrosecond);

// The callback's dearest buffer: the first after the rate changed while playing, where the
// stretcher starts its stream again (the new stretcher itself is built on the window's thread,
// outside the timing).
static void AudioCallbackAfterRateChange(benchmark::State& state)
{
    auto audio = sweepMusic();
    AudioOutput output;
    output.open(AudioOutput::Backend::SilentClock);
    output.setBuffer(audio);
    output.setClicks(denseClicks(true));
    std::vector<int16_t> buffer(BufferFrames * 2);
    output.setRate(0.5);
    output.start(44100);
    bool slow = true;
    for (auto _ : state) {
        state.PauseTiming();
        slow = !slow;
        output.setRate(slow ? 0.5 : 0.75);
        if (!output.isPlaying())
            output.start(44100);
        state.ResumeTiming();
        output.render(buffer.data(), BufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["buffer_ms"] = 1000.0 * BufferFrames / 44100.0;
}
BENCHMARK(AudioCallbackAfterRateChange)->Unit(benchmark::kMicrosecond);
