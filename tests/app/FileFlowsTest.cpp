// SPDX-License-Identifier: GPL-3.0-or-later
// Open, Close, Save and Save As with the file dialogs and questions answered by the script.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ShellSession.h"
#include "SongDescription.h"
#include "document/FileFlows.h"
#include "app/MainWindow.h"

namespace {
// Drives the file commands through a ShellSession: a test queues the answers a user would give in
// session.script, runs a command, then checks the song, the music, the remembered song path, the
// messages and the files on disk. Answers have to be queued before the command that uses them, and
// std::nullopt is a cancelled file dialog. An answer still in its queue afterwards shows that the
// question was not asked. Sessions start fresh for a test, or for a table case where one case
// could disturb the next, and work in a folder of their own.
constexpr CommandId Open = CommandId::Open, Close = CommandId::Close, Save = CommandId::Save, SaveAs = CommandId::SaveAs, Exit = CommandId::Exit;
}

TEST(OpenFlow, SongFilesInAnyCaseAreReadAndEverythingElseIsMusic)
{
    ShellSession session;
    session.writeMusic("song.wav", 441000);
    // Both names go through one session, so the second Open replaces the first song. UPPER.SM
    // comes last and is therefore the path still remembered when the music file is opened below.
    for (const char* name : {"lower.sm", "UPPER.SM"}) {
        const std::string song = session.writeSong(name, "song.wav");
        session.script.openFile.push_back(song);
        session.run(Open);
        EXPECT_TRUE(session.messageTexts().empty()) << name;
        EXPECT_EQ(session.song().title, "Demo") << name;
        EXPECT_EQ(session.state().songPath, song) << name;
        EXPECT_TRUE(session.state().songPathKnown) << name;
        EXPECT_FALSE(session.services().busyCursor()) << name;
    }

    // A music file without any "." in its path: the song file stays the one Save writes.
    const std::string music = session.writeMusic("noextension", 44100);
    session.script.openFile.push_back(music);
    session.run(Open);
    EXPECT_EQ(session.music().musicPath, music);
    EXPECT_EQ(session.services().title(), "Varnock Studio - [" + music + "]");
    // Opening music empties the title, yet the song path and its known flag stay, so the two are
    // reset separately.
    EXPECT_EQ(session.song().title, "");
    EXPECT_EQ(session.state().songPath, session.dir.file("UPPER.SM"));
    EXPECT_TRUE(session.state().songPathKnown);
}

TEST(OpenFlow, CancellingLeavesTheMusicPaused)
{
    ShellSession session;
    session.loadMusic(441000);
    session.music().play();
    // The music is playing when Open runs. Open pauses it, and a cancelled dialog neither resumes
    // it nor unloads the file.
    session.script.openFile.push_back(std::nullopt);
    session.run(Open);
    EXPECT_EQ(session.music().playState(), PlayState::Paused);
    EXPECT_FALSE(session.music().musicPath.empty());
}

// Opens a good song, edits it, then tries a damaged one. Path, title, window title, music, chart
// and undo step must all come through unchanged, so a failed read may not leave a half-replaced
// song behind.
TEST(OpenFlow, ASongThatCannotBeReadLeavesTheOpenSongAsItWas)
{
    struct Case {
        const char* text;
        const char* message; // the start of the last message shown
    };
    // Each names other music, which must not replace the open song's.
    const Case cases[] = {
        {"#TITLE:Broken;\n#MUSIC:other.wav;\n#OFFSET:0;\n", "Error Reading Tempo Data: Not enough data."},
        {"#TITLE:Broken\n", "Error Reading Tempo Data: Not enough data."},
        {"#TITLE:B;#MUSIC:other.wav;#BPMS:1=120;", "Error Reading Tempo Data: Beat 0 not defined."},
        {"#TITLE:B;#MUSIC:other.wav;#BPMS:0=120;#NOTES:dance-single:x;", "Error Reading Level Data."},
        {"#TITLE:B;#MUSIC:other.wav;#BPMS:0=120;#NOTES:dance-single: d:Easy:1:0.1,0.2:0000;",
         "Error reading Groove Radar Data."},
        {"#TITLE:B;#MUSIC:other.wav;#BPMS:0=120;#NOTES:dance-single: d:Easy:1: :00000;",
         "Error Reading Step Data"},
        {"#TITLE:B;#MUSIC:other.wav;#BPMS:0=2000000;", "The song file has more than 500,000 beat markers"},
        {"#TITLE:B;#MUSIC:missing.wav;#BPMS:1=120;", "Error Reading Tempo Data: Beat 0 not defined."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh session per case keeps messages, undo steps and leftover answers of one damaged
        // file from reaching the next.
        ShellSession session;
        session.writeMusic("song.wav", 441000);
        // Twice the length of song.wav, so the length check below notices if this music slipped
        // in. The length also matters to the beat limit: at 44,100 samples a second this is 20
        // seconds, in which 2,000,000 BPM makes about 666,667 beats, over 500,000; the 10 seconds
        // of song.wav would hold only about 333,333.
        session.writeMusic("other.wav", 882000);
        const std::string good = session.writeSong("good.sm", "song.wav");
        session.script.openFile.push_back(good);
        session.run(Open);
        ASSERT_TRUE(session.state().songPathKnown);
        session.workspace->transport.seek(10000);
        session.run(CommandId::MarkBeatHere); // unsaved work
        ASSERT_TRUE(session.shell->files().hasUnsavedWork());
        const std::string before = songDescription(session);
        // Counted after the marker was added, so the Undo at the end has to bring the number below
        // this.
        const size_t markers = session.chart().beats.size();
        const std::string windowTitle = session.services().title();

        const std::string damaged = session.dir.file("damaged.sm");
        ASSERT_TRUE(audiofixtures::writeBytes(damaged, c.text));
        session.script.openFile.push_back(damaged);
        // The marker is unsaved work, so the second Open asks about it first; Discard lets it go
        // on to the damaged file.
        session.script.saveChanges.push_back(SaveChangesAnswer::Discard);
        session.run(Open);
        ASSERT_FALSE(session.messageTexts().empty());
        // rfind with position 0 can match only at the start, which makes this a prefix test. Only
        // the last message is compared, so others may come before it.
        EXPECT_EQ(session.messageTexts().back().rfind(c.message, 0), 0u) << session.messageTexts().back();
        EXPECT_EQ(session.state().songPath, good);
        EXPECT_TRUE(session.state().songPathKnown);
        EXPECT_EQ(session.song().title, "Demo");
        EXPECT_EQ(session.services().title(), windowTitle);
        EXPECT_EQ(session.music().musicPath, session.dir.file("song.wav"));
        EXPECT_EQ(session.music().length(), 441000);
        EXPECT_EQ(songDescription(session), before);
        // Discard was answered, but the edit must still count as unsaved because the song it
        // belongs to was never replaced.
        EXPECT_TRUE(session.shell->files().hasUnsavedWork());
        // The edit is still there to undo, and a save still writes the open song.
        session.run(CommandId::Undo);
        EXPECT_LT(session.chart().beats.size(), markers);
    }
}

TEST(SaveFlow, SaveAsksForANameUntilASongFileIsKnown)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 88200});
    session.song().title = "First Song";

    // Right after start-up Save is Save As; a name without ".sm" gets it.
    session.script.saveFile.push_back(session.dir.file("first"));
    session.run(Save);
    // The title was set above, and it is what the dialog is offered as a name.
    EXPECT_EQ(session.services().lastProposedSaveName(), "First Song");
    const std::string saved = session.dir.file("first.sm");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(session.state().songPath, saved);
    EXPECT_TRUE(session.state().songPathKnown);

    // From now on Save writes there without asking.
    std::filesystem::remove(saved);
    // A decoy answer: if Save opened the dialog it would take this one, and the queue would no
    // longer hold exactly one entry.
    session.script.saveFile.push_back(session.dir.file("never-asked.sm"));
    session.run(Save);
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(session.script.saveFile.size(), 1u);

    // Save As always asks; a cancelled one changes nothing.
    session.script.saveFile.clear();
    session.script.saveFile.push_back(std::nullopt);
    session.run(SaveAs);
    EXPECT_EQ(session.state().songPath, saved);
}

TEST(SaveFlow, AfterASongAndThenAMusicFileSaveWritesTheSongFile)
{
    ShellSession session;
    session.writeMusic("song.wav", 441000);
    const std::string song = session.writeSong("song.sm", "song.wav");
    session.script.openFile.push_back(song);
    session.run(Open);
    session.script.openFile.push_back(session.writeMusic("other.wav", 441000));
    session.run(Open);
    session.beatsAt({44100, 88200});

    const auto before = std::filesystem::last_write_time(song);
    // Set back an hour so that the new write is clearly later, even where the file system keeps
    // coarse times or the test runs within one clock step.
    std::filesystem::last_write_time(song, before - std::chrono::hours(1));
    session.run(Save);
    EXPECT_TRUE(session.script.saveFile.empty());
    EXPECT_GT(std::filesystem::last_write_time(song), before - std::chrono::hours(1));
    EXPECT_EQ(session.state().songPath, song);
}

namespace {
// Returns the text between "#MUSIC:" (7 characters) and the next ';'. For "#MUSIC:song.wav;" start
// is 0 and the ';' is at 15, so 15 - 0 - 7 = 8 characters are taken. Without a ';' the count
// becomes huge and substr stops at the end of the text; a file that cannot be read gives "(none)".
std::string musicTagOf(const std::string& path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = text.find("#MUSIC:");
    return start == std::string::npos ? "(none)" : text.substr(start + 7, text.find(';', start) - start - 7);
}
}  // namespace

// The tag in the saved file has to lead to the music from the new folder: "../../song.wav" climbs
// out of sub/deeper, while a copied file needs only its bare name.
TEST(SaveFlow, SaveAsToAnotherFolderStillFindsTheMusic)
{
    struct Case {
        const char* target;        // the Save As name, under the session's folder
        std::optional<bool> copy;  // the answer to "copy the music?"; nullopt: not asked
        const char* musicTag;
    };
    const Case cases[] = {
        {"song.sm", std::nullopt, "song.wav"},          // the same folder: the name as read
        {"sub/deeper/copy.sm", false, "../../song.wav"}, // kept where it is, named from there
        {"sub/copy.sm", true, "song.wav"},               // copied beside the song
    };
    for (const Case& c : cases) {
        ShellSession session;
        session.writeMusic("song.wav", 44100);
        const std::string song = session.writeSong("song.sm", "song.wav");
        session.script.openFile.push_back(song);
        session.run(Open);
        const std::string target = session.dir.file(c.target);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        session.script.saveFile.push_back(target);
        // An answer is queued only where the question is expected; the count of questions below
        // checks both that it came and that it did not come for the same folder.
        if (c.copy)
            session.script.yesNo.push_back(*c.copy);
        session.run(SaveAs);
        EXPECT_EQ(session.services().questions().size(), c.copy ? 1u : 0u) << c.target;
        EXPECT_EQ(musicTagOf(target), c.musicTag) << c.target;

        // The saved song, opened again, plays the music.
        session.script.openFile.push_back(target);
        session.run(Open);
        EXPECT_TRUE(session.music().hasMusic()) << c.target;
        // song.wav must lie beside the saved song in two cases: it was copied there, or the target
        // is the original folder, where value_or(true) stands for "already there". With the answer
        // false it must be absent.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target).parent_path() / "song.wav") ==
                    (c.copy.value_or(true)))
            << c.target;
    }
}

// The title wins over the music name. Otherwise the music's base name is used, with '/' and '\'
// both ending a folder. A name without an extension proposes nothing, and the dot in
// "/music.d/noextension" does not count as one. A '/' in the title becomes '_', since it would
// split the file name.
TEST(SaveFlow, TheProposedNameComesFromTheTitleOrTheMusicFile)
{
    // One session serves all the cases because each sets both inputs anew, and the paths need not
    // exist.
    ShellSession session;
    struct Case {
        const char* title;
        const char* musicPath;
        const char* expected;
    };
    const Case cases[] = {
        {"My Song", "/music/Intro.mp3", "My Song"},
        {"", "/music/Intro.mp3", "Intro"},
        {"", "D:\\Music\\Intro.mp3", "Intro"},
        {"", "", ""},
        {"", "/music/noextension", ""},
        {"", "/music.d/noextension", ""},
        {"AC/DC", "", "AC_DC"},
    };
    for (const Case& c : cases) {
        session.song().title = c.title;
        session.music().musicPath = c.musicPath;
        EXPECT_EQ(session.shell->files().proposedSaveName(), c.expected) << c.title << " " << c.musicPath;
    }
    EXPECT_EQ(FileFlows::songFileName("/a/b"), "/a/b.sm");
    EXPECT_EQ(FileFlows::songFileName("/a/b.SM"), "/a/b.SM");
    // Only ".sm" in any case counts as the song extension; another one is kept and ".sm" added
    // after it.
    EXPECT_EQ(FileFlows::songFileName("/a/b.txt"), "/a/b.txt.sm");
}

TEST(UnsavedWork, IsAskedAboutBeforeCloseOpenAndExit)
{
    ShellSession session;
    session.loadMusic(441000);
    // Edits: three beats marked, enough for a save to write the tempo from them.
    auto markBeats = [&] {
        for (SamplePos p : {44100, 88200, 132300}) {
            session.music().seek(p);
            session.run(CommandId::MarkBeatHere);
        }
    };
    markBeats();
    ASSERT_EQ(session.chart().beats.size(), 3u);

    // Cancel stops the command.
    session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
    session.run(Close);
    EXPECT_EQ(session.chart().beats.size(), 3u);
    session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
    session.script.openFile.push_back(session.writeMusic("other.wav", 44100));
    session.run(Open);
    EXPECT_EQ(session.script.openFile.size(), 1u); // no file dialog
    // The unused path is taken out so that no later command can pick it up.
    session.script.openFile.clear();
    session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
    session.run(Exit);
    // The timer still running is the sign that Exit was stopped and the shell was not shut down.
    EXPECT_TRUE(session.services().timerRunning(60));

    // Save whose Save As is cancelled did not save: the command stops too.
    session.script.saveChanges.push_back(SaveChangesAnswer::Save);
    session.script.saveFile.push_back(std::nullopt);
    session.run(Close);
    EXPECT_EQ(session.chart().beats.size(), 3u);

    // Save that succeeds, then the command goes on; afterwards nothing is asked.
    session.script.saveChanges.push_back(SaveChangesAnswer::Save);
    session.script.saveFile.push_back(session.dir.file("kept.sm"));
    session.run(Close);
    EXPECT_TRUE(std::filesystem::exists(session.dir.file("kept.sm")));
    // An empty chart shows that Close itself went through after the save, not just the save.
    EXPECT_TRUE(session.chart().beats.empty());
    EXPECT_EQ(session.state().songPath, "");
    EXPECT_TRUE(session.script.saveChanges.empty());

    // Discard goes on without saving.
    session.loadMusic(441000);
    markBeats();
    session.script.saveChanges.push_back(SaveChangesAnswer::Discard);
    session.run(Close);
    EXPECT_TRUE(session.chart().beats.empty());
}

// No music or beats are loaded here, so the title typed in the dialog is all that can make the
// work unsaved.
TEST(UnsavedWork, PropertiesEditedInTheDialogCount)
{
    ShellSession session;
    session.runWithDialog(CommandId::Properties, [](QDialog& dialog) {
        typeInto(dialog, 1013, "New Title");
        click(dialog, 1);
        return 1;
    });
    EXPECT_TRUE(session.shell->files().hasUnsavedWork());
    session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
    session.run(Close);
    EXPECT_EQ(session.song().title, "New Title");
}

TEST(OpenFlow, AFileDroppedOnTheWindowOpensAsOpenWould)
{
    ShellSession session;
    session.writeMusic("song.wav", 441000);
    const std::string song = session.writeSong("dropped.sm", "song.wav");
    // Both events below only point to this data, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song))});
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the window's answer can be read from the event on the next
    // line.
    QApplication::sendEvent(session.shell->mainWindow(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.shell->mainWindow(), &drop);
    // Without this turn of the event loop the song would not be open yet when the checks run.
    QApplication::processEvents(); // opened once the drop has ended
    EXPECT_EQ(session.state().songPath, song);
    EXPECT_EQ(session.song().title, "Demo");

    // openPath returns true even though the file is missing, so its result does not tell whether
    // anything was loaded; the message does, and the open song's path stays.
    EXPECT_TRUE(session.shell->files().openPath(session.dir.file("missing.wav")));
    EXPECT_EQ(session.messageTexts().back(), "The file " + session.dir.file("missing.wav") + " cannot be found.");
    EXPECT_EQ(session.state().songPath, song);
}
