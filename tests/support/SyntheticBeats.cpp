// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SyntheticBeats.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace synthbeats {

namespace {

// Synthesizes test music whose beat times are known exactly. beatTimes turns a Spec into seconds,
// render walks that list and mixes short voices into one mono float buffer through addAt, then
// adds noise and clamps, and renderStereo16 turns the result into interleaved 16-bit samples. A
// single generator seeded from the Spec feeds the random voices first and the noise last, so equal
// Specs give equal music with the same standard library.
constexpr double Rate = 44100;
constexpr double TwoPi = 2 * std::numbers::pi;

// Adds a sound starting exactly at `at` seconds (to the nearest sample).
template <typename Voice>
void addAt(std::vector<float>& out, double at, double length, Voice voice)
{
    // The start is rounded to a whole sample: 0.5 s is sample 22050. The end is held to the
    // buffer, so a sound near the end of the music is cut off there.
    const long start = std::lround(at * Rate);
    const long end = std::min(static_cast<long>(out.size()), start + static_cast<long>(length * Rate));
    // Samples before the buffer are skipped, but the voice's time still runs from the rounded
    // start, so the voice always begins at its own time 0.
    for (long i = std::max(0L, start); i < end; ++i)
        out[static_cast<size_t>(i)] += static_cast<float>(voice(static_cast<double>(i - start) / Rate));
}

void click(std::vector<float>& out, double at, double gain)
{
    addAt(out, at, 0.03, [gain](double t) { return gain * std::sin(TwoPi * 1500 * t) * std::exp(-t / 0.006); });
}

void kick(std::vector<float>& out, double at, double gain)
{
    // The phase is the integral of 50 + 100 * exp(-t / 0.03) Hz, which lets the pitch glide
    // without a jump in the wave.
    addAt(out, at, 0.3, [gain](double t) {
        // A falling pitch, 150 Hz to 50 Hz, with a short beater tap at the start.
        const double phase = TwoPi * (50 * t + 100 * 0.03 * (1 - std::exp(-t / 0.03)));
        const double tap = t < 0.002 ? std::sin(TwoPi * 3000 * t) * 0.5 : 0.0;
        return gain * (std::sin(phase) * std::exp(-t / 0.12) + tap);
    });
}

void snare(std::vector<float>& out, double at, double gain, std::mt19937& random)
{
    std::uniform_real_distribution<double> white(-1, 1);
    addAt(out, at, 0.15, [gain, &random, &white](double t) {
        return gain * (0.7 * white(random) + 0.5 * std::sin(TwoPi * 190 * t)) * std::exp(-t / 0.04);
    });
}

void hat(std::vector<float>& out, double at, double gain, std::mt19937& random)
{
    std::uniform_real_distribution<double> white(-1, 1);
    // Kept outside the lambda and captured by reference, because the difference needs the previous
    // sample's noise value from one call to the next.
    double last = 0;
    addAt(out, at, 0.04, [gain, &random, &white, &last](double t) {
        const double x = white(random);
        const double high = x - last;  // a crude high pass
        last = x;
        return gain * high * std::exp(-t / 0.008);
    });
}

// A chord of three tones held for `length`, swelling in over 20 ms.
void chord(std::vector<float>& out, double at, double length, int degree)
{
    static const double roots[] = {220.0, 174.6, 261.6, 196.0};
    const double root = roots[degree % 4];
    addAt(out, at, length, [root, length](double t) {
        // The second factor fades the last 20 ms out, so a chord ends near zero instead of with a
        // click that could pass for a beat.
        const double swell = std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.02);
        return 0.08 * swell * (std::sin(TwoPi * root * t) + std::sin(TwoPi * root * 1.26 * t) + std::sin(TwoPi * root * 1.5 * t));
    });
}

}  // namespace

std::vector<double> beatTimes(const Spec& spec)
{
    std::vector<double> times;
    // Only a time reaching spec.seconds ends this loop, so bpm must be positive, and bpmAfter too
    // when a change is set.
    for (int beat = 0;; ++beat) {
        // Each beat is counted from where its tempo starts, so rounding does not add up.
        const bool after = spec.changeAtBeat >= 0 && beat >= spec.changeAtBeat;
        // With firstBeat 0.5, 120 BPM and a change to 60 at beat 4, beat 4 falls at 0.5 + 2 = 2.5
        // s and beat 5 at 3.5 s.
        const double t = after ? spec.firstBeat + spec.changeAtBeat * 60 / spec.bpm + (beat - spec.changeAtBeat) * 60 / spec.bpmAfter
                               : spec.firstBeat + beat * 60 / spec.bpm;
        if (t >= spec.seconds)
            break;
        times.push_back(t);
    }
    return times;
}

std::vector<float> render(const Spec& spec)
{
    std::vector<float> out(static_cast<size_t>(spec.seconds * Rate), 0.0f);
    std::mt19937 random(spec.seed);
    const std::vector<double> beats = beatTimes(spec);
    for (size_t i = 0; i < beats.size(); ++i) {
        const double t = beats[i];
        const double length = i + 1 < beats.size() ? beats[i + 1] - t : 60 / spec.bpm;
        switch (spec.material) {
        case Material::Clicks:
            click(out, t, i % 4 == 0 ? 0.8 : 0.6);
            break;
        case Material::Drums:
            if (i % 2 == 0)
                kick(out, t, 0.7);
            else
                snare(out, t, 0.7, random);
            hat(out, t + length * 0.5, 0.15, random);
            break;
        case Material::ChordsAndKick:
            kick(out, t, 0.6);
            // A chord spans four beats but is shortened to the time left, which keeps its fade-out
            // inside the buffer.
            if (i % 4 == 0)
                chord(out, t, std::min(4 * length, spec.seconds - t), static_cast<int>(i / 4));
            if (i % 4 == 1)
                snare(out, t, 0.3, random);
            break;
        }
        if (spec.swing > 0)
            click(out, t + length * spec.swing, 0.25);
    }
    // Noise draws come after those of the drums, so changing the noise level leaves the drum
    // sounds for a seed as they were.
    if (spec.noise > 0) {
        std::normal_distribution<double> gauss(0, spec.noise);
        for (float& x : out)
            x += static_cast<float>(gauss(random));
    }
    // Overlapping voices and Gaussian noise can pass full scale; renderStereo16 relies on this
    // limit for its products to fit 16 bits.
    for (float& x : out)
        x = std::clamp(x, -1.0f, 1.0f);
    return out;
}

std::vector<int16_t> renderStereo16(const Spec& spec)
{
    const std::vector<float> mono = render(spec);
    std::vector<int16_t> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = static_cast<int16_t>(std::lround(mono[i] * 32767));
    return stereo;
}

}  // namespace synthbeats
