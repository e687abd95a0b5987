#pragma once
// A headless session with generated music loaded, and helpers to lay out beat markers and stops
// through the chart as the song reader does.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "support/AudioFixtures.h"
#include "support/CoreFixture.h"

struct SongSession : CoreSession {
    // Stereo music of `frames` frames: silence, or the given interleaved samples.
    explicit SongSession(int64_t frames, std::vector<int16_t> samples = {})
    {
        if (samples.empty())
            samples.assign(static_cast<size_t>(frames) * 2, 0);
        path = dir.file("song.wav");
        EXPECT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, samples));
        music().loadMusic(path, path, true);
        EXPECT_EQ(music().length(), frames);
    }

    MusicPlayer& music() { return objects->musicPlayer; }
    BeatChart& chart() { return objects->beatChart; }
    ZoomView& zoom() { return objects->zoomView; }
    PositionBar& bar() { return objects->positionBar; }
    WindowServices& window() { return objects->windowServices; }

    void beatsAt(const std::vector<SamplePos>& positions)
    {
        for (SamplePos p : positions)
            chart().insert(AddBeatAt, p);
        chart().normalize();
    }
    void stopAt(SamplePos start, SamplePos end)
    {
        chart().insert(AddStopAt, start, end);
        chart().normalize();
    }
    void moveTo(SamplePos position)
    {
        music().seek(static_cast<uint32_t>(position));
        ASSERT_EQ(music().position(), position);
    }

    audiofixtures::TempDir dir;
    std::string path;
};
