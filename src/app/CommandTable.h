// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one table behind the menu, the window shortcuts, the command dispatch and the menu's check
// marks. The menu is built from the rows in order; every command row's keys become window
// shortcuts; running a command looks its row up and calls the handler; a row with a check
// predicate shows a check mark computed from the program's state.
#include <vector>

#include "app/CommandId.h"

struct CommandContext;

enum class RowKind { Menu, Submenu, EndMenu, Separator, Command };

struct CommandRow {
    RowKind kind;
    CommandId id = CommandId::None;
    // As stored: "&" marks the mnemonic, the text after "\t" names the key. Null for the
    // commands that exist only as keys.
    const char* text = nullptr;
    // Window shortcuts in Qt's portable key text; the first one is shown in the menu.
    std::vector<const char*> keys;
    void (*handler)(CommandContext&, CommandId) = nullptr;
    // The item's check mark; null for items without one.
    bool (*checked)(const CommandContext&) = nullptr;
    // What a key-only command does, as Help > Keyboard Shortcuts and the README list it.
    const char* keyHelp = nullptr;
};

const std::vector<CommandRow>& commandTable();
const CommandRow* findCommand(CommandId id);
// False when the number is no command: it then does nothing.
bool runCommand(CommandContext& context, CommandId id);
