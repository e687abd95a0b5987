// SPDX-License-Identifier: GPL-3.0-or-later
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

// The stretches of these onsets the grid does not explain: runs of windows that score well
// below the best windows on the grid (few of their onsets on its beats, or few of its beats
// sounded).
std::vector<std::pair<double, double>> unexplainedStretches(const std::vector<Onset>& onsets, const Grid& g,
                                                           double loud)
{
    std::vector<std::pair<double, double>> runs;
    if (onsets.empty())
        return runs;
    const double start = onsets.front().seconds, end = onsets.back().seconds;
    struct Window {
        double from, to, score;
    };
    std::vector<Window> windows;
    size_t firstInWindow = 0;
    for (double from = start; from < end; from += WindowHop) {
        const double to = std::min(end + 1e-9, from + WindowSeconds);
        while (firstInWindow < onsets.size() && onsets[firstInWindow].seconds < from)
            ++firstInWindow;
        size_t last = firstInWindow;
        while (last < onsets.size() && onsets[last].seconds < to)
            ++last;
        if (last - firstInWindow >= 4) {
            const std::vector<Onset> inside(onsets.begin() + static_cast<long>(firstInWindow), onsets.begin() + static_cast<long>(last));
            windows.push_back({from, to, judge(inside, g, loud).score()});
        }
        if (to >= end)
            break;
    }
    if (windows.empty())
        return runs;
    std::vector<double> scores;
    for (const Window& w : windows)
        scores.push_back(w.score);
    std::sort(scores.begin(), scores.end());
    const double good = scores[scores.size() * 4 / 5];
    double runStart = -1, runEnd = -1;
    for (const Window& w : windows) {
        if (w.score < 0.6 * good) {
            if (runStart < 0)
                runStart = w.from;
            runEnd = w.to;
        } else if (runStart >= 0) {
            runs.emplace_back(runStart, runEnd);
            runStart = -1;
        }
    }
    if (runStart >= 0)
        runs.emplace_back(runStart, runEnd);
    // One window alone is a fill or a break, not a new tempo.
    std::erase_if(runs, [](const auto& r) { return r.second - r.first < WindowSeconds + WindowHop; });
    return runs;
}

// Two grids are one when their tempos agree to a twentieth of a percent and their beats meet
// near a time.
bool sameGrid(const Grid& a, const Grid& b, double at)
{
    if (std::abs(a.period - b.period) > 5e-4 * a.period)
        return false;
    const double beatOfB = b.phase + std::round((at - b.phase) / b.period) * b.period;
    return onGrid(a, beatOfB);
}

// Which grid each onset belongs to: the labelling that puts the most strength on beats, paying
// four loud onsets' worth for every change of grid, so a few stray onsets do not switch.
std::vector<size_t> labelOnsets(const std::vector<Onset>& onsets, const std::vector<Grid>& grids, double loud,
                                double* total = nullptr)
{
    const size_t n = onsets.size(), k = grids.size();
    const double penalty = 4 * loud;
    // An onset counts the more the closer it sits to a beat, so where two grids both hold near
    // a small change of tempo, each onset goes to the one it follows.
    auto fit = [](const Grid& g, const Onset& o) {
        const double off = std::abs(beatOffset(g, o.seconds)) / tolerance(g);
        return off < 1 ? o.strength * (1 - 0.5 * off) : 0.0;
    };
    std::vector<double> score(k, 0.0), next(k);
    std::vector<std::vector<size_t>> from(n, std::vector<size_t>(k, 0));
    for (size_t i = 0; i < n; ++i) {
        for (size_t s = 0; s < k; ++s) {
            size_t best = s;
            for (size_t p = 0; p < k; ++p)
                if (score[p] - (p == s ? 0 : penalty) > score[best] - (best == s ? 0 : penalty))
                    best = p;
            from[i][s] = best;
            next[s] = score[best] - (best == s ? 0 : penalty) + fit(grids[s], onsets[i]);
        }
        score = next;
    }
    std::vector<size_t> labels(n);
    size_t s = static_cast<size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    if (total)
        *total = n ? score[s] : 0;
    for (size_t i = n; i-- > 0;) {
        labels[i] = s;
        s = from[i][s];
    }
    return labels;
}

// Drops the grids the song does as well without: a grid fitted across a small change of tempo
// explains the onsets around it, but so do the grids on either side.
std::vector<Grid> pruned(const std::vector<Onset>& onsets, std::vector<Grid> grids, double loud)
{
    while (grids.size() > 1) {
        double with = 0;
        labelOnsets(onsets, grids, loud, &with);
        double bestWithout = -1e300;
        size_t drop = 0;
        for (size_t k = 0; k < grids.size(); ++k) {
            std::vector<Grid> others = grids;
            others.erase(others.begin() + static_cast<long>(k));
            double without = 0;
            labelOnsets(onsets, others, loud, &without);
            if (without > bestWithout) {
                bestWithout = without;
                drop = k;
            }
        }
        if (bestWithout < with - 2 * loud)
            break;
        grids.erase(grids.begin() + static_cast<long>(drop));
    }
    return grids;
}

struct Run {
    Grid grid;  // fitted to the run's own onsets
    std::vector<Onset> onsets;
};

// The onsets in runs on one grid each, every run fitted again to its own onsets, and neighbours
// that come out on one grid joined.
std::vector<Run> splitIntoRuns(const std::vector<Onset>& onsets, const std::vector<Grid>& grids, double loud)
{
    std::vector<Run> runs;
    if (grids.size() == 1) {
        runs.push_back({grids.front(), onsets});
        return runs;
    }
    const std::vector<size_t> labels = labelOnsets(onsets, grids, loud);
    std::vector<size_t> runGrid;
    for (size_t i = 0; i < onsets.size(); ++i) {
        if (runs.empty() || runGrid.back() != labels[i]) {
            runs.push_back({grids[labels[i]], {}});
            runGrid.push_back(labels[i]);
        }
        runs.back().onsets.push_back(onsets[i]);
    }
    // An onset on both grids at a change belongs to the one it sits closer to, and to the new
    // tempo when as close to both: its first beat is where the old tempo ends. Those between
    // that are faint or on neither grid go with the new tempo too: the old one ends at its last
    // loud beat.
    for (size_t r = 1; r < runs.size(); ++r) {
        const Grid& g = runs[r].grid;
        const Grid& old = runs[r - 1].grid;
        auto belongsToNew = [&](const Onset& o) {
            const double toNew = std::abs(beatOffset(g, o.seconds)), toOld = std::abs(beatOffset(old, o.seconds));
            return (onGrid(g, o.seconds) && toNew <= toOld + 0.0005) || !onGrid(old, o.seconds) || o.strength < 0.3 * loud;
        };
        while (runs[r - 1].onsets.size() > 1 && belongsToNew(runs[r - 1].onsets.back())) {
            runs[r].onsets.insert(runs[r].onsets.begin(), runs[r - 1].onsets.back());
            runs[r - 1].onsets.pop_back();
        }
    }
    std::vector<Run> joined;
    for (Run& run : runs) {
        Grid g = run.grid;
        if (fitLeastSquares(run.onsets, g))
            run.grid = g;
        if (!joined.empty() && sameGrid(joined.back().grid, run.grid, run.onsets.front().seconds)) {
            joined.back().onsets.insert(joined.back().onsets.end(), run.onsets.begin(), run.onsets.end());
            Grid both = joined.back().grid;
            if (fitLeastSquares(joined.back().onsets, both))
                joined.back().grid = both;
            continue;
        }
        joined.push_back(std::move(run));
    }
    return joined;
}

TempoCandidate candidateOf(const Fitted& f)
{
    return {60 / f.grid.period, f.judgement.firstBeat, f.judgement.score()};
}

}  // namespace

std::optional<TempoProposal> fitBeatGrid(const std::vector<Onset>& onsets, const DetectionProgress& report)
{
    // Each section's search reports over the same share; the caller sees the furthest so far.
    double furthest = 0;
    const DetectionProgress progress = [&](double f) {
        furthest = std::max(furthest, f);
        return !report || report(furthest);
    };
    const double loud = loudLevel(onsets);
    std::vector<Fitted> whole;
    if (!fitCandidates(onsets, loud, progress, 0, 0.6, whole) || whole.empty())
        return std::nullopt;

    TempoProposal proposal;
    for (const Fitted& f : whole)
        if (proposal.candidates.size() < 6)
            proposal.candidates.push_back(candidateOf(f));

    // Other tempos where a grid does not hold, looked for again in each section found, until
    // every stretch is explained.
    std::vector<Grid> grids{whole.front().grid};
    std::vector<Run> runs = splitIntoRuns(onsets, grids, loud);
    // Each pass starts from the grids refitted to their runs, adds those of the stretches still
    // unexplained, and drops those the song does as well without.
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<Grid> next;
        for (const Run& run : runs)
            if (std::none_of(next.begin(), next.end(), [&](const Grid& g) { return sameGrid(g, run.grid, run.onsets.front().seconds); }))
                next.push_back(run.grid);
        bool added = false;
        for (const Run& run : runs) {
            for (const auto& [from, to] : unexplainedStretches(run.onsets, run.grid, loud)) {
                // The stretch's first window reaches back over the change; its second half does not.
                std::vector<Fitted> local;
                if (!fitCandidates(between(run.onsets, from + WindowSeconds / 2, to), loud, progress, 0.6, 0.9, local))
                    return std::nullopt;
                if (local.empty())
                    continue;
                const Grid& g = local.front().grid;
                // A named copy: a structured binding cannot be captured by Clang 14.
                const double start = from;
                if (std::any_of(next.begin(), next.end(), [&](const Grid& n) { return sameGrid(n, g, start); }))
                    continue;
                next.push_back(g);
                added = true;
            }
        }
        const size_t before = grids.size();
        grids = pruned(onsets, next, loud);
        runs = splitIntoRuns(onsets, grids, loud);
        if (!added && grids.size() == before)
            break;
    }

    // The song's confidence: its sections', weighed by their onsets.
    double weighed = 0, counted = 0;
    for (const Run& run : runs) {
        const Judgement j = judge(run.onsets, run.grid, loud);
        if (j.score() <= 0)
            continue;
        const double start = proposal.sections.empty() ? 0.0 : j.firstBeat;
        proposal.sections.push_back({start, 60 / run.grid.period, j.firstBeat, j.score()});
        weighed += j.score() * static_cast<double>(run.onsets.size());
        counted += static_cast<double>(run.onsets.size());
    }
    if (proposal.sections.empty())
        return std::nullopt;
    proposal.bpm = proposal.sections.front().bpm;
    proposal.firstBeat = proposal.sections.front().firstBeat;
    proposal.confidence = weighed / counted;
    if (progress && !progress(1.0))
        return std::nullopt;
    return proposal;
}
