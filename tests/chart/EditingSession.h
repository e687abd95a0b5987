#pragma once
// A headless session with silent music of a known length, and small helpers to lay out beat
// markers, stops and arrows and to read back what the user would see.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "support/AudioFixtures.h"
#include "support/CoreFixture.h"

struct EditingSession : CoreSession {
    explicit EditingSession(int64_t frames)
    {
        const std::string path = dir.file("song.wav");
        EXPECT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                              std::vector<int16_t>(static_cast<size_t>(frames) * 2, 0)));
        music->loadMusic(path, path, true);
        EXPECT_EQ(music->length(), frames);
    }

    // Markers as the song reader adds them: no edits counted, one normalize at the end.
    void beatsAt(const std::vector<SamplePos>& positions)
    {
        for (SamplePos p : positions)
            chart->insert(AddBeatAt, p);
        chart->normalize();
    }
    void stopAt(SamplePos start, SamplePos end)
    {
        chart->insert(AddStopAt, start, end);
        chart->normalize();
    }
    void arrowAt(int column, double beat, int slot = 0)
    {
        chart->insert(AddArrowAt, column, 16, slot, 0, beat);
        chart->normalize();
    }
    void moveTo(SamplePos position)
    {
        music->seek(static_cast<uint32_t>(position));
        ASSERT_EQ(music->position(), position);
    }

    static std::vector<SamplePos> positions(const std::vector<ChartObject>& list)
    {
        std::vector<SamplePos> out;
        for (const ChartObject& object : list)
            out.push_back(object.samplePos);
        return out;
    }
    static std::vector<bool> selection(const std::vector<ChartObject>& list)
    {
        std::vector<bool> out;
        for (const ChartObject& object : list)
            out.push_back(object.selected);
        return out;
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> out;
        for (const MessageRecord& m : WindowServices::instance()->messages())
            out.push_back(m.text);
        return out;
    }

    audiofixtures::TempDir dir;
    BeatChart* chart = BeatChart::instance();
    MusicPlayer* music = MusicPlayer::instance();
    ZoomView* zoom = ZoomView::instance();
};
