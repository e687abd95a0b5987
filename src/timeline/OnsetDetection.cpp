// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/OnsetDetection.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "timeline/AubioLibrary.h"
#include "timeline/AudioDecoder.h"

namespace {

// aubio's analysis frame and hop: a 5.8 ms hop keeps close onsets apart.
constexpr unsigned WindowSize = 1024;
constexpr unsigned HopSize = 256;
constexpr size_t Padding = 4096;

struct OnsetDeleter {
    void operator()(aubio_onset_t* o) const { aubioLibrary()->deleteOnset(o); }
};
struct VectorDeleter {
    void operator()(fvec_t* v) const { aubioLibrary()->deleteVector(v); }
};

// The energy ratio test: the sample where the energy of the next few milliseconds, over that of
// the few before, peaks is where the sound starts. Searched around aubio's rough place.
struct Refined {
    double sample;
    double strength;
};

Refined refineOnset(const std::vector<float>& mono, int sampleRate, double rough, double earlier, double later)
{
    const long n = static_cast<long>(mono.size());
    const long w = std::max(8L, static_cast<long>(sampleRate * 0.003));
    const long from = std::max(w, static_cast<long>(rough - sampleRate * earlier));
    const long to = std::min(n - w - 1, static_cast<long>(rough + sampleRate * later));
    if (from >= to)
        return {rough, 0};
    // Prefix sums of the squared signal over the searched stretch and its two windows.
    const long base = from - w;
    std::vector<double> sum(static_cast<size_t>(to + w - base + 2), 0.0);
    for (long i = base; i <= to + w; ++i) {
        const double x = mono[static_cast<size_t>(i)];
        sum[static_cast<size_t>(i - base + 1)] = sum[static_cast<size_t>(i - base)] + x * x;
    }
    auto energy = [&](long a, long b) { return sum[static_cast<size_t>(b - base)] - sum[static_cast<size_t>(a - base)]; };
    // A floor 30 dB under the loudest window here: silence before a hit does not divide by
    // zero, and the faint smear a lossy encoder spreads before a hit does not count as its start.
    double loudest = 0;
    for (long t = from; t <= to; ++t)
        loudest = std::max(loudest, energy(t, t + w));
    const double floor = 1e-3 * loudest + 1e-10 * w;
    long best = from;
    double bestRatio = -1;
    for (long t = from; t <= to; ++t) {
        const double ratio = (energy(t, t + w) + floor) / (energy(t - w, t) + floor);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = t;
        }
    }
    // Strength: the RMS of 10 ms after the start minus that of 10 ms before it.
    const long span = static_cast<long>(sampleRate * 0.010);
    auto rms = [&](long a, long b) {
        a = std::clamp(a, 0L, n);
        b = std::clamp(b, 0L, n);
        double e = 0;
        for (long i = a; i < b; ++i)
            e += static_cast<double>(mono[static_cast<size_t>(i)]) * mono[static_cast<size_t>(i)];
        return b > a ? std::sqrt(e / static_cast<double>(b - a)) : 0.0;
    };
    const double rise = rms(best, best + span) - rms(best - span, best);
    return {static_cast<double>(best), std::max(rise, 0.0)};
}

// Refines a rough place (a sample of the music) on a copy of the stretch around it, with silence
// beyond the ends of the music.
std::optional<Onset> refineAt(const std::vector<float>& mono, int sampleRate, double rough, double earlier, double later)
{
    const double reach = (std::max(earlier, later) + 0.02) * sampleRate;
    const double n = static_cast<double>(mono.size());
    if (!(rough > -reach && rough < n + reach))
        return std::nullopt;
    const long from = static_cast<long>(std::max(0.0, rough - reach));
    const long to = static_cast<long>(std::min(n, rough + reach));
    if (from >= to)
        return std::nullopt;
    std::vector<float> local(Padding, 0.0f);
    for (long i = from; i < to; ++i)
        local.push_back(std::isfinite(mono[static_cast<size_t>(i)]) ? mono[static_cast<size_t>(i)] : 0.0f);
    local.resize(local.size() + Padding, 0.0f);
    const double offset = static_cast<double>(Padding) - static_cast<double>(from);
    const Refined r = refineOnset(local, sampleRate, rough + offset, earlier, later);
    const double sample = r.sample - offset;
    if (r.strength <= 0 || sample < 0)
        return std::nullopt;
    return Onset{sample / sampleRate, r.strength};
}

}  // namespace

std::vector<float> monoMix(const DecodedAudio& audio)
{
    std::vector<float> mono(static_cast<size_t>(audio.frames()));
    for (int64_t i = 0; i < audio.frames(); ++i)
        mono[static_cast<size_t>(i)] = (static_cast<float>(audio.left(i)) + audio.right(i)) / 65536.0f;
    return mono;
}

std::optional<std::vector<Onset>> detectOnsets(const std::vector<float>& mono, int sampleRate,
                                               const DetectionProgress& progress)
{
    std::vector<Onset> onsets;
    if (mono.empty() || sampleRate <= 0)
        return onsets;
    // Silence around the music lets a hit on its very first sample be found; aubio hears the
    // music this much later than it is.
    const size_t paddedSize = mono.size() + 2 * Padding;
    const AubioLibrary* aubio = aubioLibrary();
    if (!aubio)
        return onsets;
    std::unique_ptr<aubio_onset_t, OnsetDeleter> detector(
        aubio->newOnset("specflux", WindowSize, HopSize, static_cast<unsigned>(sampleRate)));
    std::unique_ptr<fvec_t, VectorDeleter> input(aubio->newVector(HopSize));
    std::unique_ptr<fvec_t, VectorDeleter> output(aubio->newVector(1));
    if (!detector || !input || !output)
        return onsets;
    // A low threshold: faint extra onsets cost little, since the grid weighs them by strength.
    aubio->setThreshold(detector.get(), 0.1f);
    aubio->setSilence(detector.get(), -60.0f);
    aubio->setMinimumInterval(detector.get(), 30.0f);

    std::vector<double> rough;
    const size_t hops = (paddedSize + HopSize - 1) / HopSize;
    // Refining takes about as long as finding; each half reports its share of the progress.
    const size_t reportEvery = std::max<size_t>(1, hops / 100);
    for (size_t hop = 0; hop < hops; ++hop) {
        const size_t start = hop * HopSize;
        for (unsigned i = 0; i < HopSize; ++i) {
            const size_t j = start + i;
            const float x = j >= Padding && j - Padding < mono.size() ? mono[j - Padding] : 0.0f;
            // A damaged sample (not a number, infinite) is heard as silence.
            input->data[i] = std::isfinite(x) ? x : 0.0f;
        }
        aubio->detect(detector.get(), input.get(), output.get());
        if (output->data[0] != 0)
            rough.push_back(static_cast<double>(aubio->lastOnset(detector.get())) - static_cast<double>(Padding));
        if (progress && hop % reportEvery == 0 && !progress(0.7 * static_cast<double>(hop) / static_cast<double>(hops)))
            return std::nullopt;
    }

    const size_t refineEvery = std::max<size_t>(1, rough.size() / 50);
    for (size_t i = 0; i < rough.size(); ++i) {
        const std::optional<Onset> o = refineAt(mono, sampleRate, rough[i], 0.025, 0.012);
        if (o && o->seconds * sampleRate < static_cast<double>(mono.size()))
            onsets.push_back(*o);
        if (progress && i % refineEvery == 0 && !progress(0.7 + 0.3 * static_cast<double>(i) / static_cast<double>(rough.size())))
            return std::nullopt;
    }
    std::sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.seconds < b.seconds; });
    // Two rough places may settle on one start; keep the stronger.
    std::vector<Onset> distinct;
    for (const Onset& o : onsets) {
        if (!distinct.empty() && o.seconds - distinct.back().seconds < 0.010) {
            if (o.strength > distinct.back().strength)
                distinct.back() = o;
            continue;
        }
        distinct.push_back(o);
    }
    return distinct;
}

std::optional<Onset> onsetNear(const std::vector<float>& mono, int sampleRate, double seconds, double radius)
{
    if (mono.empty() || sampleRate <= 0 || !std::isfinite(seconds) || !(radius >= 0))
        return std::nullopt;
    return refineAt(mono, sampleRate, seconds * sampleRate, radius, radius);
}
