// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WorkspaceSession.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>

// Gives a test a running workspace, lays out its song and turns the resulting state into plain
// values to compare. Input arrives either as files written to the temporary folder and loaded from
// there, or as direct chart inserts followed by a normalize. The reading helpers copy positions,
// spans, flags or short texts out of the chart and the message list, so their results stay as they
// were when the workspace changes later.
WorkspaceSession::WorkspaceSession(int64_t musicFrames, std::vector<int16_t> samples)
    : workspace(std::make_unique<Workspace>())
{
    workspace->windowServices.setScript(&script);
    workspace->startUpView(522);
    workspace->startUpChart();
    // Zero frames still writes and loads a file; only a negative count starts without music.
    if (musicFrames >= 0) {
        const std::string path = writeMusic(musicFrames, "song.wav", std::move(samples));
        music().loadMusic(path, path);
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_EQ(music().length(), musicFrames);
    }
}

WorkspaceSession::~WorkspaceSession() = default;

std::string WorkspaceSession::writeMusic(int64_t frames, const std::string& name, std::vector<int16_t> samples)
{
    // Two interleaved channels need two values per frame, so 10 frames become 20 zeros. When
    // samples are given, they alone set the length and `frames` is not used.
    if (samples.empty())
        samples.assign(static_cast<size_t>(frames) * 2, 0);
    const std::string path = dir.file(name);
    EXPECT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, samples));
    return path;
}

bool WorkspaceSession::read(const std::string& text, const std::string& name)
{
    audiofixtures::writeBytes(dir.file(name), text);
    // Messages from earlier steps are dropped before the read, so that they do not mix with the
    // ones it raises.
    workspace->windowServices.clearMessages();
    return workspace->readSong(dir.file(name));
}

void WorkspaceSession::beatsAt(const std::vector<SamplePos>& positions)
{
    for (SamplePos p : positions)
        chart().insert(AddBeatAt, p);
    chart().normalize();
}

void WorkspaceSession::stopAt(SamplePos start, SamplePos end)
{
    chart().insert(AddStopAt, start, end);
    chart().normalize();
}

void WorkspaceSession::arrowAt(int column, double beat, int slot)
{
    chart().insert(AddArrowAt, column, 16, slot, 0, beat);
    chart().normalize();
}

void WorkspaceSession::song(int beats, double bpm, SamplePos first)
{
    // Marker k sits k beats of 60 / bpm seconds after the first.
    std::vector<SamplePos> positions;
    // Each offset is worked out from k and not from the previous marker, so truncation does not
    // add up: at 120 BPM marker 3 is 1.5 seconds after the first. The fraction of a sample is
    // dropped before `first` is added.
    for (int k = 0; k < beats; ++k)
        positions.push_back(first + static_cast<SamplePos>(std::trunc(k * 60.0 / bpm * SampleRate)));
    beatsAt(positions);
}

void WorkspaceSession::moveTo(SamplePos position)
{
    // The seek takes an unsigned 32-bit value, so the position must not be negative or larger than
    // that holds.
    music().seek(static_cast<uint32_t>(position));
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_EQ(music().position(), position);
}

std::vector<std::string> WorkspaceSession::messageTexts() const
{
    std::vector<std::string> out;
    for (const MessageRecord& m : workspace->windowServices.messages())
        out.push_back(m.text);
    return out;
}

std::vector<SamplePos> WorkspaceSession::markers() const { return positions(workspace->beatChart.beats); }

std::vector<std::pair<SamplePos, SamplePos>> WorkspaceSession::stops() const
{
    std::vector<std::pair<SamplePos, SamplePos>> spans;
    const auto& ends = workspace->beatChart.stops;
    // The stops lie in one flat list read as start, end, start, end. The bound handles an empty
    // list and leaves out a last entry without a partner: three entries give one span.
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        spans.push_back({ends[i].samplePos, ends[i + 1].samplePos});
    return spans;
}

std::vector<std::string> WorkspaceSession::arrows(int slot) const
{
    std::vector<std::string> list;
    for (const ChartObject& a : workspace->beatChart.arrows[static_cast<size_t>(slot)]) {
        char text[48];
        // %g drops trailing zeros and keeps six significant digits, so beat 2.0 reads "2" and
        // 1.3333333 reads "1.33333"; expected texts must be written that way.
        std::snprintf(text, sizeof text, "%d@%g", a.column, a.beat);
        list.push_back(text);
    }
    return list;
}

std::vector<std::string> WorkspaceSession::notes(int slot) const
{
    std::vector<std::string> list;
    for (const ChartObject& a : workspace->beatChart.arrows[static_cast<size_t>(slot)]) {
        char text[64];
        // The note character and the column stand side by side: in "21@4" the 2 is the note and
        // the 1 the column.
        if (a.hasEnd())
            std::snprintf(text, sizeof text, "%c%d@%g-%g", static_cast<char>(a.note), a.column, a.beat, a.endBeat);
        else
            std::snprintf(text, sizeof text, "%c%d@%g", static_cast<char>(a.note), a.column, a.beat);
        list.push_back(text);
    }
    return list;
}

std::vector<SamplePos> WorkspaceSession::positions(const std::vector<ChartObject>& list)
{
    std::vector<SamplePos> out;
    for (const ChartObject& object : list)
        out.push_back(object.samplePos);
    return out;
}

std::vector<bool> WorkspaceSession::selection(const std::vector<ChartObject>& list)
{
    // One flag per object in list order, so index i here matches index i of positions() for the
    // same list.
    std::vector<bool> out;
    for (const ChartObject& object : list)
        out.push_back(object.selected);
    return out;
}
