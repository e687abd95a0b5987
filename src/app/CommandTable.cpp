#include "app/CommandTable.h"

#include <map>

#include "app/Commands.h"

namespace {

CommandRow menu(const char* text) { return {RowKind::Menu, 0, text, {}, nullptr}; }
CommandRow submenu(const char* text) { return {RowKind::Submenu, 0, text, {}, nullptr}; }
CommandRow endMenu() { return {RowKind::EndMenu, 0, nullptr, {}, nullptr}; }
CommandRow separator() { return {RowKind::Separator, 0, nullptr, {}, nullptr}; }
CommandRow item(CommandId id, const char* text, void (*handler)(CommandId), std::vector<const char*> keys = {})
{
    return {RowKind::Command, id, text, std::move(keys), handler};
}
CommandRow key(CommandId id, std::vector<const char*> keys, void (*handler)(CommandId))
{
    return {RowKind::Command, id, nullptr, std::move(keys), handler};
}

std::vector<CommandRow> buildTable()
{
    using namespace Commands;
    return {
        menu("&File"),
        item(40009, "&Open...\tCtrl+O", open, {"Ctrl+O"}),
        // The shell owns the recent-file list: it names these items and runs them.
        submenu("Open &Recent"),
        item(40401, "Recent File 1", nullptr),
        item(40402, "Recent File 2", nullptr),
        item(40403, "Recent File 3", nullptr),
        item(40404, "Recent File 4", nullptr),
        item(40405, "Recent File 5", nullptr),
        item(40406, "Recent File 6", nullptr),
        item(40407, "Recent File 7", nullptr),
        item(40408, "Recent File 8", nullptr),
        item(40409, "Recent File 9", nullptr),
        item(40410, "Recent File 10", nullptr),
        separator(),
        item(40411, "&Clear Recent Files", nullptr),
        endMenu(),
        item(40014, "&Close", close),
        separator(),
        item(40245, "&Save...\tCtrl+S", save, {"Ctrl+S"}),
        item(40290, "Save &As...", saveAs),
        separator(),
        item(40175, "Properties...", properties),
        separator(),
        item(40015, "E&xit", exit),
        endMenu(),

        menu("&Edit"),
        item(40002, "Rewind\tW", rewind, {"W"}),
        item(40006, "Play/Pause\tSpace", playPause, {"Space"}),
        separator(),
        item(40180, "Delete\tDel", deleteSelected, {"Del"}),
        separator(),
        submenu("Select"),
        item(40192, "Select All\tCtrl+A", selectAll, {"Ctrl+A"}),
        item(40193, "Select None\tEsc", selectNone, {"Esc"}),
        item(40197, "Invert Selection", invertSelection),
        endMenu(),
        submenu("Insert"),
        item(40263, "Left Arrow\t1", insertArrow, {"1"}),
        item(40265, "Down Arrow\t2", insertArrow, {"2"}),
        item(40267, "Up Arrow\t3", insertArrow, {"3"}),
        item(40269, "Right Arrow\t4", insertArrow, {"4"}),
        separator(),
        item(40346, "Arrow Stop", insertStop),
        endMenu(),
        endMenu(),

        menu("&View"),
        item(40174, "Show Waveform", toggleWaveform),
        item(40173, "Show Beats", toggleBeats),
        item(40348, "Show Arrow Stops", toggleStops),
        submenu("Arrows"),
        item(40344, "Show Arrows", toggleArrows),
        separator(),
        item(40340, "Single - Easy", chooseDifficulty),
        item(40341, "Single - Medium", chooseDifficulty),
        item(40342, "Single - Hard", chooseDifficulty),
        item(40343, "Single - Challenge", chooseDifficulty),
        endMenu(),
        separator(),
        item(40012, "Show Framerate", toggleFramerate),
        separator(),
        submenu("Time Format"),
        item(40017, "Normal", chooseTimeFormat),
        item(40016, "Samples", chooseTimeFormat),
        item(40191, "Beats", chooseTimeFormat),
        endMenu(),
        // "Plus" and "Minus" are the keys of the main keyboard; the key routing also maps them
        // by layout, so these shortcuts serve where it does not decide.
        submenu("Zoom"),
        item(40188, "In Full\tShift+Plus", zoom, {"Shift++", "Shift+="}),
        item(40010, "Zoom In\tPlus", zoom, {"+", "="}),
        item(40011, "Zoom Out\tMinus", zoom, {"-"}),
        item(40185, "Out Full\tShift+Minus", zoom, {"Shift+-", "Shift+_"}),
        endMenu(),
        endMenu(),

        menu("&Sync"),
        item(40171, "Mark Beat Here\tB", markBeatHere, {"B"}),
        item(40233, "Mark Next Beat\tN", markNextBeat, {"N"}),
        item(40285, "Autofill Beats...", autofillBeats),
        separator(),
        submenu("Snap"),
        item(40201, "No Snap", chooseSnap),
        separator(),
        item(40210, "4th Notes (Red)", chooseSnap),
        item(40209, "8th Notes (Blue)", chooseSnap),
        item(40208, "12th Notes (Purple)", chooseSnap),
        item(40207, "16th Notes (Yellow)", chooseSnap),
        item(40206, "24th Notes (Magenta)", chooseSnap),
        item(40205, "32nd Notes (Orange)", chooseSnap),
        item(40204, "48th Notes (Green)", chooseSnap),
        item(40202, "64th Notes (Cyan)", chooseSnap),
        endMenu(),
        endMenu(),

        menu("S&ound"),
        item(40257, "Music", toggleMusic),
        endMenu(),

        menu("&Tools"),
        item(40280, "Options...", options),
        endMenu(),

        menu("&Help"),
        item(40289, "About Varnock Studio...", about),
        endMenu(),

        // Commands that exist only as keys.
        key(104, {"Ctrl+G"}, goTo),
        key(10, {"Up"}, moveCursor),
        key(11, {"Down"}, moveCursor),
        key(12, {"PgUp"}, moveCursor),
        key(13, {"PgDown"}, moveCursor),
        key(14, {"Home"}, moveCursor),
        key(15, {"End"}, moveCursor),
        key(16, {"S"}, moveCursor),
        key(26, {"Left"}, stepSnap),
        key(27, {"Right"}, stepSnap),
    };
}

}  // namespace

const std::vector<CommandRow>& commandTable()
{
    static const std::vector<CommandRow> table = buildTable();
    return table;
}

const CommandRow* findCommand(CommandId id)
{
    static const std::map<CommandId, const CommandRow*> byId = [] {
        std::map<CommandId, const CommandRow*> rows;
        for (const CommandRow& row : commandTable())
            if (row.kind == RowKind::Command)
                rows[row.id] = &row;
        return rows;
    }();
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

bool runCommand(CommandId id)
{
    const CommandRow* row = findCommand(id);
    if (!row || !row->handler)
        return false;
    row->handler(id);
    return true;
}
