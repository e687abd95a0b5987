// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "support/WorkspaceSession.h"
#include "songfile/SmTiming.h"

namespace {

// Checks the tempo lines derived from markers and stops, and the files that saving a song produces
// or leaves alone. The timing tests call timingFromMarkers directly; the random and steady ones
// then turn its lines back into sample positions with WrittenTempo, a second calculation that
// shares no code with the writer. The saving tests go through a session: markers are inserted, the
// chart is normalized, the song is written, and then the bytes, messages and title are compared.
const char* const SaveFailed = "Varnock Studio cannot save the SM file for one reason or another.";

// Splits at "\r\n" only, so a lone "\n" stays inside its line and shows up in a comparison. A
// final "\r\n" adds no empty line at the end.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // Without a further "\r\n" the length comes out huge and substr cuts it to the rest of the
        // text.
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return result;
}

}  // namespace

TEST(SmWriter, TempoFromMarkersWalksBackToAMeasure)
{
    struct Case {
        std::vector<SamplePos> markers;
        std::vector<StopSpan> stops;
        const char* offset;
        const char* bpms;
        const char* stopsLine;
        bool exact;
    };
    // A tempo is 2646000 (60 * 44100) divided by the samples an interval moves. With the stop
    // 33075..44100 the second interval moves 44100 - 11025 = 33075 samples, hence 80 BPM. That
    // stop begins a third of a beat in, written as 1.33334: 0.33334 * 33075 = 11025.2 truncates to
    // the right sample, while 0.33333 would give 11024.9 and land one too early.
    const Case cases[] = {
        {{0, 22050}, {}, "#OFFSET:-0.000;", "#BPMS:0.000=120;", "", true},
        // Four intervals back from 11025: q = 11025 - 4 * 22050 = -77175, 1.75 seconds.
        {{11025, 33075, 55125}, {}, "#OFFSET:1.750;", "#BPMS:0.000=120;", "", true},
        {{0, 22050, 66150}, {}, "#OFFSET:-0.000;", "#BPMS:0.000=120,1.000=60;", "", true},
        {{0, 19845}, {}, "#OFFSET:-0.000;", "#BPMS:0.000=133.333;", "", true},
        {{0, 0, 22050, 22050, 44100}, {}, "#OFFSET:-0.000;", "#BPMS:0.000=120;", "", true},
        // The interval 22050..66150 holds a half-second stop: its moving time is 22050.
        {{0, 22050, 66150}, {{22050, 44100}}, "#OFFSET:-0.000;", "#BPMS:0.000=120;",
         "#STOPS:1.000=0.500;", true},
        {{0, 22050, 66150}, {{33075, 44100}}, "#OFFSET:-0.000;", "#BPMS:0.000=120,1.000=80;",
         "#STOPS:1.33334=0.250;", true},
        {{0, 22050, 44100}, {{11025, 33075}}, "#OFFSET:-0.000;", "#BPMS:0.000=240,1.000=240;",
         "#STOPS:1.000=0.500;", false}, // crosses the marker at 22050: its first half ends beat 1
    };
    for (const Case& c : cases) {
        const WrittenTiming timing = timingFromMarkers(c.markers, c.stops);
        ASSERT_TRUE(timing.ok) << c.bpms;
        EXPECT_EQ(timing.offsetLine, c.offset);
        EXPECT_EQ(timing.bpmsLine, c.bpms);
        EXPECT_EQ(timing.stopsLine, c.stopsLine);
        EXPECT_EQ(timing.exact, c.exact) << c.bpms;
    }
    // A tempo needs two different positions; repeated markers count as one.
    EXPECT_FALSE(timingFromMarkers({22050}, {}).ok);
    EXPECT_FALSE(timingFromMarkers({5, 5, 5}, {}).ok);
}

TEST(SmWriter, NewSongWritesHeaderAndTempo)
{
    WorkspaceSession session;
    session.writeMusic(88200);
    session.workspace->musicPlayer.loadMusic(session.dir.file("song.wav"), session.dir.file("song.wav"));
    for (SamplePos p : {11025, 33075, 55125})
        session.chart().insert(AddBeatAt, p);
    session.chart().normalize();
    session.info().credit = "me";
    session.info().useDefaultTempo = false;
    session.info().displayBpm = "120:180";
    session.info().selectable = false;
    // So that the single message expected below can only come from the save.
    session.workspace->windowServices.clearMessages();

    const std::string path = session.dir.file("out.sm");
    ASSERT_TRUE(session.workspace->writeSong(path));
    // The order of the lines is checked too. #MUSIC holds the bare file name although the music
    // was loaded by its full path, and a song without stops gets no #STOPS line.
    EXPECT_EQ(lines(audiofixtures::readBytes(path)),
              (std::vector<std::string>{"#TITLE:;", "#SUBTITLE:;", "#ARTIST:;", "#CREDIT:me;", "#MUSIC:song.wav;",
                                        "#SELECTABLE:NO;", "#DISPLAYBPM:120:180;", "#OFFSET:1.750;",
                                        "#BPMS:0.000=120;"}));
    EXPECT_EQ(session.workspace->windowServices.title(), "Varnock Studio - [" + path + "]");
    ASSERT_EQ(session.workspace->windowServices.messages().size(), 1u);
    EXPECT_EQ(session.workspace->windowServices.messages()[0].text, "File Saved.");
    EXPECT_EQ(session.workspace->windowServices.messages()[0].caption, "File Saved");
    EXPECT_EQ(session.workspace->windowServices.statusText(0), VARNOCK_VERSION_TEXT);
    EXPECT_FALSE(session.sm().hasUnsavedChanges());
}

TEST(SmWriter, FailedSavesLeaveTheOldFile)
{
    WorkspaceSession session;
    session.writeMusic(88200);
    session.workspace->musicPlayer.loadMusic(session.dir.file("song.wav"), session.dir.file("song.wav"));
    const std::string old = session.dir.file("old.sm");
    audiofixtures::writeBytes(old, "old bytes");
    session.workspace->windowServices.setTitle("before");

    session.chart().insert(AddBeatAt, 0); // one marker: nothing to derive a tempo from
    session.chart().normalize();
    EXPECT_FALSE(session.workspace->writeSong(old));
    // With a second marker the song can be composed, so the failures from here on come from the
    // file system.
    session.chart().insert(AddBeatAt, 22050);
    session.chart().normalize();
    std::filesystem::create_directories(session.dir.file("folder.sm"));
    EXPECT_FALSE(session.workspace->writeSong(session.dir.file("folder.sm")));
    EXPECT_FALSE(session.workspace->writeSong(session.dir.file("missing/x.sm")));
    // The folder is still writable, so replacing the file by a rename would get past these
    // permissions; the save must refuse all the same.
    chmod(old.c_str(), 0444);
    EXPECT_FALSE(session.workspace->writeSong(old));
    chmod(old.c_str(), 0644);
    if (geteuid() != 0) { // permissions do not bind root
        std::filesystem::create_directories(session.dir.file("locked"));
        audiofixtures::writeBytes(session.dir.file("locked/a.sm"), "old bytes");
        // Now the file is writable but its folder is not, so no new file can be created beside it.
        chmod(session.dir.file("locked").c_str(), 0555);
        EXPECT_FALSE(session.workspace->writeSong(session.dir.file("locked/a.sm")));
        // Without write permission on the folder, its contents could not be deleted afterwards.
        chmod(session.dir.file("locked").c_str(), 0755);
        EXPECT_EQ(audiofixtures::readBytes(session.dir.file("locked/a.sm")), "old bytes");
    }
    EXPECT_EQ(audiofixtures::readBytes(old), "old bytes");
    // A song that cannot be composed says so; a file that cannot be written is named, with the
    // system's reason.
    std::vector<std::string> expected = {SaveFailed,
                                         "Cannot save " + session.dir.file("folder.sm") + ": Is a directory",
                                         "Cannot save " + session.dir.file("missing/x.sm") + ": No such file or directory",
                                         "Cannot save " + old + ": Permission denied"};
    if (geteuid() != 0)
        expected.push_back("Cannot save " + session.dir.file("locked/a.sm") + ": Permission denied");
    std::vector<std::string> shown;
    for (const MessageRecord& message : session.workspace->windowServices.messages())
        shown.push_back(message.text);
    // Compares the order as well: one message for each failed save, in the order of the calls.
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(session.workspace->windowServices.title(), "before");
    EXPECT_EQ(session.workspace->windowServices.statusText(0), VARNOCK_VERSION_TEXT);
    // Nothing but the old files and the music is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(session.dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos);
}

TEST(SmWriter, SavingAHardLinkedFileSaysItKeptTheLink)
{
    WorkspaceSession session;
    session.writeMusic(88200);
    session.workspace->musicPlayer.loadMusic(session.dir.file("song.wav"), session.dir.file("song.wav"));
    for (SamplePos p : {0, 22050})
        session.chart().insert(AddBeatAt, p);
    session.chart().normalize();
    audiofixtures::writeBytes(session.dir.file("a.sm"), "old");
    // Both names now share one file. Saving by a rename would give a.sm a new file and leave "old"
    // under b.sm.
    std::filesystem::create_hard_link(session.dir.file("a.sm"), session.dir.file("b.sm"));
    session.workspace->windowServices.clearMessages();
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("a.sm")));
    EXPECT_EQ(session.messageTexts(), (std::vector<std::string>{
                                      "File Saved. The file has 1 other name (a hard link): it was rewritten in place, "
                                      "so they show the new song too."}));
    EXPECT_EQ(audiofixtures::readBytes(session.dir.file("b.sm")), audiofixtures::readBytes(session.dir.file("a.sm")));
}

namespace {

// An independent reading of the written tempo: beat 0 at -offset seconds, each #BPMS entry from
// its beat on, each stop adding its time after its beat. Positions in samples, not truncated.
struct WrittenTempo {
    double offset = 0;
    // Pairs of beat and BPM, and of beat and seconds. positionOfBeat needs bpms in ascending order
    // of beat, starting at beat 0.
    std::vector<std::pair<double, double>> bpms, stops;

    static std::vector<std::pair<double, double>> pairs(const std::string& line)
    {
        std::vector<std::pair<double, double>> out;
        const size_t colon = line.find(':');
        // Drops the tag with its colon and the final ";", which must be the last character:
        // "#BPMS:0.000=120;" has 16 characters with the colon at 5, so 16 - 5 - 2 = 9 are kept,
        // "0.000=120".
        std::string rest = line.substr(colon + 1, line.size() - colon - 2);
        size_t start = 0;
        while (start < rest.size()) {
            size_t comma = rest.find(',', start);
            if (comma == std::string::npos)
                comma = rest.size();
            const std::string item = rest.substr(start, comma - start);
            const size_t eq = item.find('=');
            out.push_back({std::stod(item.substr(0, eq)), std::stod(item.substr(eq + 1))});
            start = comma + 1;
        }
        return out;
    }

    double positionOfBeat(double beat) const
    {
        double at = -offset * 44100.0;
        for (size_t k = 0; k < bpms.size(); ++k) {
            const double from = bpms[k].first;
            const double to = k + 1 < bpms.size() ? bpms[k + 1].first : 1e18;
            if (beat <= from)
                break;
            // Adds the part of this entry that lies before the beat. For "0.000=120,1.000=60" beat
            // 2 gets 1 * 22050 + 1 * 44100 = 66150 samples.
            at += (std::min(beat, to) - from) * 2646000.0 / bpms[k].second;
        }
        // A stop on the beat itself is not counted, so the position of a stop's own beat is where
        // the stop starts.
        for (const auto& stop : stops)
            if (stop.first < beat)
                at += stop.second * 44100.0;
        return at;
    }
};

}  // namespace

TEST(SmWriter, EveryMarkerAndStopLandsWithinHalfASampleWithNoTwoEntriesAtOneBeat)
{
    // A fixed seed, with "%" in place of the library's distributions, whose results differ between
    // implementations: a failing song number means the same song everywhere.
    std::mt19937 random(7);
    for (int song = 0; song < 200; ++song) {
        SCOPED_TRACE("song " + std::to_string(song));
        std::vector<SamplePos> markers{static_cast<SamplePos>(random() % 50000)};
        std::vector<StopSpan> stops;
        const int count = 2 + static_cast<int>(random() % 40);
        const int steady = 5000 + static_cast<int>(random() % 30000);
        for (int k = 0; k < count; ++k) {
            // Steady stretches with now and then a change or a stop, as real songs have.
            const int interval = random() % 3 == 0 ? 2000 + static_cast<int>(random() % 40000) : steady;
            if (random() % 5 == 0) {
                const SamplePos start = markers.back() + static_cast<SamplePos>(random() % (interval / 2));
                stops.push_back({start, start + 1 + static_cast<SamplePos>(random() % 20000)});
                // The stop starts in the first half of the interval and the marker follows half an
                // interval after its end. No stop crosses a marker, then, and some movement is
                // always left to derive a tempo from, which is why exact is expected below.
                markers.push_back(stops.back().end + interval / 2);
            } else {
                markers.push_back(markers.back() + interval);
            }
        }
        const WrittenTiming timing = timingFromMarkers(markers, stops);
        ASSERT_TRUE(timing.ok);
        EXPECT_TRUE(timing.exact);
        WrittenTempo tempo;
        tempo.offset = std::stod(timing.offsetLine.substr(8));
        tempo.bpms = WrittenTempo::pairs(timing.bpmsLine);
        if (!timing.stopsLine.empty())
            tempo.stops = WrittenTempo::pairs(timing.stopsLine);
        for (size_t k = 1; k < tempo.bpms.size(); ++k)
            EXPECT_LT(tempo.bpms[k - 1].first, tempo.bpms[k].first);
        // Within half a sample of the middle of its sample: a reader's truncation gives it back.
        for (size_t k = 0; k < markers.size(); ++k) {
            // Beat 0 can lie before the first marker, since the writer walks back to a measure;
            // from firstMarkerBeat on, each marker is one beat further.
            const double at = tempo.positionOfBeat(static_cast<double>(timing.firstMarkerBeat + static_cast<int64_t>(k)));
            EXPECT_NEAR(at, markers[k] + 0.5, 0.5) << "marker " << k;
            // Not covered by the check above, which lets a position exactly one sample too late
            // pass.
            EXPECT_EQ(std::trunc(at), markers[k]) << "marker " << k;
        }
        ASSERT_EQ(tempo.stops.size(), stops.size());
        for (size_t k = 0; k < stops.size(); ++k) {
            const double start = tempo.positionOfBeat(tempo.stops[k].first);
            EXPECT_NEAR(start, stops[k].start + 0.5, 0.5) << "stop " << k;
            EXPECT_EQ(std::trunc(start), stops[k].start) << "stop " << k;
            // The written seconds may be slightly long but not short, or truncation would lose a
            // sample.
            EXPECT_EQ(std::trunc(tempo.stops[k].second * 44100.0), stops[k].end - stops[k].start) << "stop " << k;
        }
        // Fewer entries than intervals whenever tempo runs steady.
        EXPECT_LT(tempo.bpms.size(), markers.size());
    }
}

// A steady tempo whose beat is not a whole number of samples: the markers a file gave (each its
// beat's time truncated) are written back as one tempo entry with the offset as read.
TEST(SmWriter, SteadyTempoOffWholeSamplesIsOneEntry)
{
    struct Case {
        double bpm;
        double offset;
        int beats;
        const char* bpms;
    };
    const Case cases[] = {
        {128, 0.0, 400, "#BPMS:0.000=128;"},     {128, -0.123, 400, "#BPMS:0.000=128;"},
        {137.5, -0.037, 500, "#BPMS:0.000=137.5;"}, {143.7, -0.5, 300, "#BPMS:0.000=143.7;"},
        {97.31, 0.0, 200, "#BPMS:0.000=97.31;"},   {190, 1.25, 600, "#BPMS:0.000=190;"},
    };
    for (const Case& c : cases) {
        std::vector<SamplePos> markers;
        for (int k = 0; k < c.beats; ++k) {
            // At 128 BPM a beat is 20671.875 samples, so the markers 0, 20671, 41343 are 20671 and
            // then 20672 apart. Uneven intervals like these must still give a single entry.
            const double at = -c.offset * 44100.0 + k * 2646000.0 / c.bpm;
            // Beats before the music have no marker: at 190 BPM with offset 1.25 the first four
            // are skipped and the first marker is at 580.
            if (at >= 0)
                markers.push_back(static_cast<SamplePos>(std::trunc(at)));
        }
        const WrittenTiming timing = timingFromMarkers(markers, {});
        ASSERT_TRUE(timing.ok);
        EXPECT_EQ(timing.bpmsLine, c.bpms);
        WrittenTempo tempo;
        tempo.offset = std::stod(timing.offsetLine.substr(8));
        tempo.bpms = WrittenTempo::pairs(timing.bpmsLine);
        for (size_t k = 0; k < markers.size(); ++k)
            ASSERT_EQ(std::trunc(tempo.positionOfBeat(static_cast<double>(timing.firstMarkerBeat + static_cast<int64_t>(k)))),
                      markers[k])
                << c.bpms << " marker " << k;
    }
}

// The same through a timing edit that moves the whole song by whole samples.
TEST(SmWriter, SteadyTempoStaysOneEntryAfterATimingEdit)
{
    WorkspaceSession session;
    session.writeMusic(30 * 44100);
    ASSERT_TRUE(session.read(songText("#OFFSET:-0.250;\r\n#BPMS:0.000=128.000;")));
    ASSERT_TRUE(session.chart().nudgeTiming(-10.0));
    const std::string path = session.dir.file("nudged.sm");
    ASSERT_TRUE(session.workspace->writeSong(path));
    const std::string saved = audiofixtures::readBytes(path);
    // The ";" right after 128 shows that no second entry follows. The offset is left out of the
    // check.
    EXPECT_NE(saved.find("#BPMS:0.000=128;"), std::string::npos) << saved;
}
