// SPDX-License-Identifier: GPL-3.0-or-later
// A song that shows at once while its music decodes, as a table of states through the window:
// the load starts (the new song shown, its waveform partly ready), goes on, plays, refuses
// edits; a cancel, a failure or a second open brings the song kept aside back as it was; a
// completed load leaves what a blocking open gives. Each load is held at its first stretch, so
// the states do not hang on timing.
#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "ShellSession.h"
#include "app/EditView.h"
#include "app/MainWindow.h"
#include "app/RecoveryGuard.h"
#include "app/undo/EditHistory.h"
#include "timeline/PeakTables.h"

namespace {

struct ShownLoad : testing::Test {
    ShownLoad()
    {
        session.writeMusic("old.wav", 44100 * 3);
        session.shell->openPath(session.writeSong("old.sm", "old.wav"));
        // Unsaved work with its history, and a place in the song.
        session.music().seek(30000);
        session.run(CommandId::MarkBeatHere);
        session.run(CommandId::Snap16th);
        session.music().seek(20000);
        before = seen();
        EXPECT_TRUE(before.modified);
        EXPECT_FALSE(before.undoText.isEmpty());

        session.writeMusic("long.wav", 44100 * 20);
        longSong = session.writeSong("long.sm", "long.wav");
        files().loadInBackground = true;
        files().showWhileLoading = true;
        files().holdLoadsAt = 1;
    }

    FileFlows& files() { return session.shell->files(); }
    EditHistory& history() { return session.shell->history(); }

    // Runs the event loop until `done` (a stuck load fails the test).
    template <typename Done>
    void runUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(done());
    }
    // Opens after the question about the unsaved work, answered Discard.
    void openDiscarding(const std::string& path)
    {
        session.script.saveChanges.push_back(SaveChangesAnswer::Discard);
        session.shell->openPath(path);
        runUntil([&] { return files().showingLoad(); });
    }

    // Opens while a loading song shows: no question is asked (one would take the Cancel left
    // for it), and the new song shows in turn.
    void openAskingNothing(const std::string& path)
    {
        session.script.saveChanges.push_back(SaveChangesAnswer::Cancel);
        session.shell->openPath(path);
        EXPECT_EQ(session.script.saveChanges.size(), 1u);
        session.script.saveChanges.clear();
        runUntil([&] { return files().showingLoad() && session.state().songPath == path; });
    }

    // The song as the user sees and the history holds it.
    struct Seen {
        std::string title;
        std::string songPath;
        SamplePos length;
        std::vector<SamplePos> beats;
        bool modified;
        QString undoText;
        SamplePos position;
        int32_t snap;
        bool operator==(const Seen&) const = default;
    };
    Seen seen()
    {
        std::vector<SamplePos> beats;
        for (const ChartObject& beat : session.chart().beats)
            beats.push_back(beat.samplePos);
        return {session.services().title(), session.state().songPath, session.music().length(), beats,
                session.services().modified(),  history().undoText(),  session.music().position(),
                session.music().snapIndex()};
    }

    ShellSession session;
    Seen before;
    std::string longSong;
};

std::ostream& operator<<(std::ostream& out, const ShownLoad::Seen& s)
{
    return out << s.title << " | " << s.songPath << " | " << s.length << " | " << s.beats.size() << " beats | "
               << s.modified << " | " << s.undoText.toStdString() << " | " << s.position << " | " << s.snap;
}

}  // namespace

TEST_F(ShownLoad, StartShowsTheNewSongAtOnceAndItPlaysButTakesNoEdit)
{
    openDiscarding(longSong);
    ASSERT_TRUE(files().loading());
    // The new song, read with the music's final length: 120 BPM over twenty seconds.
    EXPECT_EQ(session.state().songPath, longSong);
    EXPECT_EQ(session.services().title(), "Varnock Studio - [Demo]");
    EXPECT_EQ(session.music().length(), 44100 * 20);
    EXPECT_EQ(session.chart().beats.size(), 41u);
    EXPECT_FALSE(session.services().modified());
    EXPECT_FALSE(history().canUndo());
    EXPECT_EQ(session.services().statusText(0).rfind("Loading... ", 0), 0u);
    // The waveform over the first stretch only.
    const PeakTables& peaks = session.workspace->zoomView.peaks();
    EXPECT_EQ(peaks.entryCount(1), 44100 * 20);
    EXPECT_GT(peaks.readyFrames(), 0);
    EXPECT_LT(peaks.readyFrames(), 44100 * 20);
    const int64_t ready = session.workspace->transport.readyLength();
    EXPECT_EQ(ready, peaks.readyFrames());

    // Play where the music is decoded, not beyond it.
    session.music().seek(static_cast<uint32_t>(ready + 1000));
    EXPECT_FALSE(session.music().play());
    session.music().seek(0);
    EXPECT_TRUE(session.music().play());
    EXPECT_TRUE(session.music().isPlaying());
    session.music().pause();

    // Edits are refused, and the status bar says why.
    for (CommandId edit : {CommandId::MarkBeatHere, CommandId::Undo, CommandId::RightArrow}) {
        SCOPED_TRACE(edit);
        session.run(edit);
        EXPECT_EQ(session.chart().beats.size(), 41u);
        EXPECT_TRUE(session.chart().currentArrows().empty());
        EXPECT_EQ(session.services().statusText(0), FileFlows::RefusedWhileLoadingText);
    }
    EXPECT_FALSE(history().canUndo());
    // Scrolling and zooming still go.
    session.run(CommandId::ZoomIn);
    EXPECT_TRUE(files().loading());
}

TEST_F(ShownLoad, CancelBringsTheKeptSongBackAsItWas)
{
    openDiscarding(longSong);
    session.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(files().loading());
    EXPECT_FALSE(files().showingLoad());
    EXPECT_EQ(seen(), before);
    EXPECT_TRUE(session.messageTexts().empty());
    // Its history works on it as before.
    session.run(CommandId::Undo);
    EXPECT_EQ(session.chart().beats.size(), before.beats.size() - 1);
    EXPECT_FALSE(session.services().modified());
}

// The kept song came back from a copy composed in a folder of its own; saved, it names its music
// as its own file did, not by a way from that folder.
TEST_F(ShownLoad, ASongBroughtBackSavesItsMusicNameAsItWas)
{
    openDiscarding(longSong);
    session.pressKey(Qt::Key_Escape);
    ASSERT_EQ(seen(), before);
    session.run(CommandId::Save);
    std::ifstream in(session.state().songPath, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("#MUSIC:old.wav;"), std::string::npos) << saved.substr(0, 200);
}

// The editor as started, or with music just opened, holds nothing a save would write: it is kept
// and brought back all the same.
TEST_F(ShownLoad, CancelBringsBackTheEditorAsStartedAndMusicJustOpened)
{
    ShellSession fresh;
    fresh.writeMusic("long.wav", 44100 * 20);
    const std::string song = fresh.writeSong("long.sm", "long.wav");
    fresh.shell->files().loadInBackground = true;
    fresh.shell->files().showWhileLoading = true;
    fresh.shell->files().holdLoadsAt = 1;
    for (bool withMusic : {false, true}) {
        SCOPED_TRACE(withMusic);
        if (withMusic)
            fresh.loadMusic(44100 * 2);
        const std::string title = fresh.services().title();
        const SamplePos length = fresh.music().length();
        const bool barShown = fresh.workspace->positionBar.shown;
        fresh.shell->openPath(song);
        runUntil([&] { return fresh.shell->files().showingLoad(); });
        EXPECT_EQ(fresh.music().length(), 44100 * 20);
        fresh.pressKey(Qt::Key_Escape);
        EXPECT_FALSE(fresh.shell->files().loading());
        EXPECT_EQ(fresh.services().title(), title);
        EXPECT_EQ(fresh.music().length(), length);
        EXPECT_EQ(fresh.workspace->positionBar.shown, barShown);
        EXPECT_TRUE(fresh.chart().beats.empty());
        EXPECT_TRUE(fresh.state().songPath.empty());
        EXPECT_FALSE(fresh.services().modified());
    }
}

TEST_F(ShownLoad, FailureBringsTheKeptSongBackWithTheMessage)
{
    const std::string music = session.dir.file("long.wav");
    openDiscarding(music);
    EXPECT_EQ(session.music().length(), 44100 * 20);
    // Gone before the other stretches are read: the decode from start to end fails too.
    std::filesystem::remove(music);
    files().releaseLoadHold();
    runUntil([&] { return !files().loading(); });
    EXPECT_EQ(seen(), before);
    const std::vector<std::string> messages = session.messageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot decode ", 0), 0u) << messages[0];
}

// A kept song whose copy cannot be read back is not lost in silence: the copy stays, and the
// user is told where it is.
TEST_F(ShownLoad, AKeptSongThatCannotBeReadBackLeavesItsCopyAndSaysWhere)
{
    openDiscarding(longSong);
    // The kept copy made unreadable: a folder where the file was.
    std::filesystem::path copy;
    const std::string prefix = "varnock-kept-" + std::to_string(getpid()) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && std::filesystem::exists(entry.path() / "kept.sm"))
            copy = entry.path() / "kept.sm";
    ASSERT_FALSE(copy.empty());
    std::filesystem::remove(copy);
    std::filesystem::create_directory(copy);

    session.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(files().loading());
    const std::vector<std::string> messages = session.messageTexts();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), FileFlows::KeptSongLostText + copy.string() + "\".");
    EXPECT_TRUE(std::filesystem::exists(copy.parent_path())) << "the copy's folder stays";
    EXPECT_FALSE(history().canUndo()) << "no history over an empty editor";
    std::filesystem::remove_all(copy.parent_path());
}

TEST_F(ShownLoad, ASecondOpenReplacesTheLoadAndCompletesAsABlockingOpen)
{
    session.writeMusic("other.wav", 44100 * 15);
    const std::string other = session.writeSong("other.sm", "other.wav");
    openDiscarding(longSong);
    // The kept song was asked about when the first load began: the second open asks nothing
    // (the answer left would cancel it), and its load keeps that song aside in turn.
    openAskingNothing(other);
    EXPECT_EQ(session.state().songPath, other);
    EXPECT_EQ(session.music().length(), 44100 * 15);

    session.music().seek(1000);
    files().releaseLoadHold();
    runUntil([&] { return !files().loading(); });
    EXPECT_FALSE(files().showingLoad());
    const Seen loaded = seen();
    const std::shared_ptr<const DecodedAudio> music = session.music().music();
    const PeakTables& peaks = session.workspace->zoomView.peaks();
    EXPECT_EQ(session.workspace->transport.readyLength(), 44100 * 15);
    EXPECT_EQ(session.music().position(), 1000) << "the place is kept";

    // The same file opened blocking, in a session of its own.
    ShellSession blocking;
    blocking.shell->openPath(other);
    Seen expected{blocking.services().title(),
                  other,
                  blocking.music().length(),
                  {},
                  blocking.services().modified(),
                  blocking.shell->history().undoText(),
                  1000,
                  loaded.snap};
    for (const ChartObject& beat : blocking.chart().beats)
        expected.beats.push_back(beat.samplePos);
    EXPECT_EQ(loaded, expected);
    EXPECT_FALSE(history().canUndo());
    EXPECT_EQ(music->samples, blocking.music().music()->samples);
    const PeakTables& blockingPeaks = blocking.workspace->zoomView.peaks();
    EXPECT_EQ(peaks.readyFrames(), blockingPeaks.readyFrames());
    for (int number = 3; number <= PeakTables::kTableCount; ++number)
        EXPECT_EQ(peaks.table(number), blockingPeaks.table(number)) << "table " << number;
    EXPECT_TRUE(session.messageTexts().empty());
}

// The recovery copy is the kept song's while a loading one is shown: the minute's write leaves it,
// and an ending signal brings the kept song back and keeps its work.
TEST_F(ShownLoad, TheRecoveryCopyStaysTheKeptSongs)
{
    audiofixtures::TempDir appData;
    RecoveryGuard guard(*session.shell, *session.workspace, appData.path());
    guard.keepWork();
    ASSERT_TRUE(guard.file().exists());
    const std::string kept = audiofixtures::readBytes(guard.file().songFile());

    openDiscarding(longSong);
    guard.keepWork();
    ASSERT_TRUE(guard.file().exists());
    EXPECT_EQ(audiofixtures::readBytes(guard.file().songFile()), kept);

    guard.endOnSignal();
    EXPECT_FALSE(files().loading());
    Seen stopped = before;
    stopped.position = 0;  // the ending signal stops the music
    EXPECT_EQ(seen(), stopped);
    EXPECT_EQ(audiofixtures::readBytes(guard.file().songFile()), kept);
}

// The stretches decline on the way (the file cut short after the song showed): the music is
// decoded from start to end after all, shorter and ending early, and the song read again with it,
// where the user was, playing.
TEST_F(ShownLoad, DecodedOtherwiseInTheEndTheSongIsReadAgainWhereTheUserWas)
{
    openDiscarding(longSong);
    const std::shared_ptr<const DecodedAudio> shown = session.music().music();
    // Within the first stretch, which is all that is decoded.
    const auto where = static_cast<SamplePos>(session.workspace->transport.readyLength() / 2);
    session.music().seek(static_cast<uint32_t>(where));
    ASSERT_TRUE(session.music().play());
    const std::string music = session.dir.file("long.wav");
    audiofixtures::writeBytes(music, audiofixtures::readBytes(music).substr(0, 44 + 4 * 44100 * 10));
    files().releaseLoadHold();
    runUntil([&] { return !files().loading(); });
    EXPECT_NE(session.music().music(), shown);
    EXPECT_EQ(session.music().length(), 44100 * 10);
    EXPECT_TRUE(session.music().endsEarly());
    EXPECT_EQ(session.chart().beats.size(), 21u) << "read again with the final length";
    EXPECT_EQ(session.state().songPath, longSong);
    EXPECT_GE(session.music().position(), where);
    EXPECT_TRUE(session.music().isPlaying());
    EXPECT_EQ(session.workspace->transport.readyLength(), session.music().length());
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(session.services().modified());
}

// A song whose music fails after it showed ends as a blocking open ends it: the song without
// music, and the message.
TEST_F(ShownLoad, ASongWhoseMusicFailsIsReadWithoutItAsABlockingOpen)
{
    openDiscarding(longSong);
    std::filesystem::remove(session.dir.file("long.wav"));
    files().releaseLoadHold();
    runUntil([&] { return !files().loading(); });
    EXPECT_FALSE(files().showingLoad());
    EXPECT_EQ(session.state().songPath, longSong);
    EXPECT_FALSE(session.music().hasMusic());
    EXPECT_FALSE(history().canUndo());
    const std::vector<std::string> messages = session.messageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("long.wav"), std::string::npos) << messages[0];
}

// A saved song kept aside and brought back saves as it would have without the load: its file,
// music name and all, is what the user had.
TEST_F(ShownLoad, ACancelledLoadLeavesASavedSongSavingAsBefore)
{
    session.run(CommandId::Save);
    const std::string oldSong = session.state().songPath;
    const std::string saved = audiofixtures::readBytes(oldSong);
    ASSERT_NE(saved.find("#MUSIC:old.wav;"), std::string::npos);

    openDiscarding(longSong);
    session.pressKey(Qt::Key_Escape);
    ASSERT_EQ(session.state().songPath, oldSong);
    EXPECT_FALSE(session.services().modified());
    session.run(CommandId::MarkBeatHere);
    session.run(CommandId::Undo);
    session.run(CommandId::Save);
    EXPECT_EQ(audiofixtures::readBytes(oldSong), saved);
}

// The second open asked nothing, so the kept song's unsaved work must still be there when that
// load is cancelled in turn.
TEST_F(ShownLoad, ASecondOpenCancelledBringsBackTheFirstKeptSongsWork)
{
    session.writeMusic("other.wav", 44100 * 15);
    const std::string other = session.writeSong("other.sm", "other.wav");
    openDiscarding(longSong);
    openAskingNothing(other);
    session.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(files().loading());
    EXPECT_EQ(seen(), before);
}

// Only presses that edit the chart are refused while a loading song shows: the position bar,
// the waveform, the wheel, the zoom and play go on, and a marker can be clicked but not dragged.
TEST_F(ShownLoad, NavigationWorksWhileOnlyDragsThatEditAreRefused)
{
    openDiscarding(longSong);
    EditView* view = session.shell->mainWindow()->editView();
    auto press = [&](int x, int y) {
        emit view->mouseMoved(x, y);
        emit view->mousePressed(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    };
    auto release = [&] { emit view->mouseReleased(Qt::LeftButton); };

    // The position bar seeks, from the press and along its drag.
    const ChartObject* bar = session.chart().overlay(ObjectKind::PositionBarArea);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->visible);
    press((bar->left + bar->right) / 2, bar->bottom - 2);
    const SamplePos nearEnd = session.music().position();
    EXPECT_GT(nearEnd, 44100 * 15);
    emit view->mouseMoved((bar->left + bar->right) / 2, bar->top + 2);
    release();
    EXPECT_LT(session.music().position(), 44100 * 5);
    EXPECT_NE(session.services().statusText(0), FileFlows::RefusedWhileLoadingText);

    // The wheel moves the position, Ctrl with it zooms, and the zoom and play commands run.
    session.music().seek(0);
    const SamplePos start = session.music().position();
    emit view->wheelTurned(-120 * 4, Qt::NoModifier, Qt::NoButton);
    EXPECT_NE(session.music().position(), start);
    const ZoomView::Zoom zoom = session.workspace->zoomView.zoom();
    session.run(CommandId::ZoomIn);
    EXPECT_NE(session.workspace->zoomView.zoom().level, zoom.level);
    session.music().seek(0);
    session.run(CommandId::PlayPause);
    EXPECT_TRUE(session.music().isPlaying());
    session.run(CommandId::PlayPause);

    // A marker: the press seeks to it, its drag moves nothing, and the status says why.
    session.music().seek(0);
    const ChartObject* marker = nullptr;
    for (const ChartObject& beat : session.chart().beats)
        if (beat.visible && beat.samplePos > 0 && !marker)
            marker = &beat;
    ASSERT_NE(marker, nullptr);
    const std::vector<SamplePos> beats = seen().beats;
    const SamplePos markerAt = marker->samplePos;
    press((marker->left + marker->right) / 2, (marker->top + marker->bottom) / 2);
    EXPECT_EQ(session.music().position(), markerAt);
    emit view->mouseMoved((marker->left + marker->right) / 2, (marker->top + marker->bottom) / 2 + 40);
    release();
    EXPECT_EQ(seen().beats, beats);
    EXPECT_EQ(session.services().statusText(0), FileFlows::RefusedWhileLoadingText);
    EXPECT_FALSE(session.services().modified());
    EXPECT_FALSE(history().canUndo());
    // The middle button marks a beat: refused.
    emit view->mousePressed(Qt::MiddleButton, Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(seen().beats, beats);
    EXPECT_TRUE(files().loading());
}

// A song a save cannot write whole (here a stop after the last marker, which no beat of the file
// can hold) is not kept aside: its load shows only once done, as without showing, and until then
// the editor keeps the song as it is.
TEST_F(ShownLoad, ASongASaveWouldChangeIsNotKeptAndTheLoadShowsWhenDone)
{
    const SamplePos last = session.chart().beats.back().samplePos;
    ChartObject stop;
    stop.kind = static_cast<int32_t>(ObjectKind::ArrowStop);
    stop.samplePos = last + 100;
    stop.column = 0;
    ChartObject stopEnd = stop;
    stopEnd.samplePos = last + 200;
    stopEnd.column = 1;
    session.chart().stops = {stop, stopEnd};
    const Seen lossy = seen();

    session.script.saveChanges.push_back(SaveChangesAnswer::Discard);
    session.shell->openPath(longSong);
    ASSERT_TRUE(files().loading());
    // Held at its first stretch, whose tables are ready within a few polls: none shows it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(files().showingLoad());
    }
    EXPECT_EQ(seen(), lossy);
    EXPECT_EQ(session.chart().stops.size(), 2u);

    files().releaseLoadHold();
    runUntil([&] { return !files().loading(); });
    EXPECT_EQ(session.state().songPath, longSong);
    EXPECT_EQ(session.music().length(), 44100 * 20);
    EXPECT_TRUE(session.chart().stops.empty());
    EXPECT_TRUE(session.messageTexts().empty());
}
