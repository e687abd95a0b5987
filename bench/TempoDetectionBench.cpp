// SPDX-License-Identifier: GPL-3.0-or-later
// Tempo and first-beat detection over whole generated songs (two and a half minutes, a wider
// spread of tempos than the tests): the time it takes, and as counters the worst tempo error
// (BPM) and first-beat error (milliseconds) over the songs of each kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/SyntheticBeats.h"
#include "timeline/TempoDetection.h"

namespace {

using synthbeats::Material;
using synthbeats::Spec;

// Measures how long detectTempo takes and how far its answers lie from the tempos and beats the
// songs were generated with. Specs are built and rendered to samples before the timed loop, which
// then runs detection over the whole set and compares each result with the spec at the same index.
// Songs with a plainly wrong answer are counted apart and left out of the worst errors, so the
// counters have to be read together.
std::vector<Spec> songs(Material material)
{
    std::vector<Spec> out;
    const double tempos[] = {80, 95.25, 111.11, 128, 140.6, 160, 175.5, 192, 210, 225.75, 240};
    uint32_t seed = 7;
    for (double bpm : tempos) {
        Spec s;
        s.material = material;
        s.bpm = bpm;
        s.seconds = 150;
        // Spreads the first beats over 0 to 2 seconds: 80 BPM gives 1.096, while 160 BPM gives
        // 2.192 and wraps to 0.192.
        s.firstBeat = std::fmod(bpm * 0.0137, 2.0);
        s.noise = seed % 3 == 0 ? 0.02 : 0.0;
        // Seeds run from 7 up with the tempos, so swing falls on every second one from 95.25 and
        // noise on every third from 111.11; 160 BPM, seed 12, can get both.
        s.swing = material != Material::ChordsAndKick && seed % 2 == 0 ? 0.667 : 0.0;
        s.seed = seed++;
        out.push_back(s);
    }
    return out;
}

void runAccuracy(benchmark::State& state, Material material)
{
    const std::vector<Spec> specs = songs(material);
    std::vector<std::vector<float>> musics;
    for (const Spec& s : specs)
        musics.push_back(synthbeats::render(s));
    double worstBpm = 0, worstFirstBeatMs = 0;
    int wrong = 0, split = 0;
    for (auto _ : state) {
        // Reset on each pass so that the counters describe one run over the songs, however many
        // iterations there are.
        worstBpm = worstFirstBeatMs = 0;
        wrong = split = 0;
        for (size_t i = 0; i < specs.size(); ++i) {
            const TempoDetection found = detectTempo(musics[i], 44100);
            // A tempo more than 1 BPM off counts as wrong, double or half tempo included, and
            // skips the error figures; worst_bpm_error can thus never exceed 1, and is 0 if every
            // song failed.
            if (found.outcome != TempoDetection::Outcome::Found || std::abs(found.proposal.bpm - specs[i].bpm) > 1) {
                ++wrong;
                continue;
            }
            split += found.proposal.sections.size() != 1 ? 1 : 0;
            worstBpm = std::max(worstBpm, std::abs(found.proposal.bpm - specs[i].bpm));
            worstFirstBeatMs = std::max(worstFirstBeatMs, std::abs(found.proposal.firstBeat - specs[i].firstBeat) * 1000);
        }
    }
    state.counters["songs"] = static_cast<double>(specs.size());
    state.counters["wrong_tempo"] = wrong;
    state.counters["split_songs"] = split;  // steady songs given more than one section
    state.counters["worst_bpm_error"] = worstBpm;
    state.counters["worst_first_beat_ms"] = worstFirstBeatMs;
}

void BM_DetectTempoClickSongs(benchmark::State& state) { runAccuracy(state, Material::Clicks); }
void BM_DetectTempoDrumSongs(benchmark::State& state) { runAccuracy(state, Material::Drums); }
void BM_DetectTempoChordAndKickSongs(benchmark::State& state) { runAccuracy(state, Material::ChordsAndKick); }
// One iteration already covers all eleven songs, so the reported time is for the set, not for a
// song.
BENCHMARK(BM_DetectTempoClickSongs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DetectTempoDrumSongs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DetectTempoChordAndKickSongs)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two-minute drum songs whose tempo changes a minute in: by a third, by half, by 3:2, by 1%.
void BM_DetectTempoChangingSongs(benchmark::State& state)
{
    const std::pair<double, double> changes[] = {{150, 180}, {120, 180}, {180, 120}, {132, 133.5}, {175, 140.25}};
    std::vector<Spec> specs;
    for (const auto& [before, after] : changes) {
        Spec s;
        s.material = Material::Drums;
        s.bpm = before;
        s.bpmAfter = after;
        s.firstBeat = 0.4;
        s.seconds = 120;
        // As many beats as the BPM last 60 seconds, so at 150 BPM beat 150 falls at 60.4 seconds,
        // after the 0.4 second lead-in.
        s.changeAtBeat = static_cast<int>(before);  // a minute in
        specs.push_back(s);
    }
    std::vector<std::vector<float>> musics;
    for (const Spec& s : specs)
        musics.push_back(synthbeats::render(s));
    int wrongSections = 0;
    double bpmError = 0, changeErrorMs = 0;
    for (auto _ : state) {
        wrongSections = 0;
        bpmError = changeErrorMs = 0;
        for (size_t i = 0; i < specs.size(); ++i) {
            const TempoDetection found = detectTempo(musics[i], 44100);
            const std::vector<TempoSection>& sections = found.proposal.sections;
            // Both sections are read below, so any other count is tallied and skipped.
            if (sections.size() != 2) {
                ++wrongSections;
                continue;
            }
            const double change = synthbeats::beatTimes(specs[i])[static_cast<size_t>(specs[i].changeAtBeat)];
            // No 1 BPM limit applies here: a badly wrong tempo in either section shows up in
            // worst_bpm_error.
            bpmError = std::max({bpmError, std::abs(sections[0].bpm - specs[i].bpm), std::abs(sections[1].bpm - specs[i].bpmAfter)});
            changeErrorMs = std::max(changeErrorMs, std::abs(sections[1].firstBeat - change) * 1000);
        }
    }
    state.counters["songs"] = static_cast<double>(specs.size());
    state.counters["wrong_sections"] = wrongSections;
    state.counters["worst_bpm_error"] = bpmError;
    state.counters["worst_change_beat_ms"] = changeErrorMs;
}
BENCHMARK(BM_DetectTempoChangingSongs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
