// SPDX-License-Identifier: GPL-3.0-or-later
// Generated click sounds and their mixing into the music.
#include "timeline/ClickMixer.h"

#include <algorithm>
#include <cmath>

#include "timeline/RateStretcher.h"

namespace {

// Computes a decaying cosine with one mono value per frame, the length truncated to whole frames.
// Nothing clamps here, so the amplitude must fit 16 bits. The three sounds below last five decay
// times each, so they have faded to e^-5, under 1%, when cut off: 14000 ends near 94.
std::vector<int16_t> makeClick(double frequency, double amplitude, double seconds, double decaySeconds)
{
    const auto frames = static_cast<size_t>(seconds * SamplesPerSecond);
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) * SecondsPerSample;
        // A cosine starts on its peak: the click is at full strength on its first sample.
        const double value = amplitude * std::cos(2.0 * M_PI * frequency * t) * std::exp(-t / decaySeconds);
        out[i] = static_cast<int16_t>(std::lround(value));
    }
    return out;
}

} // namespace

namespace clicks {

const std::vector<int16_t>& samplesOf(ClickSound sound)
{
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid and mixing never synthesises again.
    static const std::vector<int16_t> tick = makeClick(2200.0, 14000.0, 0.030, 0.006);
    static const std::vector<int16_t> beat = makeClick(1000.0, 12000.0, 0.040, 0.008);
    static const std::vector<int16_t> measure = makeClick(1600.0, 14000.0, 0.040, 0.008);
    switch (sound) {
    case ClickSound::Tick: return tick;
    case ClickSound::Beat: return beat;
    case ClickSound::Measure: return measure;
    }
    return tick;
}

int64_t longestFrames()
{
    size_t longest = 0;
    for (ClickSound sound : {ClickSound::Tick, ClickSound::Beat, ClickSound::Measure})
        longest = std::max(longest, samplesOf(sound).size());
    return static_cast<int64_t>(longest);
}

void sortByStart(std::vector<Click>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Click& a, const Click& b) { return a.start < b.start; });
}

void mixInto(int16_t* stereo, int64_t firstFrame, int64_t frames, const std::vector<Click>& sorted)
{
    const int64_t endFrame = firstFrame + frames;
    const int64_t reach = longestFrames();
    // The search needs the list in start order. It begins one longest click early, because a click
    // placed before the window may still sound in it. With a reach of 100 and a window at 1000, a
    // click at 950 enters at its sample 50, while one at 900 has just ended.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), firstFrame - reach,
                               [](const Click& click, int64_t frame) { return click.start < frame; });
    for (; it != sorted.end() && it->start < endFrame; ++it) {
        const std::vector<int16_t>& sound = samplesOf(it->sound);
        // A sound that ended before the window leaves `to` at or below `from`, so the loop adds
        // nothing.
        const int64_t from = std::max<int64_t>(firstFrame, it->start);
        const int64_t to = std::min<int64_t>(endFrame, it->start + static_cast<int64_t>(sound.size()));
        for (int64_t frame = from; frame < to; ++frame) {
            const int value = sound[static_cast<size_t>(frame - it->start)];
            int16_t* out = stereo + (frame - firstFrame) * 2;
            // The sum is an int, so it cannot wrap before the clamp. Overlapping clicks add up,
            // each clamped in turn.
            for (int channel = 0; channel < 2; ++channel)
                out[channel] = static_cast<int16_t>(std::clamp(out[channel] + value, -32768, 32767));
        }
    }
}

void mixIntoStream(int16_t* stereo, int64_t firstFrame, int64_t frames, const std::vector<Click>& sorted,
                   int64_t origin, double rate)
{
    const int64_t endFrame = firstFrame + frames;
    // The song frames this window can hear clicks from, a frame wider on each side for rounding.
    const int64_t fromSong = songFrameOf(firstFrame - longestFrames(), origin, rate) - 1;
    const int64_t toSong = songFrameOf(endFrame, origin, rate) + 1;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), fromSong,
                               [](const Click& click, int64_t frame) { return click.start < frame; });
    // The widened range may let in clicks that miss the window. The exact bounds below, taken in
    // output frames, drop them.
    for (; it != sorted.end() && it->start <= toSong; ++it) {
        const std::vector<int16_t>& sound = samplesOf(it->sound);
        // Only the start goes through the rate. The sound itself advances one sample per output
        // frame, so its pitch and length are the same at every rate, which is also why the longest
        // click is subtracted before converting to song frames.
        const int64_t start = streamFrameOf(it->start, origin, rate);
        const int64_t from = std::max<int64_t>(firstFrame, start);
        const int64_t to = std::min<int64_t>(endFrame, start + static_cast<int64_t>(sound.size()));
        for (int64_t frame = from; frame < to; ++frame) {
            const int value = sound[static_cast<size_t>(frame - start)];
            int16_t* out = stereo + (frame - firstFrame) * 2;
            for (int channel = 0; channel < 2; ++channel)
                out[channel] = static_cast<int16_t>(std::clamp(out[channel] + value, -32768, 32767));
        }
    }
}

} // namespace clicks
