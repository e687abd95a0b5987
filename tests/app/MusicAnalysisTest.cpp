// SPDX-License-Identifier: GPL-3.0-or-later
// The Sync menu's music analysis as a user meets it: Detect Tempo and Sync Check working in the
// background while their dialogs stay responsive, and the nudge keys.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QThread>
#include <sndfile.h>

#include <cmath>

#include "ShellSession.h"
#include "support/SyntheticBeats.h"

namespace {

// Control numbers within the two dialogs. Turned into text, they are the object names that
// findChild looks for.
constexpr int DetectStatus = 1201, DetectProgress = 1202, DetectCandidates = 1203;
constexpr int CheckStatus = 1211, CheckPlot = 1213, CheckReadOut = 1214;

// Drums at 140 BPM from 0.3 s, ten seconds long, loaded as the song's music.
synthbeats::Spec drums()
{
    // At 44100 Hz the first beat falls on sample 13230, and the beats are 60 / 140 s, or 18900
    // samples, apart. The tolerances in the tests are measured against these values.
    synthbeats::Spec spec;
    spec.material = synthbeats::Material::Drums;
    spec.bpm = 140;
    spec.firstBeat = 0.3;
    spec.seconds = 10;
    return spec;
}

// A failed ASSERT returns only from this helper; the calling test carries on without the music.
void loadGenerated(ShellSession& session, const synthbeats::Spec& spec)
{
    const std::string path = session.dir.file("drums.wav");
    ASSERT_TRUE(audiofixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, synthbeats::renderStereo16(spec)));
    ASSERT_TRUE(session.music().loadMusic(path, path));
}

// Runs the dialog's events (its progress timer among them) until `done` holds.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns at once without
    // processing events. After 30 seconds the result is false, which fails the caller's check
    // instead of hanging the run.
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        // The dialog learns of the background work through events on this thread, so waiting
        // without processing them would never end. The short sleep keeps the loop from spinning.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QListWidget* candidatesOf(QDialog& dialog) { return dialog.findChild<QListWidget*>(QString::number(DetectCandidates)); }

}  // namespace

TEST(DetectTempo, ProposesTheTempoAndOkLaysTheMarkersOverTheSong)
{
    ShellSession session;
    loadGenerated(session, drums());
    // Old markers far from the tempo to be found, so that the checks below can tell replaced
    // markers from kept ones.
    session.beatsAt({1000, 2000});
    const uint64_t edits = session.chart().timingEdits;
    std::string row;
    session.runWithDialog(CommandId::DetectTempo, [&](QDialog& dialog) {
        EXPECT_FALSE(controlEnabled(dialog, 1));  // nothing to accept while it listens
        // OK becoming enabled is the sign that the analysis has finished with a result.
        EXPECT_TRUE(waitUntil([&] { return controlEnabled(dialog, 1); }));
        EXPECT_EQ(dialog.findChild<QProgressBar*>(QString::number(DetectProgress))->value(), 100);
        row = candidatesOf(dialog)->item(0)->text().toStdString();
        click(dialog, 1);
        return dialog.result();
    });
    EXPECT_EQ(row.rfind("Whole song: 140.00", 0), 0u) << row;
    EXPECT_NE(row.find("from 0.300 s (confidence "), std::string::npos) << row;
    const std::vector<ChartObject>& beats = session.chart().beats;
    // Also guards the indexing below. Ten seconds at 140 BPM hold 23 beats from 0.3 s, so 20
    // leaves some room at the end.
    ASSERT_GE(beats.size(), 20u);
    EXPECT_NEAR(beats.front().samplePos, 0.3 * 44100, 44);  // within a millisecond
    EXPECT_NEAR(beats[1].samplePos - beats[0].samplePos, 60.0 / 140 * 44100, 1);
    EXPECT_TRUE(session.chart().layerShown(ObjectKind::Beat));
    // Dropping the old markers and laying all the new ones counts as a single timing edit.
    EXPECT_EQ(session.chart().timingEdits, edits + 1);
}

TEST(DetectTempo, AnotherCandidateCanBeChosen)
{
    ShellSession session;
    loadGenerated(session, drums());
    double chosenBpm = 0;
    session.runWithDialog(CommandId::DetectTempo, [&](QDialog& dialog) {
        EXPECT_TRUE(waitUntil([&] { return controlEnabled(dialog, 1); }));
        QListWidget* list = candidatesOf(dialog);
        EXPECT_GE(list->count(), 2);
        list->setCurrentRow(1);
        // Skips the fixed prefix and lets atof stop at the first character after the number. The
        // spacing of the markers must then match this tempo: 70 BPM, for example, would need 37800
        // samples.
        chosenBpm = std::atof(list->item(1)->text().toStdString().substr(std::string("Whole song: ").size()).c_str());
        click(dialog, 1);
        return dialog.result();
    });
    const std::vector<ChartObject>& beats = session.chart().beats;
    ASSERT_GE(beats.size(), 3u);
    EXPECT_NEAR(beats[2].samplePos - beats[1].samplePos, 60.0 / chosenBpm * 44100, 1);
}

TEST(DetectTempo, CancelStopsTheAnalysisAndLeavesTheMarkers)
{
    ShellSession session;
    loadGenerated(session, drums());
    session.beatsAt({1000, 2000});
    const uint64_t edits = session.chart().contentEdits;
    // No dialog result used here is -1, so the 2 checked below must come from the click.
    int result = -1;
    session.runWithDialog(CommandId::DetectTempo, [&](QDialog& dialog) {
        // Clicked without waiting, while the analysis may still be running.
        click(dialog, 2);
        result = dialog.result();
        return result;
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(session.chart().beats.size(), 2u);
    // An unchanged edit count also rules out markers that were replaced and then put back.
    EXPECT_EQ(session.chart().contentEdits, edits);
}

TEST(DetectTempo, MusicWithoutABeatSaysSoAndOffersNothing)
{
    ShellSession session;
    session.loadMusic(44100 * 3);
    session.runWithDialog(CommandId::DetectTempo, [&](QDialog& dialog) {
        // OK is never enabled in this case, so the wait is for the status text to change; waiting
        // for OK would run into the time limit.
        EXPECT_TRUE(waitUntil([&] { return controlText(dialog, DetectStatus) != "Listening to the music..."; }));
        EXPECT_EQ(controlText(dialog, DetectStatus), "No steady beat was found in the music.");
        EXPECT_FALSE(controlEnabled(dialog, 1));
        EXPECT_EQ(candidatesOf(dialog)->count(), 0);
        click(dialog, 2);
        return dialog.result();
    });
    EXPECT_TRUE(session.chart().beats.empty());
}

TEST(MusicAnalysis, WithoutMusicTheCommandsSaySoAndOpenNothing)
{
    ShellSession session;
    bool opened = false;
    // The callback runs only if a dialog opens after all. It then closes it with 2, so the test
    // fails on the flag instead of blocking.
    for (CommandId command : {CommandId::DetectTempo, CommandId::SyncCheck})
        session.runWithDialog(command, [&](QDialog&) { opened = true; return 2; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(session.messageTexts(), (std::vector<std::string>{"Load music before detecting its tempo.",
                                                                "Load music before checking the markers against it."}));
}

TEST(SyncCheck, ReadsOutTheOffsetsAndAClickOnAPointMovesTheCursor)
{
    ShellSession session;
    const synthbeats::Spec spec = drums();
    loadGenerated(session, spec);
    // Every marker 5 ms late.
    std::vector<SamplePos> markers;
    // 5 ms are 220.5 samples. Rounding to whole samples shifts a marker by about 0.01 ms at most,
    // too little to change the "+5.0 ms" read out below.
    for (double t : synthbeats::beatTimes(spec))
        markers.push_back(static_cast<SamplePos>(std::lround((t + 0.005) * 44100)));
    session.beatsAt(markers);
    std::string readOut;
    session.runWithDialog(CommandId::SyncCheck, [&](QDialog& dialog) {
        EXPECT_TRUE(waitUntil([&] { return !controlText(dialog, CheckReadOut).empty(); }));
        readOut = controlText(dialog, CheckReadOut);
        EXPECT_NE(controlText(dialog, CheckStatus).find("Click a point"), std::string::npos);
        // The sixth marker's point: across by its time, up by 5 of the 10 ms of the scale.
        dialog.show();
        QWidget* plot = dialog.findChild<QWidget*>(QString::number(CheckPlot));
        // Must equal the margin the plot draws with, or the click misses the point. In a plot 628
        // wide, 600 pixels span the music, and the sixth marker at about 2.448 s lies near x =
        // 161.
        const double margin = 14;
        const SamplePos marker = markers[5];
        const QPointF at(margin + (plot->width() - 2 * margin) * marker / session.music().length(),
                         plot->height() / 2.0 - (plot->height() / 2.0 - margin) * 0.5);
        QMouseEvent press(QEvent::MouseButtonPress, at, plot->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &press);
        // The cursor must land exactly on the marker. At that width a pixel covers 735 samples, so
        // the time under the mouse alone would not be exact enough.
        EXPECT_EQ(session.music().position(), marker);
        click(dialog, 1);
        return dialog.result();
    });
    // Only the start of the text is compared, and the spread is left open after "0." because its
    // decimals depend on the detected onsets.
    EXPECT_EQ(readOut.rfind("Whole song: " + std::to_string(markers.size()) + " of " + std::to_string(markers.size()) +
                                " markers near an onset; median +5.0 ms, spread 0.",
                            0),
              0u)
        << readOut;
    // The stretch starts at the first marker: 0.3 s plus the 5 ms it was moved.
    EXPECT_NE(readOut.find("\nFrom 0.305 s, 140.000 BPM: "), std::string::npos) << readOut;
}

TEST(SyncCheck, WithoutMarkersThereIsNothingToCheck)
{
    ShellSession session;
    session.loadMusic(44100);
    bool opened = false;
    session.runWithDialog(CommandId::SyncCheck, [&](QDialog&) { opened = true; return 2; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(session.messageTexts(), (std::vector<std::string>{"There are no beat markers to check."}));
}

TEST(NudgeKeys, MoveTheWholeSongsMarkersOneEditPerPress)
{
    ShellSession session;
    session.loadMusic(44100 * 2);
    session.beatsAt({10000, 32050});
    const uint64_t edits = session.chart().contentEdits;
    session.pressKey(Qt::Key_Right, Qt::ControlModifier);  // 1 ms later: 44.1 samples, 44 now
    EXPECT_EQ(session.chart().beats.front().samplePos, 10044);
    // 10 ms are exactly 441 samples, which leads to 9603.
    session.pressKey(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);  // 10 ms earlier
    EXPECT_EQ(session.chart().beats.front().samplePos, 10044 - 441);
    session.pressKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    session.pressKey(Qt::Key_Left, Qt::ControlModifier);
    // The four nudges cancel out. Returning to exactly 10000 shows that rounding 44.1 to whole
    // samples leaves no drift behind.
    EXPECT_EQ(session.chart().beats.front().samplePos, 10000);
    // Four presses make four edits although each moves two markers.
    EXPECT_EQ(session.chart().contentEdits, edits + 4);
}
