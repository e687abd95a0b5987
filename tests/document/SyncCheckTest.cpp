// SPDX-License-Identifier: GPL-3.0-or-later
// The sync check on a generated song whose markers were moved by known amounts.
#include <gtest/gtest.h>

#include <cmath>

#include "document/SyncCheck.h"
#include "support/SyntheticBeats.h"
#include "timeline/OnsetDetection.h"

namespace {

SamplePos sampleOf(double seconds) { return static_cast<SamplePos>(std::lround(seconds * SampleRate)); }

}  // namespace

TEST(SyncCheck, MeasuresHowFarEachMarkerSitsFromTheMusic)
{
    synthbeats::Spec spec;
    spec.material = synthbeats::Material::Drums;
    spec.bpm = 120;
    spec.firstBeat = 0.5;
    spec.seconds = 16;
    spec.changeAtBeat = 16;  // 150 BPM from 8.5 s
    spec.bpmAfter = 150;
    const std::vector<double> beats = synthbeats::beatTimes(spec);
    const std::optional<std::vector<Onset>> onsets = detectOnsets(synthbeats::render(spec), SampleRate);
    ASSERT_TRUE(onsets);

    // The 120 BPM markers 4 ms late, the 150 BPM ones 7 ms early.
    std::vector<SamplePos> markers;
    std::vector<double> moved;
    for (size_t i = 0; i < beats.size(); ++i) {
        const double shift = i < 16 ? 0.004 : -0.007;
        markers.push_back(sampleOf(beats[i] + shift));
        moved.push_back(shift * 1000);
    }
    const SyncReport report = checkSync(markers, *onsets);
    ASSERT_EQ(report.points.size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        ASSERT_TRUE(report.points[i].matched) << i;
        EXPECT_NEAR(report.points[i].offsetMs, moved[i], 0.5) << i;
    }
    EXPECT_EQ(report.song.markers, static_cast<int>(markers.size()));
    EXPECT_EQ(report.song.matched, static_cast<int>(markers.size()));

    EXPECT_NEAR(report.song.medianMs, -7, 0.5);  // more markers at 150 BPM
    // Two tempos, and between them the one interval the moves shortened by 11 ms.
    ASSERT_EQ(report.intervals.size(), 3u);
    const SyncInterval& first = report.intervals.front();
    EXPECT_NEAR(first.bpm, 120, 0.01);
    EXPECT_EQ(first.firstPoint, 0u);
    EXPECT_EQ(first.lastPoint, 15u);
    EXPECT_EQ(first.summary.markers, 15);  // the marker ending it counts with the next
    EXPECT_NEAR(first.summary.medianMs, 4, 0.5);
    EXPECT_LT(first.summary.spreadMs, 0.5);
    const SyncInterval& last = report.intervals.back();
    EXPECT_NEAR(last.bpm, 150, 0.01);
    EXPECT_NEAR(last.summary.medianMs, -7, 0.5);
    EXPECT_LT(last.summary.spreadMs, 0.5);
    EXPECT_EQ(last.lastPoint, markers.size() - 1);
}

TEST(SyncCheck, SummariesOfASteadyGridAndMarkersAwayFromTheMusic)
{
    // Onsets every half second; markers on them shifted by +2, +2, +2, +6 ms, then one with no
    // onset near: it counts as a marker but not in the median.
    std::vector<Onset> onsets;
    for (int i = 0; i < 5; ++i)
        onsets.push_back({0.5 * i + 0.1, 1.0});
    const std::vector<SamplePos> markers{sampleOf(0.102), sampleOf(0.602), sampleOf(1.102), sampleOf(1.606),
                                         sampleOf(2.35)};
    const SyncReport report = checkSync(markers, onsets);
    EXPECT_EQ(report.song.markers, 5);
    EXPECT_EQ(report.song.matched, 4);
    EXPECT_NEAR(report.song.medianMs, 2, 0.05);
    EXPECT_NEAR(report.song.spreadMs, 0, 0.05);
    EXPECT_FALSE(report.points[4].matched);

    EXPECT_TRUE(checkSync({}, onsets).points.empty());
    const SyncReport noMusic = checkSync(markers, {});
    EXPECT_EQ(noMusic.song.matched, 0);
    EXPECT_EQ(noMusic.song.medianMs, 0);
}
