// SPDX-License-Identifier: GPL-3.0-or-later
// Songs whose tempo changes and stops fall between whole beats: every arrow plays on the sample
// the games play it, by a time worked out here from the tempo list alone, as the games do. The
// same after a timing edit and a save, which writes the tempo changes back at their beats.
#include "support/WorkspaceSession.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "chart/BeatGrid.h"
#include "document/SongFileTools.h"

namespace {

constexpr int64_t MusicFrames = 40 * 44100;

struct TempoList {
    double offset = 0;
    std::vector<std::pair<double, double>> bpms;  // beat, bpm
    std::vector<std::pair<double, double>> stops; // beat, seconds
};

std::vector<std::pair<double, double>> pairsOf(const std::string& value)
{
    std::vector<std::pair<double, double>> out;
    std::stringstream items(value);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t eq = item.find('=');
        out.push_back({std::stod(item.substr(0, eq)), std::stod(item.substr(eq + 1))});
    }
    return out;
}

std::string tagValue(const std::string& text, const std::string& tag)
{
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return {};
    const size_t from = at + tag.size();
    return text.substr(from, text.find(';', from) - from);
}

TempoList tempoOfText(const std::string& text)
{
    TempoList tempo;
    tempo.offset = std::stod(tagValue(text, "#OFFSET:"));
    tempo.bpms = pairsOf(tagValue(text, "#BPMS:"));
    tempo.stops = pairsOf(tagValue(text, "#STOPS:"));
    return tempo;
}

// Seconds from the music's start at which the games play a beat: beat 0 at -offset, each tempo
// from its beat on, each stop's time after its beat. Where the sum runs back (a negative tempo
// or stop) the games skip ahead: a beat plays at the latest time any earlier beat reached.
double gameSeconds(const TempoList& tempo, double beat)
{
    auto plain = [&](double b) {
        double seconds = -tempo.offset;
        for (size_t k = 0; k < tempo.bpms.size(); ++k) {
            const double from = tempo.bpms[k].first;
            const double to = k + 1 < tempo.bpms.size() ? tempo.bpms[k + 1].first : 1e300;
            if (b > from)
                seconds += (std::min(b, to) - from) * 60.0 / tempo.bpms[k].second;
        }
        for (const auto& stop : tempo.stops)
            if (stop.first < b)
                seconds += stop.second;
        return seconds;
    };
    double latest = plain(beat);
    // The sum is a line between the beats where the tempo changes or a stop sits: its highest
    // point before `beat` is at one of them, on either side of a stop.
    for (const auto& list : {tempo.bpms, tempo.stops})
        for (const auto& entry : list)
            if (entry.first < beat)
                latest = std::max({latest, plain(entry.first), plain(std::nextafter(entry.first, 1e300))});
    return latest;
}

// The games' sample: the time's sample, truncated as a song file's positions are.
int64_t gameSample(const TempoList& tempo, double beat)
{
    return static_cast<int64_t>(std::trunc(gameSeconds(tempo, beat) * 44100.0));
}

// A chart of one dance-single difficulty: 16 rows a measure, an arrow every second row, columns
// turning.
std::string denseNotes(int measures)
{
    std::string notes;
    for (int m = 0; m < measures; ++m) {
        if (m)
            notes += ",\r\n";
        for (int row = 0; row < 16; ++row) {
            std::string line = "0000";
            if (row % 2 == 0 || (m % 3 == 1 && row % 3 == 0))
                line[static_cast<size_t>((row + m) % 4)] = '1';
            notes += line + "\r\n";
        }
    }
    return notes;
}

struct Song {
    const char* name;
    std::string tempo; // the tempo tags
    // Samples more than 2 that an arrow may be off: beats that play within one sample are kept
    // one sample apart, so that none is lost.
    int64_t slack = 0;
};

const Song Songs[] = {
    {"a change at half a beat", "#OFFSET:0;\r\n#BPMS:0.000=120,2.500=60;"},
    {"changes at thirds and quarters", "#OFFSET:-0.050;\r\n#BPMS:0.000=150,3.333=95.5,6.250=210,9.750=133;"},
    {"a positive offset and a change before the music",
     "#OFFSET:1.300;\r\n#BPMS:0.000=140,1.500=180,12.125=128;"},
    {"stops off whole beats", "#OFFSET:0.010;\r\n#BPMS:0.000=128;\r\n#STOPS:2.500=0.333,5.125=0.25,5.750=0.1;"},
    {"a change and a stop in one beat",
     "#OFFSET:0;\r\n#BPMS:0.000=175,4.250=88,4.750=175;\r\n#STOPS:4.500=0.2,4.250=0.15;"},
    {"many changes in one beat", "#OFFSET:0;\r\n#BPMS:0.000=100,3.100=300,3.200=50,3.400=400,3.900=100;"},
    {"a stop at a change", "#OFFSET:0;\r\n#BPMS:0.000=132,7.500=66;\r\n#STOPS:7.500=0.5;"},
    // The games skip what a negative tempo or stop takes back (a warp).
    {"a negative tempo", "#OFFSET:0;\r\n#BPMS:0.000=120,4.000=-120,4.500=120;"},
    {"a negative tempo between whole beats", "#OFFSET:0;\r\n#BPMS:0.000=120,4.250=-240,4.500=160,9.500=120;"},
    {"a negative stop", "#OFFSET:0;\r\n#BPMS:0.000=120;\r\n#STOPS:6.500=-0.75,10.000=0.5;"},
    {"a tempo too fast to hear", "#OFFSET:0;\r\n#BPMS:0.000=120,4.000=100000000,8.000=120;", 4},
};

bool skips(const Song& song) { return std::string(song.tempo).find('-', song.tempo.find("#BPMS")) != std::string::npos; }

// Every arrow of the open song against the games' time of its beat in the tempo list.
void expectArrowsOnTheGamesSamples(WorkspaceSession& session, const TempoList& tempo, int64_t songBeatOfMarker1,
                                   int64_t slack)
{
    const std::vector<ChartObject>& arrows = session.chart().currentArrows();
    ASSERT_FALSE(arrows.empty());
    for (const ChartObject& arrow : arrows) {
        const double songBeat = arrow.beat - 1.0 + static_cast<double>(songBeatOfMarker1);
        const int64_t game = gameSample(tempo, songBeat);
        EXPECT_LE(std::abs(session.music().beatToSample(arrow.beat) - game), 2 + slack) << "beat " << songBeat;
    }
}

}  // namespace

TEST(GameExactTiming, EveryArrowPlaysOnTheGamesSample)
{
    for (const Song& song : Songs) {
        SCOPED_TRACE(song.name);
        WorkspaceSession session;
        session.writeMusic(MusicFrames);
        const std::string text = songText(song.tempo, denseNotes(6));
        ASSERT_TRUE(session.read(text));
        const TempoList tempo = tempoOfText(text);
        // Beat 0 is the first marker unless the offset puts it before the music.
        int64_t first = 0;
        while (gameSeconds(tempo, static_cast<double>(first)) < 0)
            ++first;
        expectArrowsOnTheGamesSamples(session, tempo, first, song.slack);

        if (skips(song) || song.slack)
            continue; // a skipped stretch has no beat for its time
        // The view and the snap read the beats back from the samples.
        const BeatGrid grid = session.chart().beatGrid();
        for (const ChartObject& arrow : session.chart().currentArrows()) {
            const SamplePos at = session.music().beatToSample(arrow.beat);
            EXPECT_NEAR(beatgrid::beatAt(grid, static_cast<uint32_t>(at)), arrow.beat, 2e-3) << "beat " << arrow.beat;
            EXPECT_DOUBLE_EQ(beatgrid::nearestGridBeat(grid, at, 48), arrow.beat) << "beat " << arrow.beat;
        }
    }
}

TEST(GameExactTiming, AfterATimingEditTheSaveWritesTheChangesBackAtTheirBeats)
{
    for (const Song& song : Songs) {
        SCOPED_TRACE(song.name);
        WorkspaceSession session;
        session.writeMusic(MusicFrames);
        ASSERT_TRUE(session.read(songText(song.tempo, denseNotes(6))));
        // Two markers dragged: the intervals on each side stretch and shrink, the tempo changes
        // inside them with them.
        BeatChart& chart = session.chart();
        chart.beats[5].samplePos += 900;
        chart.beats[8].samplePos -= 333;
        chart.normalize();
        chart.noteEdit(true);
        std::vector<SamplePos> samples;
        for (const ChartObject& arrow : chart.currentArrows())
            samples.push_back(session.music().beatToSample(arrow.beat));

        const std::string path = session.dir.file("edited.sm");
        ASSERT_TRUE(session.workspace->writeSong(path));
        const std::string saved = audiofixtures::readBytes(path);
        const TempoList written = tempoOfText(saved);
        for (size_t k = 1; k < written.bpms.size(); ++k)
            EXPECT_LT(written.bpms[k - 1].first, written.bpms[k].first) << tagValue(saved, "#BPMS:");
        for (const auto& entry : written.bpms)
            EXPECT_TRUE(std::isfinite(entry.second) && entry.second > 0) << tagValue(saved, "#BPMS:");
        if (!skips(song)) {
            // Each change off a whole beat among the markers is written at its beat (the beats
            // move by whole beats only when the save walks the first marker back).
            const TempoList read = tempoOfText(songText(song.tempo));
            int64_t firstRead = 0;
            while (gameSeconds(read, static_cast<double>(firstRead)) < 0)
                ++firstRead;
            for (const auto& change : read.bpms) {
                if (change.first == std::floor(change.first) || change.first < static_cast<double>(firstRead))
                    continue;
                const double fraction = change.first - std::floor(change.first);
                EXPECT_TRUE(std::any_of(written.bpms.begin(), written.bpms.end(), [&](const auto& e) {
                    return std::abs(e.first - std::floor(e.first) - fraction) < 1e-9;
                })) << "change at " << change.first << ": " << tagValue(saved, "#BPMS:");
            }
        }

        ASSERT_TRUE(session.workspace->readSong(path));
        std::vector<SamplePos> again;
        for (const ChartObject& arrow : session.chart().currentArrows())
            again.push_back(session.music().beatToSample(arrow.beat));
        // A skipped stretch has no tempo a file can give back: the save writes it as the
        // interval's mean tempo, so only its arrows move.
        if (!skips(song)) {
            EXPECT_EQ(again, samples);
        }
        int64_t first = 0;
        while (gameSeconds(written, static_cast<double>(first)) < 0)
            ++first;
        expectArrowsOnTheGamesSamples(session, written, first, song.slack);
    }
}

TEST(GameExactTiming, UneditedSaveKeepsTheTempoTagsAsRead)
{
    WorkspaceSession session;
    session.writeMusic(MusicFrames);
    const std::string tempo = "#OFFSET:-0.050;\r\n#BPMS:0.000=150,3.333=95.5;\r\n#STOPS:2.5=0.25;";
    ASSERT_TRUE(session.read(songText(tempo, denseNotes(2))));
    const std::string path = session.dir.file("same.sm");
    ASSERT_TRUE(session.workspace->writeSong(path));
    const std::string saved = audiofixtures::readBytes(path);
    EXPECT_EQ(tagValue(saved, "#BPMS:"), "0.000=150,3.333=95.5");
    EXPECT_EQ(tagValue(saved, "#STOPS:"), "2.5=0.25");
}

TEST(GameExactTiming, TempoReadoutsShowTheTemposInsideABeat)
{
    WorkspaceSession session;
    session.writeMusic(MusicFrames);
    ASSERT_TRUE(session.read(songText("#OFFSET:0;\r\n#BPMS:0.000=120,2.500=60,6.000=120;")));
    EXPECT_NEAR(session.music().lowestTempo(), 60.0, 1e-6);
    EXPECT_NEAR(session.music().highestTempo(), 120.0, 1e-6);
    const BeatGrid grid = session.chart().beatGrid();
    // Beat 2.25 of the song plays at 120 BPM, beat 2.75 at 60 (the editor counts from 1).
    EXPECT_NEAR(beatgrid::tempoAt(grid, static_cast<uint32_t>(session.music().beatToSample(3.25))), 120.0, 1e-6);
    EXPECT_NEAR(beatgrid::tempoAt(grid, static_cast<uint32_t>(session.music().beatToSample(3.75))), 60.0, 1e-6);
}

// Tempo lists that no song should have are read, edited and saved without harm: the save either
// writes finite numbers that read again, or refuses.
TEST(GameExactTiming, HostileTempoListsSurviveAnEditAndASave)
{
    const char* tempos[] = {
        "#OFFSET:0;\r\n#BPMS:0=120,2.5=1e999,3.5=120;",
        "#OFFSET:0;\r\n#BPMS:0=120,2.5=-1e999,3.5=120;",
        "#OFFSET:0;\r\n#BPMS:0=120,2.5=1e-300,3.5=120;",
        "#OFFSET:0;\r\n#BPMS:0=120,5.5=60,2.5=-30,1.25=90;",
        "#OFFSET:0;\r\n#BPMS:0=120,0.5=-120;",
        "#OFFSET:0;\r\n#BPMS:0=120,1.5=0,2.5=120;",
        "#OFFSET:0;\r\n#BPMS:0=120,1.5=-120,1.5=120,1.5=-60;\r\n#STOPS:1.5=-0.2,1.5=0.3;",
        "#OFFSET:0;\r\n#BPMS:0=120;\r\n#STOPS:1.5=-100,2.5=1e999;",
        "#OFFSET:-0.2;\r\n#BPMS:0=120,1.25=100000000,1.5=-100000000,1.75=120;",
    };
    int saves = 0;
    for (const char* tempo : tempos) {
        SCOPED_TRACE(tempo);
        WorkspaceSession session;
        session.writeMusic(10 * 44100);
        if (!session.read(songText(tempo, denseNotes(4))) || session.chart().beats.size() < 4)
            continue;
        BeatChart& chart = session.chart();
        chart.beats[2].samplePos += 50;
        chart.normalize();
        chart.noteEdit(true);
        const std::string path = session.dir.file("edited.sm");
        if (!session.workspace->writeSong(path))
            continue;
        const std::string saved = audiofixtures::readBytes(path);
        EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
        EXPECT_TRUE(session.workspace->readSong(path));
        ++saves;
    }
    EXPECT_GE(saves, 5); // most of them make a song that can be saved
}

// A marker placed inside a beat with a tempo change: the change stays at its time, in the
// interval after the new marker.
TEST(GameExactTiming, AMarkerPlacedInsideABeatKeepsItsTempoChangeAtItsTime)
{
    WorkspaceSession session;
    session.writeMusic(MusicFrames);
    ASSERT_TRUE(session.read(songText("#OFFSET:0;\r\n#BPMS:0.000=120,2.500=60;")));
    // Song beat 2.5 (the editor's 3.5) is where the tempo halves; mark a beat at song beat 2.25.
    const SamplePos change = session.music().beatToSample(3.5);
    const SamplePos afterChange = session.music().beatToSample(3.75);
    session.moveTo(session.music().beatToSample(3.25));
    session.chart().insert(MarkBeatHere);
    // Beat 3.25 is now the editor's beat 4; the change lies a third into the beat after it.
    EXPECT_NEAR(session.music().beatToSample(4.0 + 1.0 / 3.0), change, 1);
    EXPECT_NEAR(session.music().beatToSample(4.0 + 2.0 / 3.0), afterChange, 1);
    // The new beat is three quarters of the old one, so its tempos are 4/3 of the old, in the
    // same ratio.
    EXPECT_NEAR(beatgrid::tempoAt(session.chart().beatGrid(), static_cast<uint32_t>(change - 100)), 160.0, 0.01);
    EXPECT_NEAR(beatgrid::tempoAt(session.chart().beatGrid(), static_cast<uint32_t>(change + 100)), 80.0, 0.01);
}

// Tempo changes and stops before the first marker (before the music starts) are written back as
// read after a timing edit elsewhere, so the beats there keep their times and their numbers; a
// --resave of that file keeps them too.
TEST(GameExactTiming, TempoBeforeTheFirstMarkerSurvivesAnEditedSave)
{
    const char* const tempos[] = {
        "#OFFSET:1.300;\r\n#BPMS:0.000=140,1.500=180,12.125=128;",
        "#OFFSET:2.000;\r\n#BPMS:0.000=120,2.000=150;\r\n#STOPS:1.250=0.4,9.500=0.25;",
        "#OFFSET:3.1;\r\n#BPMS:0.000=90,0.750=200,3.333=130,10.000=160;",
    };
    for (const char* tempoText : tempos) {
        SCOPED_TRACE(tempoText);
        WorkspaceSession session;
        session.writeMusic(MusicFrames);
        const std::string text = songText(tempoText, denseNotes(6));
        ASSERT_TRUE(session.read(text));
        const TempoList read = tempoOfText(text);
        const int64_t firstBeat = session.sm().kept().firstMarkerBeat;
        ASSERT_GT(firstBeat, 0);
        BeatChart& chart = session.chart();
        chart.beats[5].samplePos += 900;
        chart.normalize();
        chart.noteEdit(true);
        std::vector<SamplePos> samples;
        for (const ChartObject& arrow : chart.currentArrows())
            samples.push_back(session.music().beatToSample(arrow.beat));

        const std::string path = session.dir.file("edited.sm");
        ASSERT_TRUE(session.workspace->writeSong(path));
        const TempoList written = tempoOfText(audiofixtures::readBytes(path));
        // Up to the interval before the moved marker every beat, before the music too, plays
        // where it played.
        for (int eighth = 0; eighth <= (firstBeat + 4) * 8; ++eighth)
            EXPECT_LE(std::abs(gameSample(written, eighth / 8.0) - gameSample(read, eighth / 8.0)), 2)
                << "beat " << eighth / 8.0;

        const std::string resaved = session.dir.file("resaved.sm");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = resaveSong(path.c_str(), resaved.c_str());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(session.workspace->readSong(resaved));
        EXPECT_EQ(session.sm().kept().firstMarkerBeat, firstBeat);
        std::vector<SamplePos> again;
        for (const ChartObject& arrow : session.chart().currentArrows())
            again.push_back(session.music().beatToSample(arrow.beat));
        EXPECT_EQ(again, samples);
        expectArrowsOnTheGamesSamples(session, written, firstBeat, 0);
    }
}
