#pragma once
// A headless session with a folder for song files and generated silent music, and helpers to
// read a song text and look at what the user would see.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "support/AudioFixtures.h"
#include "support/CoreFixture.h"

struct SongFileSession : CoreSession {
    // Silent stereo music of `frames` frames named `name` in the song folder.
    void music(int64_t frames, const std::string& name = "song.wav")
    {
        ASSERT_TRUE(audiofixtures::writeSound(dir.file(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                              std::vector<int16_t>(static_cast<size_t>(frames) * 2, 0)));
    }
    // Writes the text as song.sm and reads it.
    bool read(const std::string& text, const std::string& name = "song.sm")
    {
        audiofixtures::writeBytes(dir.file(name), text);
        objects->windowServices.clearMessages();
        return objects->smFile.read(dir.file(name));
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const MessageRecord& m : objects->windowServices.messages())
            texts.push_back(m.text);
        return texts;
    }
    std::vector<SamplePos> markers() const
    {
        std::vector<SamplePos> positions;
        for (const ChartObject& b : objects->beatChart.beats)
            positions.push_back(b.samplePos);
        return positions;
    }
    std::vector<std::pair<SamplePos, SamplePos>> stops() const
    {
        std::vector<std::pair<SamplePos, SamplePos>> spans;
        const auto& ends = objects->beatChart.stops;
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
            spans.push_back({ends[i].samplePos, ends[i + 1].samplePos});
        return spans;
    }
    // "column@beat" of a slot's arrows, in chart order.
    std::vector<std::string> arrows(int slot = 0) const
    {
        std::vector<std::string> list;
        for (const ChartObject& a : objects->beatChart.arrows[static_cast<size_t>(slot)]) {
            char text[48];
            std::snprintf(text, sizeof text, "%d@%g", a.column, a.beat);
            list.push_back(text);
        }
        return list;
    }
    SongInfo& info() { return objects->songInfo; }
    SmFile& sm() { return objects->smFile; }
    BeatChart& chart() { return objects->beatChart; }

    audiofixtures::TempDir dir;
};

// A song text with the header, tempo and one dance-single chart of the given difficulty.
inline std::string songText(const std::string& tempo, const std::string& notes = "",
                            const std::string& difficulty = "Easy")
{
    std::string text = "#TITLE:T;\r\n#MUSIC:song.wav;\r\n" + tempo + "\r\n";
    if (!notes.empty())
        text += "#NOTES:\r\n     dance-single:\r\n     :\r\n     " + difficulty + ":\r\n     3:\r\n     0,0,0,0,0:\r\n" +
                notes + ";\r\n";
    return text;
}
