#include "app/Commands.h"

#include "app/Dialogs.h"
#include "app/FileFlows.h"
#include "app/InputRouting.h"
#include "app/Shell.h"
#include "app/core/AppObjects.h"

void drawFrameNow()
{
    frameTick();
    WindowServices::instance()->paintNow();
}

namespace Commands {

void open(CommandId) { Shell::instance()->files().open(); }
void close(CommandId) { Shell::instance()->files().close(); }
void save(CommandId) { Shell::instance()->files().save(); }
void saveAs(CommandId) { Shell::instance()->files().saveAs(); }
void properties(CommandId) { showDialog(110); }
void exit(CommandId) { Shell::instance()->exitProgram(); }

void rewind(CommandId) { MusicPlayer::instance()->seek(0); }

void playPause(CommandId)
{
    MusicPlayer* music = MusicPlayer::instance();
    if (music->isPlaying())
        music->pause();
    else
        music->play();
}

void deleteSelected(CommandId) { BeatChart::instance()->deleteSelected(); }
void selectAll(CommandId) { BeatChart::instance()->setSelection(true, false); }
void selectNone(CommandId) { BeatChart::instance()->setSelection(false, false); }
void invertSelection(CommandId) { BeatChart::instance()->setSelection(false, true); }

void insertArrow(CommandId command)
{
    // 40263, 40265, 40267, 40269: Left, Down, Up, Right.
    const int32_t column = (command - 40263) / 2;
    BeatChart* chart = BeatChart::instance();
    if (chart->canInsertArrow())
        chart->insert(InsertArrowHere, column);
}

void insertStop(CommandId)
{
    BeatChart* chart = BeatChart::instance();
    if (chart->canInsertStop())
        chart->insert(InsertStopHere);
}

// Each toggle reads the object's own flag: the menu marks are never read back.
void toggleWaveform(CommandId) { ZoomView::instance()->setShowWaveform(!ZoomView::instance()->showWaveform); }
void toggleBeats(CommandId) { BeatLayer::instance()->setShown(!BeatLayer::instance()->isShown()); }
void toggleStops(CommandId) { StopLayer::instance()->setShown(!StopLayer::instance()->isShown()); }
void toggleArrows(CommandId) { ArrowLayer::instance()->setShown(!ArrowLayer::instance()->isShown()); }

void chooseDifficulty(CommandId command)
{
    ArrowLayer::instance()->setShown(true);
    ArrowLayer::instance()->setDifficulty(command - 40340);
}

void toggleFramerate(CommandId) { Renderer::instance()->setShowFramerate(!Renderer::instance()->isShown()); }

void chooseTimeFormat(CommandId command)
{
    const TimeFormat format = command == 40016   ? TimeFormat::Samples
                              : command == 40191 ? TimeFormat::Beats
                                                 : TimeFormat::Normal;
    MusicPlayer::instance()->setTimeFormat(format);
}

void zoom(CommandId command) { ZoomView::instance()->handleViewCommand(command); }

void markBeatHere(CommandId) { BeatChart::instance()->insert(MarkBeatHere); }
void markNextBeat(CommandId) { BeatChart::instance()->insert(MarkNextBeat); }

void autofillBeats(CommandId)
{
    BeatLayer::instance()->setShown(true);
    drawFrameNow();
    showDialog(18);
}

void chooseSnap(CommandId command)
{
    int32_t divisions = 0;
    switch (command) {
    case 40210: divisions = 1; break;
    case 40209: divisions = 2; break;
    case 40208: divisions = 3; break;
    case 40207: divisions = 4; break;
    case 40206: divisions = 6; break;
    case 40205: divisions = 8; break;
    case 40204: divisions = 12; break;
    case 40202: divisions = 16; break;
    default: break;
    }
    MusicPlayer::instance()->setSnap(divisions, false);
}

void toggleMusic(CommandId) { MusicPlayer::instance()->setMuted(!MusicPlayer::instance()->isMuted()); }
void options(CommandId) { showDialog(107); }
void about(CommandId) { showDialog(111); }
void goTo(CommandId) { showDialog(104); }
void moveCursor(CommandId command) { navigate(command); }
void stepSnap(CommandId command) { ::stepSnap(command); }

}  // namespace Commands
