// SPDX-License-Identifier: GPL-3.0-or-later
// Opening with the music decoded in the background, as a table of states: a load starts and the
// editor stays as it is; it shows its progress; it finishes, is cancelled, fails, or is replaced
// by a second open.
#include "document/FileFlows.h"
#include "support/WorkspaceSession.h"

#include <sndfile.h>

#include <chrono>
#include <thread>

namespace {

struct BackgroundSession : WorkspaceSession {
    BackgroundSession()
        : WorkspaceSession(44100 * 4)
        , flows(*workspace, [] {})
    {
        flows.loadInBackground = true;
        // The open song: four seconds of music with its markers.
        song(4, 120.0);
        flows.markSaved();
    }

    // Polls as the frame timer does until the load has finished (a stuck load fails the test).
    void finishLoad()
    {
        for (int i = 0; i < 6000 && flows.loading(); ++i) {
            flows.pollLoad();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(flows.loading());
    }

    // The editor as the user sees it: the music's length, the markers, the title, status part 0.
    struct Seen {
        SamplePos length;
        size_t markers;
        std::string title;
        std::string status;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() { return {music().length(), markers().size(), window().title(), window().statusText(0)}; }

    FileFlows flows;
};

// Twenty seconds of a tone: long enough to be split among threads.
std::string writeLongMusic(WorkspaceSession& s, const std::string& name)
{
    std::vector<int16_t> samples(44100 * 20 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i / 2) % 100 * 100);
    return s.writeMusic(44100 * 20, name, samples);
}

}  // namespace

TEST(BackgroundLoad, StartShowsProgressAndLeavesTheEditorUntilTheMusicIsReady)
{
    BackgroundSession s;
    const auto before = s.seen();
    const std::string path = writeLongMusic(s, "long.wav");
    s.flows.openPath(path);
    EXPECT_TRUE(s.flows.loading());
    // The open song is untouched while the music decodes; part 0 shows how far the load is.
    EXPECT_EQ(s.music().length(), before.length);
    EXPECT_EQ(s.markers().size(), before.markers);
    EXPECT_EQ(s.window().title(), before.title);
    const std::string status = s.window().statusText(0);
    EXPECT_EQ(status.rfind("Loading... ", 0), 0u) << status;
    EXPECT_EQ(status.back(), '%');
    // The status bar's progress bar shows the same figure, and goes once the music is in.
    EXPECT_EQ(s.window().loadProgress(), std::stoi(status.substr(11)));

    s.finishLoad();
    EXPECT_EQ(s.window().loadProgress(), -1);
    EXPECT_EQ(s.music().length(), 44100 * 20);
    EXPECT_TRUE(s.markers().empty());
    EXPECT_EQ(s.window().statusText(0), ShellState::VersionText);
    EXPECT_EQ(s.zoom().peaks().entryCount(2), 44100 * 20 / 8);
    EXPECT_FALSE(s.flows.pollLoad());
    EXPECT_TRUE(s.messageTexts().empty());

    // Music cut short says so once loaded, as a blocking load does.
    const std::string bytes = audiofixtures::readBytes(path);
    const std::string cut = s.dir.file("cut.wav");
    ASSERT_TRUE(audiofixtures::writeBytes(cut, bytes.substr(0, 44 + 4 * 44100 * 15)));
    s.flows.openPath(cut);
    s.finishLoad();
    EXPECT_EQ(s.window().statusText(0), "The music file ends early: only its first 15.0 seconds could be read.");
}

TEST(BackgroundLoad, ASongReadsItsMusicLengthFromTheLoad)
{
    BackgroundSession s;
    writeLongMusic(s, "song.wav");
    const std::string song = s.dir.file("long.sm");
    ASSERT_TRUE(audiofixtures::writeBytes(song, songText("#OFFSET:0.000;\r\n#BPMS:0.000=120.000;", "1000\r\n0100\r\n0010\r\n0001\r\n")));
    s.flows.openPath(song);
    ASSERT_TRUE(s.flows.loading());
    s.finishLoad();
    EXPECT_EQ(s.music().length(), 44100 * 20);
    // 120 BPM over twenty seconds of music: the markers reach its end.
    EXPECT_EQ(s.markers().size(), 41u);
    EXPECT_EQ(s.arrows().size(), 4u);
    EXPECT_EQ(s.workspace->shellState.songPath, song);
}

// Cancelling (Esc, Close), a music file that cannot be decoded and a second open during a load.
TEST(BackgroundLoad, CancelFailAndSecondOpenLeaveTheEditorAsItWas)
{
    {
        SCOPED_TRACE("cancelled");
        BackgroundSession s;
        const auto before = s.seen();
        s.flows.openPath(writeLongMusic(s, "long.wav"));
        ASSERT_TRUE(s.flows.loading());
        EXPECT_TRUE(s.flows.cancelLoad());
        EXPECT_FALSE(s.flows.loading());
        EXPECT_FALSE(s.flows.cancelLoad());
        EXPECT_EQ(s.seen(), before);
        EXPECT_EQ(s.window().loadProgress(), -1);
        EXPECT_FALSE(s.flows.hasUnsavedWork());
        EXPECT_TRUE(s.messageTexts().empty());
    }
    {
        SCOPED_TRACE("music that cannot be decoded");
        BackgroundSession s;
        const auto before = s.seen();
        const std::string bad = s.dir.file("bad.ogg");
        ASSERT_TRUE(audiofixtures::writeBytes(bad, "OggS but nothing of a real stream follows"));
        s.flows.openPath(bad);
        s.finishLoad();
        EXPECT_EQ(s.seen(), before);
        ASSERT_EQ(s.messageTexts().size(), 1u);
        EXPECT_NE(s.messageTexts()[0].find(bad), std::string::npos);
    }
    {
        SCOPED_TRACE("a second open during a load");
        BackgroundSession s;
        s.flows.openPath(writeLongMusic(s, "first.wav"));
        const std::string second = s.writeMusic(44100 * 3, "second.wav");
        s.flows.openPath(second);
        s.finishLoad();
        EXPECT_EQ(s.music().length(), 44100 * 3);
        EXPECT_EQ(s.workspace->musicPlayer.musicPath, second);
        EXPECT_TRUE(s.messageTexts().empty());
    }
}

// Edits made while the music loads are not lost unasked: the question comes again, and Cancel
// keeps the song with them.
TEST(BackgroundLoad, EditsMadeDuringTheLoadAreAskedAboutAgain)
{
    for (const SaveChangesAnswer answer : {SaveChangesAnswer::Cancel, SaveChangesAnswer::Discard}) {
        SCOPED_TRACE(static_cast<int>(answer));
        BackgroundSession s;
        s.flows.openPath(writeLongMusic(s, "long.wav"));
        ASSERT_TRUE(s.flows.loading());
        s.moveTo(30000);
        s.chart().insert(MarkBeatHere);
        ASSERT_TRUE(s.flows.hasUnsavedWork());
        s.script.saveChanges.push_back(answer);
        s.finishLoad();
        EXPECT_TRUE(s.script.saveChanges.empty());  // the question was asked
        EXPECT_EQ(s.music().length(), answer == SaveChangesAnswer::Cancel ? 44100 * 4 : 44100 * 20);
        EXPECT_EQ(s.markers().size(), answer == SaveChangesAnswer::Cancel ? 5u : 0u);
    }
}

// A song opened in the background ends as the same open without it does: the same music, the
// same waveform, the same chart, and the same file when saved again.
TEST(BackgroundLoad, ASongOpenedInTheBackgroundIsTheSongABlockingOpenReads)
{
    const std::string text = songText("#OFFSET:0.010;\r\n#BPMS:0.000=120.000,8.000=150.000;\r\n#STOPS:4.000=0.250;",
                                      "1000\r\n0100\r\n0010\r\n0001\r\n,\r\n2000\r\n3000\r\n0000\r\n0M00\r\n");
    struct Opened {
        std::vector<int16_t> samples;
        std::vector<std::vector<int8_t>> tables;
        std::vector<SamplePos> markers;
        std::vector<std::string> notes;
        std::string title;
        std::string saved;
    };
    auto openWith = [&text](bool inBackground) {
        BackgroundSession s;
        s.flows.loadInBackground = inBackground;
        writeLongMusic(s, "song.wav");
        const std::string song = s.dir.file("long.sm");
        EXPECT_TRUE(audiofixtures::writeBytes(song, text));
        s.flows.openPath(song);
        EXPECT_EQ(s.flows.loading(), inBackground);
        s.finishLoad();
        EXPECT_TRUE(s.messageTexts().empty());
        EXPECT_FALSE(s.flows.hasUnsavedWork());
        Opened opened;
        opened.samples = s.music().music()->samples;
        for (int table = 3; table <= PeakTables::kTableCount; ++table)
            opened.tables.push_back(s.zoom().peaks().table(table));
        opened.markers = s.markers();
        opened.notes = s.notes();
        opened.title = s.window().title();
        const std::string copy = s.dir.file("again.sm");
        EXPECT_TRUE(s.workspace->writeSong(copy));
        opened.saved = audiofixtures::readBytes(copy);
        return opened;
    };
    const Opened blocking = openWith(false);
    const Opened background = openWith(true);
    EXPECT_EQ(background.samples, blocking.samples);
    EXPECT_EQ(background.tables, blocking.tables);
    EXPECT_EQ(background.markers, blocking.markers);
    EXPECT_EQ(background.notes, blocking.notes);
    EXPECT_EQ(background.title, blocking.title);
    EXPECT_EQ(background.saved, blocking.saved);
    EXPECT_FALSE(blocking.notes.empty());
    EXPECT_EQ(blocking.samples.size(), size_t{44100 * 20 * 2});
}

// The song is read on the side in the load too: one that cannot be read leaves the open song
// as it was, and music that is missing or cannot be decoded is named as a blocking open names it.
TEST(BackgroundLoad, ASongThatCannotBeReadOrLacksItsMusicSaysSoAsABlockingOpen)
{
    const std::string tempo = "#OFFSET:0.000;\r\n#BPMS:0.000=120.000;";
    struct Case {
        const char* name;
        std::string text;
        bool opened;          // the new song replaced the open one
        const char* message;  // a part of the one message shown
    };
    const Case cases[] = {
        {"no tempo", songText("#OFFSET:0.000;"), false, "Tempo"},
        {"music missing", "#TITLE:T;\r\n#MUSIC:gone.ogg;\r\n" + tempo + "\r\n", true, "gone.ogg"},
        {"music that cannot be decoded", "#TITLE:T;\r\n#MUSIC:bad.ogg;\r\n" + tempo + "\r\n", true, "bad.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages[2];
        for (const bool inBackground : {false, true}) {
            BackgroundSession s;
            s.flows.loadInBackground = inBackground;
            const auto before = s.seen();
            ASSERT_TRUE(audiofixtures::writeBytes(s.dir.file("bad.ogg"), "OggS but nothing of a real stream follows"));
            const std::string song = s.dir.file("other.sm");
            ASSERT_TRUE(audiofixtures::writeBytes(song, c.text));
            s.flows.openPath(song);
            s.finishLoad();
            EXPECT_EQ(s.workspace->shellState.songPath == song, c.opened);
            if (!c.opened) {
                EXPECT_EQ(s.seen(), before);
            } else {
                EXPECT_FALSE(s.music().hasMusic());
            }
            std::vector<std::string>& seenMessages = messages[inBackground ? 1 : 0];
            seenMessages = s.messageTexts();
            ASSERT_EQ(seenMessages.size(), 1u);
            EXPECT_NE(seenMessages[0].find(c.message), std::string::npos) << seenMessages[0];
            // Each session has a folder of its own.
            const size_t folder = seenMessages[0].find(s.dir.path());
            if (folder != std::string::npos)
                seenMessages[0].replace(folder, s.dir.path().size(), "FOLDER");
        }
        EXPECT_EQ(messages[1], messages[0]);
    }
}
