// SPDX-License-Identifier: GPL-3.0-or-later
// Frames drawn one after another: the renderer puts back only the parts of the background the
// last frame drew over, so each frame must still be the one a fresh view draws in the same state,
// whatever was drawn before it (arrows that scrolled away, a waveform hidden, a zoom, a resize).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "chart/BeatChart.h"
#include "render/PaintedSession.h"

namespace {

constexpr int64_t Frames = 44100 * 20;

// Loud stereo music with a swell, so the waveform covers much of its panel.
std::vector<int16_t> swellingMusic()
{
    std::vector<int16_t> samples(static_cast<size_t>(Frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i / 2) / 44100.0;
        samples[i] = static_cast<int16_t>(20000.0 * std::sin(t * 2 * M_PI * 55.0) * (0.2 + 0.8 * std::fmod(t, 1.0)));
    }
    return samples;
}

void busySong(PaintedSession& s, double ratio)
{
    s.workspace->resizeView(1000, 700, ratio);
    s.song(40, 120.0);
    s.stopAt(44100 * 3, 44100 * 3 + 8000);
    for (int k = 0; k < 60; ++k)
        s.arrowAt(k % 4, 1.0 + k * 0.5);
    s.chart().setLayerShown(ObjectKind::ArrowStop, true);
    s.zoom().setShowWaveform(true);
    s.bar().setShown(true);
    s.music().setSnap(4, true);
    s.moveTo(44100);
}

}  // namespace

TEST(RedrawnFrame, EachFrameEqualsTheFrameAFreshViewDrawsInItsState)
{
    const std::vector<std::pair<const char*, std::function<void(PaintedSession&)>>> steps = {
        {"the song as opened", [](PaintedSession&) {}},
        {"scrolled on", [](PaintedSession& s) { s.moveTo(44100 * 4); }},
        {"zoomed out", [](PaintedSession& s) { s.zoom().zoom(ZoomStep::Out); }},
        // Far out the arrows are compact bars, only their rows no later bar hides drawn, and each
        // measure line has its band: scrolled there, the rows the last frame's bars held come back.
        {"zoomed out fully", [](PaintedSession& s) { s.zoom().zoom(ZoomStep::OutFull); }},
        {"scrolled on, zoomed out fully", [](PaintedSession& s) { s.moveTo(44100 * 9); }},
        {"zoomed back", [](PaintedSession& s) { s.zoom().zoom(ZoomStep::In); }},
        {"waveform hidden", [](PaintedSession& s) { s.zoom().setShowWaveform(false); }},
        {"arrows hidden", [](PaintedSession& s) { s.chart().setLayerShown(ObjectKind::Arrow, false); }},
        {"waveform shown again, scrolled back",
         [](PaintedSession& s) {
             s.zoom().setShowWaveform(true);
             s.moveTo(44100);
         }},
        // Other music of the same length and loudness, read into the same tables, shown where
        // the view stood.
        {"other music",
         [](PaintedSession& s) {
             std::vector<int16_t> later = swellingMusic();
             std::rotate(later.begin(), later.begin() + 2 * 11025, later.end());
             s.music().loadMusic(s.writeMusic(Frames, "later.wav", later), "later");
             s.moveTo(44100);
         }},
        {"resized", [](PaintedSession& s) { s.workspace->resizeView(900, 600, s.workspace->viewLayout.pixelRatio()); }},
        {"zoomed in fully", [](PaintedSession& s) { s.zoom().zoom(ZoomStep::InFull); }},
    };
    for (const double ratio : {1.0, 2.0}) {
        PaintedSession drawnOnward(Frames, swellingMusic());
        busySong(drawnOnward, ratio);
        for (size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE(std::string(steps[step].first) + " at ratio " + std::to_string(ratio));
            steps[step].second(drawnOnward);
            // Two frames in the same state: the second puts back what the first drew over.
            const QImage first = drawnOnward.frame();
            const QImage second = drawnOnward.frame();

            PaintedSession fresh(Frames, swellingMusic());
            busySong(fresh, ratio);
            for (size_t k = 0; k <= step; ++k)
                steps[k].second(fresh);
            const QImage expected = fresh.frame();
            EXPECT_TRUE(first == expected);
            EXPECT_TRUE(second == expected);
        }
    }
}
