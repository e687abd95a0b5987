// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandTable.h"

#include <map>

#include "app/Commands.h"
#include "app/EditCommands.h"
#include "app/ExportCommands.h"
#include "app/MenuChecks.h"
#include "app/RateCommands.h"

namespace {

using Handler = void (*)(CommandContext&, CommandId);
using Check = bool (*)(const CommandContext&);

// Holds the list of menu items and keys, and turns a command number into a call. Small makers each
// fill a CommandRow of one shape, so that buildTable reads like the menu from top to bottom.
// commandTable builds the rows on its first call and keeps them; findCommand indexes them by
// number with pointers into that same vector, and runCommand calls the handler of the row it
// finds. Those pointers hold because the finished table is const and never grows.
CommandRow menu(const char* text) { return {RowKind::Menu, CommandId::None, text, {}, nullptr, nullptr}; }
// Opens a level inside the menu or submenu that is open at this point. It differs from menu() only
// in the row kind, and it needs an endMenu() of its own.
CommandRow submenu(const char* text) { return {RowKind::Submenu, CommandId::None, text, {}, nullptr, nullptr}; }
// Closes the innermost open level, whether menu() or submenu() opened it; the row does not say
// which. Leave one out and the rows that follow land a level too deep.
CommandRow endMenu() { return {RowKind::EndMenu, CommandId::None, nullptr, {}, nullptr, nullptr}; }
CommandRow separator() { return {RowKind::Separator, CommandId::None, nullptr, {}, nullptr, nullptr}; }
// A plain menu item without a check mark. The part of text after the tab is only a label, while
// keys is what becomes the shortcut, so the two must be changed together: "&Save...\tCtrl+S" goes
// with {"Ctrl+S"}. A null handler is allowed and marks a row that runCommand declines to run.
CommandRow item(CommandId id, const char* text, Handler handler, std::vector<const char*> keys = {})
{
    return {RowKind::Command, id, text, std::move(keys), handler, nullptr};
}
// An item with a check mark but no shortcut. A row that needs both, such as Assist Tick with F7,
// is written out in braces in the table, in the field order of CommandRow.
CommandRow checkItem(CommandId id, const char* text, Handler handler, Check checked)
{
    return {RowKind::Command, id, text, {}, handler, checked};
}
// A command with no menu item, which its null text marks. Note that keys come before the handler
// here, the other way round from item(). The list may be empty, as for the four release commands,
// which then get no window shortcut and, with help left out, no help text either.
CommandRow key(CommandId id, std::vector<const char*> keys, Handler handler, const char* help = nullptr)
{
    // The null before help fills the checked field; without it, help would land in the place of
    // the check predicate.
    return {RowKind::Command, id, nullptr, std::move(keys), handler, nullptr, help};
}

// Lists the whole menu in display order, then the commands that are only keys. The bare names come
// from two places and may differ only in case: Open is the command number, open is its handler in
// Commands. Handlers are looked up after the makers above, so a handler called item, key or menu
// would be hidden by the maker and would have to be qualified. Where the C library has a function
// of the same name, such as exit, the Handler parameter type selects the right one.
std::vector<CommandRow> buildTable()
{
    using namespace Commands;
    using namespace MenuChecks;
    using enum CommandId;
    // Every level opened here is closed here: under Edit, the two endMenu() rows after Quantize to
    // Snap close Transform and then Edit itself. Rows may share a handler, because the handler is
    // given the number of the row that ran. A check predicate gets no number, so rows that share
    // one repeat their own as a template argument: Snap8th goes with snapChosen<Snap8th>. When
    // copying such a row, change both, since a mismatch still compiles and puts the check mark on
    // the wrong item.
    return {
        menu("&File"),
        item(Open, "&Open...\tCtrl+O", open, {"Ctrl+O"}),
        // The shell owns the recent-file list: it names these items and runs them.
        submenu("Open &Recent"),
        item(RecentFile1, "Recent File 1", nullptr),
        item(RecentFile2, "Recent File 2", nullptr),
        item(RecentFile3, "Recent File 3", nullptr),
        item(RecentFile4, "Recent File 4", nullptr),
        item(RecentFile5, "Recent File 5", nullptr),
        item(RecentFile6, "Recent File 6", nullptr),
        item(RecentFile7, "Recent File 7", nullptr),
        item(RecentFile8, "Recent File 8", nullptr),
        item(RecentFile9, "Recent File 9", nullptr),
        item(RecentFile10, "Recent File 10", nullptr),
        separator(),
        item(ClearRecent, "&Clear Recent Files", nullptr),
        endMenu(),
        item(Close, "&Close", close),
        separator(),
        item(Save, "&Save...\tCtrl+S", save, {"Ctrl+S"}),
        item(SaveAs, "Save &As...", saveAs),
        item(ExportAudio, "&Export Audio...", exportAudio),
        separator(),
        item(Properties, "Properties...", properties),
        separator(),
        item(Exit, "E&xit", exit),
        endMenu(),

        menu("&Edit"),
        // The shell runs these on its edit history, and names the step in the text.
        item(Undo, "Undo\tCtrl+Z", nullptr, {"Ctrl+Z"}),
        item(Redo, "Redo\tCtrl+Shift+Z", nullptr, {"Ctrl+Shift+Z", "Ctrl+Y"}),
        separator(),
        item(Rewind, "Rewind\tW", rewind, {"W"}),
        item(PlayPause, "Play/Pause\tSpace", playPause, {"Space"}),
        separator(),
        item(Delete, "Delete\tDel", EditCommands::deleteSelection, {"Del"}),
        item(Cut, "Cut\tCtrl+X", EditCommands::cut, {"Ctrl+X"}),
        item(Copy, "Copy\tCtrl+C", EditCommands::copy, {"Ctrl+C"}),
        item(Paste, "Paste\tCtrl+V", EditCommands::paste, {"Ctrl+V"}),
        separator(),
        submenu("Select"),
        item(SelectAll, "Select All\tCtrl+A", EditCommands::selectAll, {"Ctrl+A"}),
        item(SelectAllTiming, "Select All Timing\tCtrl+Shift+A", EditCommands::selectAllTiming, {"Ctrl+Shift+A"}),
        item(SelectNone, "Select None\tEsc", selectNone, {"Esc"}),
        item(InvertSelection, "Invert Selection", invertSelection),
        endMenu(),
        submenu("Insert"),
        item(LeftArrow, "Left Arrow\t1", insertArrow, {"1"}),
        item(DownArrow, "Down Arrow\t2", insertArrow, {"2"}),
        item(UpArrow, "Up Arrow\t3", insertArrow, {"3"}),
        item(RightArrow, "Right Arrow\t4", insertArrow, {"4"}),
        separator(),
        item(LeftMine, "Left Mine\tCtrl+1", insertMine, {"Ctrl+1"}),
        item(DownMine, "Down Mine\tCtrl+2", insertMine, {"Ctrl+2"}),
        item(UpMine, "Up Mine\tCtrl+3", insertMine, {"Ctrl+3"}),
        item(RightMine, "Right Mine\tCtrl+4", insertMine, {"Ctrl+4"}),
        separator(),
        item(LeftRoll, "Left Hold/Roll\tAlt+1", toggleRoll, {"Alt+1"}),
        item(DownRoll, "Down Hold/Roll\tAlt+2", toggleRoll, {"Alt+2"}),
        item(UpRoll, "Up Hold/Roll\tAlt+3", toggleRoll, {"Alt+3"}),
        item(RightRoll, "Right Hold/Roll\tAlt+4", toggleRoll, {"Alt+4"}),
        separator(),
        item(ArrowStop, "Arrow Stop", insertStop),
        endMenu(),
        // On the selected arrows; the shell shows the shuffle's seed in its item.
        submenu("Transform"),
        item(MoveEarlier, "Move Earlier\tAlt+Up", EditCommands::transform, {"Alt+Up"}),
        item(MoveLater, "Move Later\tAlt+Down", EditCommands::transform, {"Alt+Down"}),
        separator(),
        item(Mirror, "Mirror", EditCommands::transform),
        item(Flip, "Flip", EditCommands::transform),
        item(MirrorAndFlip, "Mirror Both", EditCommands::transform),
        item(ShuffleColumns, "Shuffle Columns", EditCommands::transform),
        separator(),
        item(QuantizeToSnap, "Quantize to Snap", EditCommands::transform),
        endMenu(),
        endMenu(),

        menu("&View"),
        checkItem(ShowWaveform, "Show Waveform", toggleWaveform, waveformShown),
        checkItem(ShowBeats, "Show Beats", toggleBeats, beatsShown),
        checkItem(ShowArrowStops, "Show Arrow Stops", toggleStops, stopsShown),
        submenu("Arrows"),
        checkItem(ShowArrows, "Show Arrows", toggleArrows, arrowsShown),
        separator(),
        checkItem(SingleEasy, "Single - Easy", chooseDifficulty, difficultyChosen<SingleEasy>),
        checkItem(SingleMedium, "Single - Medium", chooseDifficulty, difficultyChosen<SingleMedium>),
        checkItem(SingleHard, "Single - Hard", chooseDifficulty, difficultyChosen<SingleHard>),
        checkItem(SingleChallenge, "Single - Challenge", chooseDifficulty, difficultyChosen<SingleChallenge>),
        // The shell names these after the song's charts and hides the unused ones.
        checkItem(OtherChart1, "Other Chart 1", chooseOtherChart, otherChartChosen<OtherChart1>),
        checkItem(OtherChart2, "Other Chart 2", chooseOtherChart, otherChartChosen<OtherChart2>),
        checkItem(OtherChart3, "Other Chart 3", chooseOtherChart, otherChartChosen<OtherChart3>),
        checkItem(OtherChart4, "Other Chart 4", chooseOtherChart, otherChartChosen<OtherChart4>),
        checkItem(OtherChart5, "Other Chart 5", chooseOtherChart, otherChartChosen<OtherChart5>),
        checkItem(OtherChart6, "Other Chart 6", chooseOtherChart, otherChartChosen<OtherChart6>),
        checkItem(OtherChart7, "Other Chart 7", chooseOtherChart, otherChartChosen<OtherChart7>),
        checkItem(OtherChart8, "Other Chart 8", chooseOtherChart, otherChartChosen<OtherChart8>),
        checkItem(OtherChart9, "Other Chart 9", chooseOtherChart, otherChartChosen<OtherChart9>),
        checkItem(OtherChart10, "Other Chart 10", chooseOtherChart, otherChartChosen<OtherChart10>),
        checkItem(OtherChart11, "Other Chart 11", chooseOtherChart, otherChartChosen<OtherChart11>),
        checkItem(OtherChart12, "Other Chart 12", chooseOtherChart, otherChartChosen<OtherChart12>),
        item(OtherStyle1, "Other Step Type 1", nullptr),
        item(OtherStyle2, "Other Step Type 2", nullptr),
        item(OtherStyle3, "Other Step Type 3", nullptr),
        item(OtherStyle4, "Other Step Type 4", nullptr),
        item(OtherStyle5, "Other Step Type 5", nullptr),
        item(OtherStyle6, "Other Step Type 6", nullptr),
        item(OtherStyle7, "Other Step Type 7", nullptr),
        item(OtherStyle8, "Other Step Type 8", nullptr),
        separator(),
        item(ChooseChart, "Choose Chart...", chooseChart),
        item(NewChart, "New Chart...", newChart),
        item(ChartProperties, "Chart Properties...", chartProperties),
        item(DeleteChart, "Delete Chart...", deleteChart),
        submenu("Copy Chart To"),
        item(CopyToEasy, "Single - Easy", copyChart),
        item(CopyToMedium, "Single - Medium", copyChart),
        item(CopyToHard, "Single - Hard", copyChart),
        item(CopyToChallenge, "Single - Challenge", copyChart),
        endMenu(),
        endMenu(),
        separator(),
        checkItem(ShowFramerate, "Show Framerate", toggleFramerate, framerateShown),
        separator(),
        submenu("Time Format"),
        checkItem(TimeNormal, "Normal", chooseTimeFormat, timeFormatChosen<TimeNormal>),
        checkItem(TimeSamples, "Samples", chooseTimeFormat, timeFormatChosen<TimeSamples>),
        checkItem(TimeBeats, "Beats", chooseTimeFormat, timeFormatChosen<TimeBeats>),
        endMenu(),
        // "Plus" and "Minus" are the keys of the main keyboard; the key routing also maps them
        // by layout, so these shortcuts serve where it does not decide.
        submenu("Zoom"),
        item(InFull, "In Full\tShift+Plus", zoom, {"Shift++", "Shift+="}),
        item(ZoomIn, "Zoom In\tPlus", zoom, {"+", "="}),
        item(ZoomOut, "Zoom Out\tMinus", zoom, {"-"}),
        item(OutFull, "Out Full\tShift+Minus", zoom, {"Shift+-", "Shift+_"}),
        separator(),
        item(ZoomInStep, "Zoom In a Step\tKeypad Plus", zoomFine, {"Num++"}),
        item(ZoomOutStep, "Zoom Out a Step\tKeypad Minus", zoomFine, {"Num+-"}),
        endMenu(),
        endMenu(),

        menu("&Sync"),
        item(MarkBeatHere, "Mark Beat Here\tB", markBeatHere, {"B"}),
        item(MarkNextBeat, "Mark Next Beat\tN", markNextBeat, {"N"}),
        item(AutofillBeats, "Autofill Beats...", autofillBeats),
        separator(),
        item(DetectTempo, "Detect Tempo...", detectTempo),
        item(SyncCheck, "Sync Check...", syncCheck),
        item(SetTempo, "Set Tempo...", setTempo),
        item(SetOffset, "Set Offset...", setOffset),
        item(SetStopLength, "Set Stop Length...", setStopLength),
        submenu("Nudge Markers"),
        item(NudgeEarlier1ms, "1 ms Earlier\tCtrl+Left", nudgeTiming, {"Ctrl+Left"}),
        item(NudgeLater1ms, "1 ms Later\tCtrl+Right", nudgeTiming, {"Ctrl+Right"}),
        item(NudgeEarlier10ms, "10 ms Earlier\tCtrl+Shift+Left", nudgeTiming, {"Ctrl+Shift+Left"}),
        item(NudgeLater10ms, "10 ms Later\tCtrl+Shift+Right", nudgeTiming, {"Ctrl+Shift+Right"}),
        endMenu(),
        separator(),
        submenu("Snap"),
        checkItem(NoSnap, "No Snap", chooseSnap, snapChosen<NoSnap>),
        separator(),
        checkItem(Snap4th, "4th Notes (Red)", chooseSnap, snapChosen<Snap4th>),
        checkItem(Snap8th, "8th Notes (Blue)", chooseSnap, snapChosen<Snap8th>),
        checkItem(Snap12th, "12th Notes (Purple)", chooseSnap, snapChosen<Snap12th>),
        checkItem(Snap16th, "16th Notes (Yellow)", chooseSnap, snapChosen<Snap16th>),
        checkItem(Snap24th, "24th Notes (Magenta)", chooseSnap, snapChosen<Snap24th>),
        checkItem(Snap32nd, "32nd Notes (Orange)", chooseSnap, snapChosen<Snap32nd>),
        checkItem(Snap48th, "48th Notes (Green)", chooseSnap, snapChosen<Snap48th>),
        checkItem(Snap64th, "64th Notes (Cyan)", chooseSnap, snapChosen<Snap64th>),
        endMenu(),
        endMenu(),

        menu("S&ound"),
        checkItem(Music, "Music", toggleMusic, musicAudible),
        {RowKind::Command, AssistTick, "Assist &Tick\tF7", {"F7"}, toggleAssistTick, assistTickOn},
        {RowKind::Command, Metronome, "&Metronome\tF8", {"F8"}, toggleMetronome, metronomeOn},
        separator(),
        submenu("Playback &Rate"),
        {RowKind::Command, PlaybackRateHalf, "0.&5x\tF9", {"F9"}, choosePlaybackRate, playbackRateChosen<PlaybackRateHalf>},
        {RowKind::Command, PlaybackRateThreeQuarters, "0.7&5x\tF10", {"F10"}, choosePlaybackRate,
         playbackRateChosen<PlaybackRateThreeQuarters>},
        {RowKind::Command, PlaybackRateFull, "&1x\tF11", {"F11"}, choosePlaybackRate, playbackRateChosen<PlaybackRateFull>},
        separator(),
        item(PlaybackRateSlower, "&Slower\tF5", choosePlaybackRate, {"F5"}),
        item(PlaybackRateFaster, "&Faster\tF6", choosePlaybackRate, {"F6"}),
        endMenu(),
        endMenu(),

        menu("&Tools"),
        item(Options, "Options...", options),
        endMenu(),

        menu("&Help"),
        item(KeyboardShortcuts, "Keyboard Shortcuts...", keyboardShortcuts),
        item(About, "About Varnock Studio...", about),
        endMenu(),

        // Commands that exist only as keys.
        key(GoTo, {"Ctrl+G"}, goTo, "Go to a position, time or beat"),
        key(CursorUp, {"Up"}, moveCursor, "Cursor up one snap step (one pixel without snap)"),
        key(CursorDown, {"Down"}, moveCursor, "Cursor down one snap step (one pixel without snap)"),
        key(CursorPageUp, {"PgUp"}, moveCursor, "Cursor up four beats (a page without snap)"),
        key(CursorPageDown, {"PgDown"}, moveCursor, "Cursor down four beats (a page without snap)"),
        key(CursorHome, {"Home"}, moveCursor, "Cursor to the start"),
        key(CursorEnd, {"End"}, moveCursor, "Cursor to the end"),
        key(BackToPlayStart, {"S"}, moveCursor, "Cursor back to where playback started"),
        key(SnapCoarser, {"Left"}, stepSnap, "Coarser snap"),
        key(SnapFiner, {"Right"}, stepSnap, "Finer snap"),
        key(ExtendUp, {"Shift+Up"}, EditCommands::extendRange, "Extend the beat range up"),
        key(ExtendDown, {"Shift+Down"}, EditCommands::extendRange, "Extend the beat range down"),
        key(ExtendPageUp, {"Shift+PgUp"}, EditCommands::extendRange, "Extend the beat range up four beats"),
        key(ExtendPageDown, {"Shift+PgDown"}, EditCommands::extendRange, "Extend the beat range down four beats"),
        // The key routing runs these when a held digit is let go.
        key(LeftReleased, {}, releaseColumn),
        key(DownReleased, {}, releaseColumn),
        key(UpReleased, {}, releaseColumn),
        key(RightReleased, {}, releaseColumn),
    };
}

}  // namespace

// Returns the same vector on every call, so rows can be referred to by address for the rest of the
// run.
const std::vector<CommandRow>& commandTable()
{
    // A static inside the function is built on the first call, so code that runs during another
    // file's static initialization can use the table too. The rows keep raw text pointers, which
    // works because the texts are string literals and live as long as the program.
    static const std::vector<CommandRow> table = buildTable();
    return table;
}

// Gives the row of a command, or null when no command row has that number. CommandId::None gives
// null as well, although menus and separators carry it, because the index leaves those rows out.
// The row belongs to the table, so callers must not free it.
const CommandRow* findCommand(CommandId id)
{
    // The lambda is called on the spot, so the map is filled once, on the first lookup, and later
    // lookups only search it.
    static const std::map<CommandId, const CommandRow*> byId = [] {
        std::map<CommandId, const CommandRow*> rows;
        // Without the kind test all the menu, submenu, end and separator rows would share the key
        // None, and looking up None would return the last of them, the end of the Help menu. If
        // two command rows had the same number, the later one would replace the earlier here,
        // while both would still be in the table.
        for (const CommandRow& row : commandTable())
            if (row.kind == RowKind::Command)
                rows[row.id] = &row;
        return rows;
    }();
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Runs a command by number, wherever the number came from. The result tells whether a handler was
// called, not whether it changed anything: Insert > Left Arrow returns true even when the chart
// does not accept an arrow at that moment.
bool runCommand(CommandContext& context, CommandId id)
{
    const CommandRow* row = findCommand(id);
    // Two cases give false: a number without a row, and a row whose handler is null. RecentFile1,
    // Undo and OtherStyle1 are of the second kind, so for them false does not mean that the
    // command is unknown, and a caller that runs such items itself must do so apart from this
    // function.
    if (!row || !row->handler)
        return false;
    // The number is passed on because shared handlers depend on it: insertMine, called with
    // DownMine, works out column 1 from it.
    row->handler(context, id);
    return true;
}
