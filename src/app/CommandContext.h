// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command acts on: the workspace, the frame painter, the file flows and the shell (for
// exiting and for the main window that owns the dialogs).
struct Workspace;
class FileFlows;
class FramePainter;
class Shell;

struct CommandContext {
    Workspace& workspace;
    FramePainter& painter;
    FileFlows& files;
    Shell& shell;
};
