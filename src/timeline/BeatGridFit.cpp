#include "timeline/BeatGridFit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// The tempos searched; a chart's tempo lies well inside.
constexpr double SlowestBpm = 55;
constexpr double FastestBpm = 310;
// Local tempo is judged over windows this long, this far apart.
constexpr double WindowSeconds = 8;
constexpr double WindowHop = 2;
// The tempo search covers this much of the music from its first onset.
constexpr double SearchSeconds = 600;

struct Grid {
    double period = 0;  // seconds per beat
    double phase = 0;   // the time of beat 0
};

double beatOffset(const Grid& g, double t)
{
    return t - g.phase - std::round((t - g.phase) / g.period) * g.period;
}

// How far from a beat an onset may lie and still be on it.
double tolerance(const Grid& g)
{
    return std::min(0.1 * g.period, 0.025);
}

bool onGrid(const Grid& g, double t)
{
    return std::abs(beatOffset(g, t)) < tolerance(g);
}

// The weighted resultant of every onset's phase against a period, and its phase as a time.
std::complex<double> resultant(const std::vector<Onset>& onsets, double period)
{
    std::complex<double> sum = 0;
    for (const Onset& o : onsets)
        sum += o.strength * std::polar(1.0, 2 * std::numbers::pi * o.seconds / period);
    return sum;
}

Grid gridFromResultant(const std::vector<Onset>& onsets, double period)
{
    const double angle = std::arg(resultant(onsets, period));
    double phase = angle / (2 * std::numbers::pi) * period;
    if (phase < 0)
        phase += period;
    return {period, phase};
}

// Least squares of onset time against beat number over the onsets on the grid, with the
// tolerance narrowing as the grid settles. False when too few onsets are on it.
bool fitLeastSquares(const std::vector<Onset>& onsets, Grid& g)
{
    const double fractions[] = {0.2, 0.12, 0.1, 0.1};
    for (double fraction : fractions) {
        const double tol = std::min(fraction * g.period, fraction == 0.1 ? 0.025 : 1.0);
        double sw = 0, sn = 0, st = 0, snn = 0, snt = 0;
        double lowest = 1e300, highest = -1e300;
        int used = 0;
        for (const Onset& o : onsets) {
            const double n = std::round((o.seconds - g.phase) / g.period);
            if (std::abs(o.seconds - g.phase - n * g.period) >= tol)
                continue;
            const double w = o.strength;
            sw += w;
            sn += w * n;
            st += w * o.seconds;
            snn += w * n * n;
            snt += w * n * o.seconds;
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            ++used;
        }
        if (used < 3 || highest - lowest < 2 || sw <= 0)
            return false;
        const double det = sw * snn - sn * sn;
        if (det <= 0)
            return false;
        const double period = (sw * snt - sn * st) / det;
        const double phase = (st - period * sn) / sw;
        if (!(period > 0) || !std::isfinite(phase))
            return false;
        g = {period, phase};
    }
    return true;
}

// The strength level a beat must reach to count as sounded: that of the loud onsets.
double loudLevel(const std::vector<Onset>& onsets)
{
    std::vector<double> s;
    for (const Onset& o : onsets)
        s.push_back(o.strength);
    if (s.empty())
        return 0;
    const size_t k = s.size() * 19 / 20;
    std::nth_element(s.begin(), s.begin() + static_cast<long>(k), s.end());
    return s[k];
}

struct Judgement {
    double onBeat = 0;    // the share of the onsets' energy that sits on beats
    double sounded = 0;   // the mean of the beats' loudness against half the loud level, each at most 1
    double firstBeat = 0;
    double score() const { return onBeat * sounded; }
};

Judgement judge(const std::vector<Onset>& onsets, const Grid& g, double loud)
{
    Judgement j;
    if (onsets.empty() || loud <= 0)
        return j;
    double total = 0, on = 0;
    double firstN = 1e300, lastN = -1e300;
    std::vector<std::pair<double, double>> beats;  // beat number, strength
    for (const Onset& o : onsets) {
        // Weighed by energy, so the many faint onsets between beats do not outweigh the hits.
        total += o.strength * o.strength;
        if (!onGrid(g, o.seconds))
            continue;
        on += o.strength * o.strength;
        const double n = std::round((o.seconds - g.phase) / g.period);
        beats.emplace_back(n, o.strength);
        // A faint onset (noise, a reverb tail) does not start the music.
        if (o.strength >= 0.3 * loud)
            firstN = std::min(firstN, n);
    }
    j.onBeat = total > 0 ? on / total : 0;
    for (const Onset& o : onsets)
        if (o.strength >= 0.3 * loud)
            lastN = std::max(lastN, std::round((o.seconds - g.phase) / g.period));
    if (firstN > lastN)
        return j;
    const double count = lastN - firstN + 1;
    std::sort(beats.begin(), beats.end());
    double sounded = 0;
    for (size_t i = 0; i < beats.size();) {
        double strongest = 0;
        const double n = beats[i].first;
        for (; i < beats.size() && beats[i].first == n; ++i)
            strongest = std::max(strongest, beats[i].second);
        // A faint onset on a beat is as likely chance (a chord's shimmer, noise) as a beat.
        if (n >= firstN && n <= lastN && strongest >= 0.3 * loud)
            sounded += std::min(1.0, strongest / (0.5 * loud));
    }
    j.sounded = sounded / count;
    j.firstBeat = g.phase + firstN * g.period;
    return j;
}

struct Fitted {
    Grid grid;
    Judgement judgement;
};

// The best grids through these onsets, best first; empty when there is no beat. Returns false
// when cancelled.
bool fitCandidates(const std::vector<Onset>& onsets, double loud, const DetectionProgress& progress,
                   double progressFrom, double progressTo, std::vector<Fitted>& out)
{
    out.clear();
    if (onsets.size() < 4)
        return true;
    // The search looks at the first stretch of a long recording only (a song is well inside it);
    // the least squares then fit the grid to every onset.
    const double searchEnd = onsets.front().seconds + SearchSeconds;
    const auto searched = std::vector<Onset>(
        onsets.begin(), std::find_if(onsets.begin(), onsets.end(), [&](const Onset& o) { return o.seconds > searchEnd; }));
    const double span = searched.back().seconds - searched.front().seconds;
    if (span <= 0)
        return true;
    // Steps of tempo small enough that the grid slips at most a tenth of a beat over the span.
    const double step = std::min(0.25, 6.0 / span);
    const size_t steps = static_cast<size_t>((FastestBpm - SlowestBpm) / step) + 1;
    std::vector<std::complex<double>> sums(steps, 0.0);
    // Each onset's phasor turns by a fixed angle per step of tempo.
    const size_t reportEvery = std::max<size_t>(1, searched.size() / 20);
    for (size_t i = 0; i < searched.size(); ++i) {
        const double t = searched[i].seconds;
        std::complex<double> phasor = searched[i].strength * std::polar(1.0, 2 * std::numbers::pi * t * SlowestBpm / 60);
        const std::complex<double> turn = std::polar(1.0, 2 * std::numbers::pi * t * step / 60);
        for (size_t k = 0; k < steps; ++k) {
            sums[k] += phasor;
            phasor *= turn;
        }
        if (progress && i % reportEvery == 0
            && !progress(progressFrom + (progressTo - progressFrom) * static_cast<double>(i) / static_cast<double>(searched.size())))
            return false;
    }
    // The peaks of the resultant, strongest first.
    std::vector<std::pair<double, size_t>> peaks;
    for (size_t k = 1; k + 1 < steps; ++k) {
        const double m = std::abs(sums[k]);
        if (m >= std::abs(sums[k - 1]) && m > std::abs(sums[k + 1]))
            peaks.emplace_back(m, k);
    }
    std::sort(peaks.begin(), peaks.end(), std::greater<>());
    if (peaks.size() > 16)
        peaks.resize(16);

    for (const auto& [height, k] : peaks) {
        if (height < 0.2 * peaks.front().first)
            break;
        // A finer look between the neighbouring steps before the least squares.
        double bestBpm = SlowestBpm + static_cast<double>(k) * step, bestHeight = height;
        for (int sub = -10; sub <= 10; ++sub) {
            const double bpm = SlowestBpm + (static_cast<double>(k) + sub / 10.0) * step;
            const double h = std::abs(resultant(searched, 60 / bpm));
            if (h > bestHeight) {
                bestHeight = h;
                bestBpm = bpm;
            }
        }
        Grid g = gridFromResultant(searched, 60 / bestBpm);
        if (!fitLeastSquares(searched, g))
            continue;
        if (!fitLeastSquares(onsets, g))
            continue;
        const double bpm = 60 / g.period;
        if (bpm < SlowestBpm || bpm > FastestBpm)
            continue;
        const bool known = std::any_of(out.begin(), out.end(), [&](const Fitted& f) {
            return std::abs(60 / f.grid.period - bpm) < 0.001 * bpm;
        });
        if (!known)
            out.push_back({g, judge(onsets, g, loud)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Fitted& a, const Fitted& b) {
        return a.judgement.score() > b.judgement.score();
    });
    return true;
}

std::vector<Onset> between(const std::vector<Onset>& onsets, double from, double to)
{
    std::vector<Onset> part;
    for (const Onset& o : onsets)
        if (o.seconds >= from && o.seconds < to)
            part.push_back(o);
    return part;
}

// The stretches of the song the grid does not explain: runs of windows where less than half of
// the onsets' strength sits on its beats.
std::vector<std::pair<double, double>> unexplainedStretches(const std::vector<Onset>& onsets, const Grid& g,
                                                           double duration)
{
    std::vector<std::pair<double, double>> runs;
    double runStart = -1, runEnd = -1;
    size_t firstInWindow = 0;
    for (double from = 0; from < duration; from += WindowHop) {
        const double to = std::min(duration, from + WindowSeconds);
        double total = 0, on = 0;
        int count = 0;
        while (firstInWindow < onsets.size() && onsets[firstInWindow].seconds < from)
            ++firstInWindow;
        for (size_t i = firstInWindow; i < onsets.size() && onsets[i].seconds < to; ++i) {
            total += onsets[i].strength;
            on += onGrid(g, onsets[i].seconds) ? onsets[i].strength : 0;
            ++count;
        }
        const bool bad = count >= 4 && on < 0.5 * total;
        if (bad) {
            if (runStart < 0)
                runStart = from;
            runEnd = to;
        } else if (runStart >= 0) {
            runs.emplace_back(runStart, runEnd);
            runStart = -1;
        }
        if (to >= duration)
            break;
    }
    if (runStart >= 0)
        runs.emplace_back(runStart, runEnd);
    // One window alone is a fill or a break, not a new tempo.
    std::erase_if(runs, [](const auto& r) { return r.second - r.first < WindowSeconds + WindowHop; });
    return runs;
}

// Which grid each onset belongs to: the labelling that puts the most strength on beats, paying a
// loud onset's worth for every change of grid, so one stray onset does not switch.
std::vector<size_t> labelOnsets(const std::vector<Onset>& onsets, const std::vector<Grid>& grids, double loud)
{
    const size_t n = onsets.size(), k = grids.size();
    const double penalty = 4 * loud;
    std::vector<double> score(k, 0.0), next(k);
    std::vector<std::vector<size_t>> from(n, std::vector<size_t>(k, 0));
    for (size_t i = 0; i < n; ++i) {
        for (size_t s = 0; s < k; ++s) {
            size_t best = s;
            for (size_t p = 0; p < k; ++p)
                if (score[p] - (p == s ? 0 : penalty) > score[best] - (best == s ? 0 : penalty))
                    best = p;
            from[i][s] = best;
            next[s] = score[best] - (best == s ? 0 : penalty) + (onGrid(grids[s], onsets[i].seconds) ? onsets[i].strength : 0);
        }
        score = next;
    }
    std::vector<size_t> labels(n);
    size_t s = static_cast<size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    for (size_t i = n; i-- > 0;) {
        labels[i] = s;
        s = from[i][s];
    }
    return labels;
}

TempoCandidate candidateOf(const Fitted& f)
{
    return {60 / f.grid.period, f.judgement.firstBeat, f.judgement.score()};
}

}  // namespace

std::optional<TempoProposal> fitBeatGrid(const std::vector<Onset>& onsets, double durationSeconds,
                                         const DetectionProgress& progress)
{
    const double loud = loudLevel(onsets);
    std::vector<Fitted> whole;
    if (!fitCandidates(onsets, loud, progress, 0, 0.6, whole) || whole.empty())
        return std::nullopt;

    TempoProposal proposal;
    for (const Fitted& f : whole)
        if (proposal.candidates.size() < 6)
            proposal.candidates.push_back(candidateOf(f));

    // Other tempos where the song's grid does not hold.
    std::vector<Grid> grids{whole.front().grid};
    for (const auto& [from, to] : unexplainedStretches(onsets, grids.front(), durationSeconds)) {
        std::vector<Fitted> local;
        if (!fitCandidates(between(onsets, from, to), loud, progress, 0.6, 0.9, local))
            return std::nullopt;
        if (!local.empty())
            grids.push_back(local.front().grid);
    }

    // Runs of onsets on one grid become sections, each fitted again to its own onsets.
    std::vector<std::vector<Onset>> runs;
    std::vector<size_t> runGrid;
    if (grids.size() == 1) {
        runs.push_back(onsets);
        runGrid.push_back(0);
    } else {
        const std::vector<size_t> labels = labelOnsets(onsets, grids, loud);
        for (size_t i = 0; i < onsets.size(); ++i) {
            if (runs.empty() || runGrid.back() != labels[i]) {
                runs.emplace_back();
                runGrid.push_back(labels[i]);
            }
            runs.back().push_back(onsets[i]);
        }
        // Onsets on both grids at a change belong to the new tempo: its first beat is where the
        // old tempo ends.
        for (size_t r = 1; r < runs.size(); ++r) {
            const Grid& g = grids[runGrid[r]];
            while (runs[r - 1].size() > 1 && onGrid(g, runs[r - 1].back().seconds)) {
                runs[r].insert(runs[r].begin(), runs[r - 1].back());
                runs[r - 1].pop_back();
            }
        }
    }

    for (size_t r = 0; r < runs.size(); ++r) {
        Grid g = grids[runGrid[r]];
        if (runs.size() > 1 && !fitLeastSquares(runs[r], g))
            g = grids[runGrid[r]];
        const Judgement j = judge(runs[r], g, loud);
        if (j.score() <= 0)
            continue;
        const double start = proposal.sections.empty() ? 0.0 : j.firstBeat;
        const double bpm = 60 / g.period;
        if (!proposal.sections.empty() && std::abs(proposal.sections.back().bpm - bpm) < 1e-6 * bpm)
            continue;
        proposal.sections.push_back({start, bpm, j.firstBeat, j.score()});
    }
    if (proposal.sections.empty())
        return std::nullopt;
    proposal.bpm = proposal.sections.front().bpm;
    proposal.firstBeat = proposal.sections.front().firstBeat;
    proposal.confidence = proposal.sections.size() == 1 ? whole.front().judgement.score() : proposal.sections.front().confidence;
    if (progress && !progress(1.0))
        return std::nullopt;
    return proposal;
}
