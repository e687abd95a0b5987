// SPDX-License-Identifier: GPL-3.0-or-later
// Varnock Studio: the entry point.
#include <QApplication>
#include <QStandardPaths>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VarnockVersion.h"
#include "app/ProgramIcon.h"
#include "app/RecoveryGuard.h"
#include "app/Shell.h"
#include "document/Workspace.h"
#include "document/AudioExport.h"
#include "document/FileInfo.h"
#include "document/SongFileTools.h"
#include "document/TempoReport.h"

static const char* const UsageLine =
    "usage: varnock-studio [FILE | --version | --info FILE | --resave IN.sm OUT.sm | --detect-tempo MUSIC |\n"
    "                      --export-audio IN.sm OUT.wav [--tick] [--metronome] [--rate R] [--difficulty NAME] |\n"
    "                      --help]\n";

static int usage()
{
    std::fputs(UsageLine, stderr);
    return 2;
}

static int help()
{
    std::fputs(UsageLine, stdout);
    std::fputs("\n"
               "  FILE                   open a .sm song or a music file (MP3, Ogg Vorbis, WAV), as File > Open would\n"
               "  --version              print the version text\n"
               "  --info FILE            print what the editor reads from FILE, as JSON\n"
               "  --resave IN.sm OUT.sm  read a song and save it again, as Save As would\n"
               "  --detect-tempo MUSIC   print the tempo and first beat (seconds) found in MUSIC, with a tempo per\n"
               "                         section where it changes, as JSON\n"
               "  --export-audio IN.sm OUT.wav [--tick] [--metronome] [--rate R] [--difficulty NAME]\n"
               "                         write the song's music as a 16-bit WAV, with a tick on each arrow of the\n"
               "                         chart (easy, medium, hard or challenge; easy by default) and a click on each\n"
               "                         beat (a higher one on each measure) mixed in at their exact samples; with\n"
               "                         --rate, played at R times its speed (0.25 to 1.5), the pitch kept\n"
               "  --help                 print this help\n"
               "\n"
               "The view choices and recent files are kept in $XDG_CONFIG_HOME/Varnock/Varnock Studio.conf\n"
               "(~/.config when XDG_CONFIG_HOME is not set).\n",
               stdout);
    return 0;
}

// Qt ends the process on its own when it cannot reach a display; say so first and end with 1.
static bool displayReachable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    const bool hasX = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    const bool hasWayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
    if (name.empty())
        return hasX || hasWayland;
    if (name.rfind("xcb", 0) == 0)
        return hasX;
    if (name.rfind("wayland", 0) == 0)
        return hasWayland;
    return true; // offscreen, vnc, linuxfb and the like need no display server
}

int main(int argc, char** argv)
{
    // A song or music file to open at start, as Open would.
    std::string startFile;
    if (argc == 2 && argv[1][0] != '-') {
        startFile = argv[1];
    } else if (argc >= 2) {
        const std::string option = argv[1];
        if ((option == "--help" || option == "-h") && argc == 2)
            return help();
        if (option == "--version" && argc == 2) {
            std::printf("%s\n", ShellState::VersionText);
            return 0;
        }
        if (option == "--info" && argc == 3)
            return printFileInfo(argv[2]);
        if (option == "--detect-tempo" && argc == 3)
            return printTempoDetection(argv[2]);
        if (option == "--export-audio")
            return exportSongAudio(argc - 2, argv + 2);
        if (option == "--resave" && argc == 4)
            return resaveSong(argv[2], argv[3]);
        return usage();
    }

    if (!displayReachable()) {
        std::fprintf(stderr, "varnock-studio: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        return 1;
    }

    // The workspace outlives the application and the shell. Its audio output opens on the first play.
    Workspace workspace;
    QApplication application(argc, argv);
    // Files and dialogs always use "." as the decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The settings file's folder and name in the XDG config folder, and the desktop entry that
    // window systems match the window with.
    QApplication::setOrganizationName(QStringLiteral("Varnock"));
    QApplication::setApplicationName(QStringLiteral("Varnock Studio"));
    QApplication::setApplicationVersion(QStringLiteral(VARNOCK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.varnock.Studio"));
    QApplication::setWindowIcon(programIcon());

    Shell shell(workspace, SettingsStore::userSettingsPath());
    // The window stays responsive while music decodes, and shows the new song as it does.
    shell.files().loadInBackground = true;
    shell.files().showWhileLoading = true;
    // Unsaved work is kept in the program's own data folder, never beside the user's files.
    RecoveryGuard recovery(shell, workspace, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    recovery.watchSignals();
    if (!shell.startUp())
        return 1;
    // Work kept by a run that did not end cleanly comes first; a file named at start then asks
    // about it as Open would.
    recovery.offerRestore();
    if (!startFile.empty())
        shell.openAfterFirstPaint(startFile);
    return QApplication::exec();
}
