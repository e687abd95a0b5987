#include "timeline/TempoDetection.h"

#include <cmath>

#include "timeline/AudioDecoder.h"

namespace {

// The onset finder can miss a hit (one just after silence, or a soft one in noise); the grid
// says where earlier beats would be, so each is looked for there, as loud as a quarter of the
// first beat found.
double extendFirstBeatBack(const std::vector<float>& mono, int sampleRate, double bpm, double firstBeat)
{
    if (!(bpm > 0))
        return firstBeat;
    const double period = 60 / bpm;
    const double radius = std::min(0.1 * period, 0.025);
    const std::optional<Onset> first = onsetNear(mono, sampleRate, firstBeat, radius);
    if (!first)
        return firstBeat;
    for (double earlier = firstBeat - period; earlier > -radius; earlier -= period) {
        const std::optional<Onset> found = onsetNear(mono, sampleRate, std::max(earlier, 0.0), radius);
        if (!found || found->strength < 0.25 * first->strength || std::abs(found->seconds - earlier) >= radius)
            break;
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
    const double duration = sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0;
    std::optional<TempoProposal> proposal = fitBeatGrid(result.onsets, duration, share(0.8, 1.0));
    if (cancelled) {
        result.outcome = TempoDetection::Outcome::Cancelled;
    } else if (proposal) {
        result.outcome = TempoDetection::Outcome::Found;
        result.proposal = std::move(*proposal);
        TempoProposal& p = result.proposal;
        p.sections.front().firstBeat = extendFirstBeatBack(mono, sampleRate, p.sections.front().bpm, p.sections.front().firstBeat);
        p.firstBeat = p.sections.front().firstBeat;
        for (TempoCandidate& c : p.candidates)
            c.firstBeat = extendFirstBeatBack(mono, sampleRate, c.bpm, c.firstBeat);
    }
    return result;
}
