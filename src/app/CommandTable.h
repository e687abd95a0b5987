#pragma once
// The one table behind the menu, the window shortcuts and the command dispatch. The menu is built
// from the rows in order; every command row's keys become window shortcuts; running a command
// looks its row up and calls the handler.
#include <vector>

#include "chart/Types.h"

enum class RowKind { Menu, Submenu, EndMenu, Separator, Command };

struct CommandRow {
    RowKind kind;
    CommandId id = 0;
    // As stored: "&" marks the mnemonic, the text after "\t" names the key. Null for the
    // commands that exist only as keys.
    const char* text = nullptr;
    // Window shortcuts in Qt's portable key text; the first one is shown in the menu.
    std::vector<const char*> keys;
    void (*handler)(CommandId) = nullptr;
};

const std::vector<CommandRow>& commandTable();
const CommandRow* findCommand(CommandId id);
// False when the number is no command: it then does nothing.
bool runCommand(CommandId id);

namespace Command {
inline constexpr CommandId GoTo = 104;
inline constexpr CommandId Open = 40009;
inline constexpr CommandId Close = 40014;
inline constexpr CommandId Save = 40245;
inline constexpr CommandId SaveAs = 40290;
inline constexpr CommandId Properties = 40175;
inline constexpr CommandId Exit = 40015;
inline constexpr CommandId MarkBeatHere = 40171;
inline constexpr CommandId ZoomIn = 40010;
inline constexpr CommandId ZoomOut = 40011;
inline constexpr CommandId InFull = 40188;
inline constexpr CommandId OutFull = 40185;
inline constexpr CommandId LeftArrow = 40263;
// File > Open Recent: the newest file first, then the next ones in order.
inline constexpr CommandId OpenRecentFirst = 40401;
inline constexpr CommandId OpenRecentLast = 40410;
inline constexpr CommandId ClearRecent = 40411;
}  // namespace Command
