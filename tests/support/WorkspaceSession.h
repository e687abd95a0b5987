// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One test's workspace, started up headless as the shell starts it (status bar, position bar
// height, the screen elements and the start values), with a script that answers every question,
// a temporary folder, and helpers to lay out a song and read back what the user would see.
//
//     WorkspaceSession s(44100 * 10);        // ten seconds of silent music, loaded
//     s.song(8, 120.0);                      // eight beat markers at 120 BPM from sample 0
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/Workspace.h"
#include "support/AudioFixtures.h"

struct WorkspaceSession {
    // With `musicFrames` >= 0, stereo music of that many frames (silence, or the given interleaved
    // samples) is written as song.wav and loaded.
    explicit WorkspaceSession(int64_t musicFrames = -1, std::vector<int16_t> samples = {});
    virtual ~WorkspaceSession();

    WindowServices& window() { return workspace->windowServices; }
    MusicPlayer& music() { return workspace->musicPlayer; }
    BeatChart& chart() { return workspace->beatChart; }
    ZoomView& zoom() { return workspace->zoomView; }
    PositionBar& bar() { return workspace->positionBar; }
    SongInfo& info() { return workspace->songInfo; }
    SmFile& sm() { return workspace->smFile; }

    // Writes silent (or the given) stereo music of `frames` frames into the folder; its path.
    std::string writeMusic(int64_t frames, const std::string& name = "song.wav", std::vector<int16_t> samples = {});
    // Writes the text as a song file in the folder and reads it as Open would.
    bool read(const std::string& text, const std::string& name = "song.sm");

    // Markers, stops and arrows as the song reader adds them: no edits counted, one normalize.
    void beatsAt(const std::vector<SamplePos>& positions);
    void stopAt(SamplePos start, SamplePos end);
    void arrowAt(int column, double beat, int slot = 0);
    // `beats` markers at `bpm` from `first` on.
    void song(int beats, double bpm, SamplePos first = 0);
    void moveTo(SamplePos position);

    // What the user would see and the chart holds.
    std::vector<std::string> messageTexts() const;
    std::vector<SamplePos> markers() const;
    std::vector<std::pair<SamplePos, SamplePos>> stops() const;
    // "column@beat" of a slot's arrows, in chart order.
    std::vector<std::string> arrows(int slot = 0) const;
    // The same with each note's file character first and a hold's or roll's end after a "-":
    // "20@1-3", "M1@2".
    std::vector<std::string> notes(int slot = 0) const;
    static std::vector<SamplePos> positions(const std::vector<ChartObject>& list);
    static std::vector<bool> selection(const std::vector<ChartObject>& list);

    audiofixtures::TempDir dir;
    ScriptedAnswers script;
    std::unique_ptr<Workspace> workspace;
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
