// SPDX-License-Identifier: GPL-3.0-or-later
// The audio callback's cost per device buffer with the assist ticks and the metronome mixed in:
// a dense chart (sixteenth notes at 180 BPM over five minutes) against a 1024-frame buffer, which
// lasts about 23 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "timeline/AudioOutput.h"

static void AudioCallback(benchmark::State& state)
{
    const bool withClicks = state.range(0) != 0;
    constexpr int64_t Frames = 44100LL * 300;
    constexpr int BufferFrames = 1024;
    auto audio = std::make_shared<DecodedAudio>();
    audio->samples.assign(static_cast<size_t>(Frames) * 2, 100);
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
