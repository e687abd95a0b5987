// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/TempoDetection.h"

#include <cmath>

#include "timeline/AudioDecoder.h"

namespace {

// The onset finder can miss a hit (one just after silence, or one in a crowd of faint onsets);
// the grid says where earlier beats would be, so each is looked for there, as loud as a quarter
// of the first beat found. After a change of tempo the search ends at the first beat that also
// lies on the previous section's grid: the change is there.
double extendFirstBeatBack(const std::vector<float>& mono, int sampleRate, double bpm, double firstBeat,
                           const TempoSection* previous = nullptr)
{
    if (!(bpm > 0))
        return firstBeat;
    const double period = 60 / bpm;
    const double radius = std::min(0.1 * period, 0.025);
    const std::optional<Onset> first = onsetNear(mono, sampleRate, firstBeat, radius);
    if (!first)
        return firstBeat;
    const double limit = previous ? previous->firstBeat + radius : -radius;
    for (double earlier = firstBeat - period; earlier > limit; earlier -= period) {
        const std::optional<Onset> found = onsetNear(mono, sampleRate, std::max(earlier, 0.0), radius);
        const double toNew = found ? std::abs(found->seconds - earlier) : radius;
        if (!found || found->strength < 0.25 * first->strength || toNew >= radius)
            break;
        if (previous) {
            // A hit the old grid explains better is the old tempo's, not a missed new beat.
            const double oldPeriod = 60 / previous->bpm;
            const double beats = (found->seconds - previous->firstBeat) / oldPeriod;
            const double toOld = std::abs(beats - std::round(beats)) * oldPeriod;
            if (toOld + 0.0005 < toNew)
                break;
            firstBeat = earlier;
            if (toOld < radius)
                break;
            continue;
        }
        firstBeat = earlier;
    }
    return firstBeat;
}

}  // namespace

TempoDetection detectTempo(const DecodedAudio& audio, const DetectionProgress& progress)
{
    return detectTempo(monoMix(audio), kMusicFrameRate, progress);
}

TempoDetection detectTempo(const std::vector<float>& mono, int sampleRate, const DetectionProgress& progress)
{
    TempoDetection result;
    bool cancelled = false;
    // The onsets take most of the time; the fit the rest.
    auto share = [&](double from, double to) {
        return DetectionProgress([&progress, &cancelled, from, to](double f) {
            if (progress && !progress(from + (to - from) * f))
                cancelled = true;
            return !cancelled;
        });
    };
    std::optional<std::vector<Onset>> onsets = detectOnsets(mono, sampleRate, share(0, 0.8));
    if (!onsets) {
        result.outcome = TempoDetection::Outcome::Cancelled;
        return result;
    }
    result.onsets = std::move(*onsets);
    std::optional<TempoProposal> proposal = fitBeatGrid(result.onsets, share(0.8, 1.0));
    if (cancelled) {
        result.outcome = TempoDetection::Outcome::Cancelled;
    } else if (proposal) {
        result.outcome = TempoDetection::Outcome::Found;
        result.proposal = std::move(*proposal);
        TempoProposal& p = result.proposal;
        p.sections.front().firstBeat = extendFirstBeatBack(mono, sampleRate, p.sections.front().bpm, p.sections.front().firstBeat);
        for (size_t i = 1; i < p.sections.size(); ++i) {
            TempoSection& s = p.sections[i];
            s.firstBeat = s.start = extendFirstBeatBack(mono, sampleRate, s.bpm, s.firstBeat, &p.sections[i - 1]);
        }
        p.firstBeat = p.sections.front().firstBeat;
        for (TempoCandidate& c : p.candidates)
            c.firstBeat = extendFirstBeatBack(mono, sampleRate, c.bpm, c.firstBeat);
    }
    return result;
}
