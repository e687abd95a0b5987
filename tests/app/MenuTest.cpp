// SPDX-License-Identifier: GPL-3.0-or-later
// The menu and the keys as the user meets them: the menu bar against the documented menu, every
// accelerator key on its command, and keys delivered through the window system's shortcut path.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "ShellSession.h"
#include "app/KeyRouting.h"
#include "app/MainWindow.h"

namespace {

// The menu in the notation it is documented in: two blanks per level, "-" for a separator, the
// key text after "\t". Open Recent is shown as a first run has it, with no recent file.
const std::vector<std::string> DocumentedMenu = {
    "&File",
    "  &Open...\tCtrl+O", "  Open &Recent", "    -", "    &Clear Recent Files", "  &Close", "  -", "  &Save...\tCtrl+S", "  Save &As...", "  &Export Audio...", "  -", "  Properties...", "  -",
    "  E&xit",
    "&Edit",
    "  Undo\tCtrl+Z", "  Redo\tCtrl+Shift+Z", "  -",
    "  Rewind\tW", "  Play/Pause\tSpace", "  -", "  Delete\tDel", "  Cut\tCtrl+X", "  Copy\tCtrl+C", "  Paste\tCtrl+V", "  -",
    "  Select", "    Select All\tCtrl+A", "    Select All Timing\tCtrl+Shift+A", "    Select None\tEsc", "    Invert Selection",
    "  Insert", "    Left Arrow\t1", "    Down Arrow\t2", "    Up Arrow\t3", "    Right Arrow\t4", "    -",
    "    Left Mine\tCtrl+1", "    Down Mine\tCtrl+2", "    Up Mine\tCtrl+3", "    Right Mine\tCtrl+4", "    -",
    "    Left Hold/Roll\tAlt+1", "    Down Hold/Roll\tAlt+2", "    Up Hold/Roll\tAlt+3", "    Right Hold/Roll\tAlt+4",
    "    -",
    "    Arrow Stop",
    "  Transform", "    Move Earlier\tAlt+Up", "    Move Later\tAlt+Down", "    -", "    Mirror", "    Flip",
    "    Mirror Both", "    Shuffle Columns (Seed 1)", "    -", "    Quantize to Snap",
    "&View",
    "  Show Waveform", "  Show Beats", "  Show Arrow Stops",
    "  Arrows", "    Show Arrows", "    -", "    Single - Easy", "    Single - Medium", "    Single - Hard",
    "    Single - Challenge", "    -", "    Choose Chart...", "    New Chart...", "    Chart Properties...", "    Delete Chart...",
    "    Copy Chart To", "      Single - Easy", "      Single - Medium", "      Single - Hard", "      Single - Challenge",
    "  -", "  Show Framerate", "  -",
    "  Time Format", "    Normal", "    Samples", "    Beats",
    "  Zoom", "    In Full\tShift+Plus", "    Zoom In\tPlus", "    Zoom Out\tMinus", "    Out Full\tShift+Minus",
    "    -", "    Zoom In a Step\tKeypad Plus", "    Zoom Out a Step\tKeypad Minus",
    "&Sync",
    "  Mark Beat Here\tB", "  Mark Next Beat\tN", "  Autofill Beats...", "  -",
    "  Detect Tempo...", "  Sync Check...", "  Set Tempo...", "  Set Offset...", "  Set Stop Length...", "  Nudge Markers", "    1 ms Earlier\tCtrl+Left", "    1 ms Later\tCtrl+Right",
    "    10 ms Earlier\tCtrl+Shift+Left", "    10 ms Later\tCtrl+Shift+Right", "  -",
    "  Snap", "    No Snap", "    -", "    4th Notes (Red)", "    8th Notes (Blue)", "    12th Notes (Purple)",
    "    16th Notes (Yellow)", "    24th Notes (Magenta)", "    32nd Notes (Orange)", "    48th Notes (Green)",
    "    64th Notes (Cyan)",
    "S&ound", "  Music", "  Assist &Tick\tF7", "  &Metronome\tF8", "  -",
    "  Playback &Rate", "    0.&5x\tF9", "    0.7&5x\tF10", "    &1x\tF11", "    -", "    &Slower\tF5", "    &Faster\tF6",
    "&Tools", "  Options...",
    "&Help", "  Keyboard Shortcuts...", "  About Varnock Studio...",
};

// The key of an item's shown shortcut in the documented notation.
std::string keyText(const QKeySequence& sequence)
{
    // Only the first key of the sequence is read, so it must not be empty; describe checks that
    // before calling. A sequence of several key strokes would show just its first.
    const QKeyCombination combination = sequence[0];
    std::string text;
    // The order of these tests is the order in the text: Ctrl, Alt, Shift, then Keypad, as in
    // "Ctrl+Shift+Z". Keypad is followed by a blank instead of a plus sign, which gives "Keypad
    // Plus".
    if (combination.keyboardModifiers() & Qt::ControlModifier)
        text += "Ctrl+";
    if (combination.keyboardModifiers() & Qt::AltModifier)
        text += "Alt+";
    if (combination.keyboardModifiers() & Qt::ShiftModifier)
        text += "Shift+";
    if (combination.keyboardModifiers() & Qt::KeypadModifier)
        text += "Keypad ";
    // Plus and Minus need names of their own because Qt writes them as the bare sign, which would
    // turn "Shift+Plus" into "Shift++".
    switch (combination.key()) {
    case Qt::Key_Plus: return text + "Plus";
    case Qt::Key_Minus: return text + "Minus";
    case Qt::Key_Delete: return text + "Del";
    case Qt::Key_Escape: return text + "Esc";
    case Qt::Key_Space: return text + "Space";
    // Only the key is passed on, without its modifiers, since those are already in the text.
    default: return text + QKeySequence(combination.key()).toString(QKeySequence::PortableText).toStdString();
    }
}

// Walks the menu depth first and writes one line per visible item, so a submenu's items follow
// directly under its own line. The recursion shares both output lists, which keeps the order of
// the whole menu. Disabled items go into both lists with the same text, indentation and key
// included.
void describe(const QList<QAction*>& actions, const std::string& indent, std::vector<std::string>& out,
              std::vector<std::string>& disabled)
{
    for (QAction* action : actions) {
        // Open Recent hides the items it has no file for.
        if (!action->isVisible())
            continue;
        // Separators are handled before the text and the enabled state are looked at, so they can
        // never end up among the disabled items.
        if (action->isSeparator()) {
            out.push_back(indent + "-");
            continue;
        }
        // The text keeps its "&" mnemonic marks, so a changed mnemonic fails the comparison as a
        // changed word does.
        std::string line = indent + action->text().toStdString();
        // shortcut() is the first of an action's shortcuts. Alternate keys do not appear here and
        // are left to the accelerator test.
        if (!action->shortcut().isEmpty())
            line += "\t" + keyText(action->shortcut());
        out.push_back(line);
        if (!action->isEnabled())
            disabled.push_back(line);
        // Each level adds two blanks: "&Edit" has none, "  Insert" two and "    Left Arrow\t1"
        // four.
        if (QMenu* menu = action->menu())
            describe(menu->actions(), indent + "  ", out, disabled);
    }
}

}  // namespace

// Runs in a session where no music is loaded, so apart from Undo and Redo each visible item must
// be enabled even then.
TEST(Menu, MatchesTheDocumentedMenuWithOnlyUndoAndRedoDisabled)
{
    ShellSession session;
    std::vector<std::string> shown, disabled;
    describe(session.shell->mainWindow()->menuBar()->actions(), "", shown, disabled);
    // A differing size does not stop the test. The loop still compares the common part, and the
    // first differing line shows where an item is missing or extra; the lines after it then differ
    // as well because they have shifted.
    EXPECT_EQ(shown.size(), DocumentedMenu.size());
    for (size_t i = 0; i < std::min(shown.size(), DocumentedMenu.size()); ++i)
        EXPECT_EQ(shown[i], DocumentedMenu[i]);
    // Nothing has been done yet, so there is nothing to take back or do again.
    EXPECT_EQ(disabled, (std::vector<std::string>{"  Undo\tCtrl+Z", "  Redo\tCtrl+Shift+Z"}));
}

// Checks in one direction: each key listed here must be among its command's shortcuts. A command
// may have further keys, and a shortcut missing from this table goes unnoticed.
TEST(Menu, EveryAcceleratorKeyIsAShortcutOfItsCommand)
{
    ShellSession session;
    const std::pair<QKeyCombination, CommandId> table[] = {
        {Qt::CTRL | Qt::Key_G, CommandId::GoTo},   {Qt::CTRL | Qt::Key_O, CommandId::Open}, {QKeyCombination(Qt::Key_Up), CommandId::CursorUp},
        {QKeyCombination(Qt::Key_Delete), CommandId::Delete}, {QKeyCombination(Qt::Key_1), CommandId::LeftArrow},
        {QKeyCombination(Qt::Key_Down), CommandId::CursorDown},      {QKeyCombination(Qt::Key_B), CommandId::MarkBeatHere},
        {QKeyCombination(Qt::Key_2), CommandId::DownArrow},      {QKeyCombination(Qt::Key_PageUp), CommandId::CursorPageUp},
        {QKeyCombination(Qt::Key_N), CommandId::MarkNextBeat},      {QKeyCombination(Qt::Key_3), CommandId::UpArrow},
        {QKeyCombination(Qt::Key_PageDown), CommandId::CursorPageDown},  {QKeyCombination(Qt::Key_Space), CommandId::PlayPause},
        {QKeyCombination(Qt::Key_4), CommandId::RightArrow},      {QKeyCombination(Qt::Key_Home), CommandId::CursorHome},
        {QKeyCombination(Qt::Key_W), CommandId::Rewind},      {QKeyCombination(Qt::Key_Plus), CommandId::ZoomIn},
        {QKeyCombination(Qt::Key_End), CommandId::CursorEnd},       {Qt::CTRL | Qt::Key_A, CommandId::SelectAll},
        {Qt::SHIFT | Qt::Key_Plus, CommandId::InFull},        {QKeyCombination(Qt::Key_S), CommandId::BackToPlayStart},
        {QKeyCombination(Qt::Key_Escape), CommandId::SelectNone}, {QKeyCombination(Qt::Key_Minus), CommandId::ZoomOut},
        {QKeyCombination(Qt::Key_Left), CommandId::SnapCoarser},      {Qt::CTRL | Qt::Key_S, CommandId::Save},
        {Qt::SHIFT | Qt::Key_Minus, CommandId::OutFull},       {QKeyCombination(Qt::Key_Right), CommandId::SnapFiner},
        {Qt::CTRL | Qt::Key_Left, CommandId::NudgeEarlier1ms},  {Qt::CTRL | Qt::Key_Right, CommandId::NudgeLater1ms},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Left, CommandId::NudgeEarlier10ms},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Right, CommandId::NudgeLater10ms},
    };
    for (const auto& [key, command] : table) {
        QAction* action = session.action(command);
        // The action is dereferenced next, so a command without one ends the test here, and the
        // rest of the table is not checked.
        ASSERT_NE(action, nullptr) << command;
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(key))) << command;
    }
}

// Calls decideKey directly with key, modifiers and scan code, so layouts can be tried without a
// window or such a keyboard.
TEST(Keys, LayoutDependentKeysAreDecidedByTheirKey)
{
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Tells which physical key was pressed, whatever character the layout gives it: 10 is the
        // 1 key and 13 the 4 key in these cases. 0 stands for an unknown key, and then even a
        // plain digit is not handled.
        quint32 scanCode;
        // There are three outcomes. Handled with a command runs it, handled with None takes the
        // key and does nothing, and not handled leaves the key to the shortcuts or the system.
        KeyDecision expected;
    };
    // For digits the physical key picks the column and the modifiers pick the kind: scan code 10
    // is the left arrow plain, the left mine with Ctrl. For zooming, the same character can go
    // both ways: Shift giving "*" is In Full from scan code 35, the German plus key, but nothing
    // from 17, the US 8 key. A keypad key without a command of its own is still taken, so it
    // cannot pass for its twin on the main keyboard.
    const Case cases[] = {
        {"digit 1 on QWERTY", Qt::Key_1, Qt::NoModifier, 10, {true, CommandId::LeftArrow}},
        {"the 1 key on AZERTY gives &", Qt::Key_Ampersand, Qt::NoModifier, 10, {true, CommandId::LeftArrow}},
        {"the 4 key on AZERTY with Shift", Qt::Key_4, Qt::ShiftModifier, 13, {true, CommandId::RightArrow}},
        {"digit 2 without a known key", Qt::Key_2, Qt::NoModifier, 0, {false, CommandId::None}},
        {"keypad 1", Qt::Key_1, Qt::KeypadModifier, 87, {true, CommandId::None}},
        {"keypad plus: a fine step in", Qt::Key_Plus, Qt::KeypadModifier, 86, {true, CommandId::ZoomInStep}},
        {"keypad minus: a fine step out", Qt::Key_Minus, Qt::KeypadModifier, 82, {true, CommandId::ZoomOutStep}},
        {"keypad plus with Ctrl", Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, 86, {true, CommandId::None}},
        {"keypad Up", Qt::Key_Up, Qt::KeypadModifier, 80, {true, CommandId::None}},
        {"= on US", Qt::Key_Equal, Qt::NoModifier, 21, {true, CommandId::ZoomIn}},
        {"Shift with = on US gives +", Qt::Key_Plus, Qt::ShiftModifier, 21, {true, CommandId::InFull}},
        {"+ on German", Qt::Key_Plus, Qt::NoModifier, 35, {true, CommandId::ZoomIn}},
        {"Shift with + on German gives *", Qt::Key_Asterisk, Qt::ShiftModifier, 35, {true, CommandId::InFull}},
        {"Shift with 8 on US gives *", Qt::Key_Asterisk, Qt::ShiftModifier, 17, {false, CommandId::None}},
        {"minus", Qt::Key_Minus, Qt::NoModifier, 20, {true, CommandId::ZoomOut}},
        {"Shift with minus gives _", Qt::Key_Underscore, Qt::ShiftModifier, 20, {true, CommandId::OutFull}},
        {"Ctrl with the 1 key is a mine", Qt::Key_1, Qt::ControlModifier, 10, {true, CommandId::LeftMine}},
        {"Alt with the 4 key on AZERTY is a roll", Qt::Key_Apostrophe, Qt::AltModifier, 13, {true, CommandId::RightRoll}},
        {"Meta with a digit is left to the system", Qt::Key_1, Qt::MetaModifier, 10, {false, CommandId::None}},
        {"a letter is left to the shortcuts", Qt::Key_B, Qt::NoModifier, 56, {false, CommandId::None}},
    };
    for (const Case& c : cases) {
        const KeyDecision decision = decideKey(c.key, c.modifiers, c.scanCode);
        // Both fields are compared because None alone does not tell a swallowed key from one that
        // was passed on.
        EXPECT_EQ(decision.handled, c.expected.handled) << c.what;
        EXPECT_EQ(decision.command, c.expected.command) << c.what;
    }
}

// The keys act on one session in turn, so the zoom level and snap expected after a key depend on
// the keys before it.
TEST(Keys, ReachTheirCommandsThroughTheShortcutPath)
{
    ShellSession session;
    session.loadMusic(441000);
    // A reference to the live view, so each check below reads the level as the last key left it.
    ZoomView& zoom = session.workspace->zoomView;

    session.pressKey(Qt::Key_B);
    EXPECT_EQ(session.chart().beats.size(), 1u);

    // Zooming in lowers the level. The equals key takes one step to 3, then Shift with minus goes
    // all the way out to 5 and Shift with plus all the way in to 1, whatever the level was before.
    session.pressKey(Qt::Key_Equal);
    EXPECT_EQ(zoom.zoomLevel, 3);
    session.pressKey(Qt::Key_Underscore, Qt::ShiftModifier);
    EXPECT_EQ(zoom.zoomLevel, 5);
    session.pressKey(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(zoom.zoomLevel, 1);

    session.pressKey(Qt::Key_Right);
    EXPECT_EQ(session.music().snapIndex(), 1);
    EXPECT_TRUE(session.workspace->beatChart.layerShown(ObjectKind::Arrow));

    int goToOpened = 0;
    // The comparison adds 1 only for dialog 104, so another dialog opening would not be counted.
    // The script returns a result itself, so the key press does not wait for a user.
    session.script.dialog = [&](void*, int id) { goToOpened += id == 104; return 2; };
    session.pressKey(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(goToOpened, 1);

    // S goes back to where playback started; Ctrl+S is Save, which asks for a name here.
    session.song().title = "Tune";
    session.pressKey(Qt::Key_S);
    EXPECT_EQ(session.services().lastProposedSaveName(), "");
    // The title set above is what Save offers as the file name, so seeing "Tune" proves that
    // Ctrl+S reached Save.
    session.pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(session.services().lastProposedSaveName(), "Tune");
}

TEST(Keys, DigitsActByTheirKeyAndTheKeypadDoesNothing)
{
    ShellSession session;
    QWidget* window = session.shell->mainWindow();
    // Qt sends ShortcutOverride before it looks up shortcuts. Sending just this event, with no key
    // press after it, shows that the window acts on it alone. The scan code is given here because
    // the decision for digits depends on it.
    auto deliver = [&](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(window, &event);
    };
    // This message is the sign that an insert command ran: without a snap it refuses and says so,
    // which spares the test from loading music and looking for arrows.
    const std::string noSnap = "I cannot insert an arrow if there is no snap.";

    deliver(Qt::Key_Ampersand, Qt::NoModifier, 10); // the 1 key of an AZERTY keyboard
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{noSnap});

    // Cleared so that the check for no messages covers the keypad presses alone.
    session.services().clearMessages();
    deliver(Qt::Key_1, Qt::KeypadModifier, 87);
    // The same keypad key again, this time through the whole shortcut path, where the plain 1
    // shortcut could otherwise pick it up.
    session.pressKey(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_TRUE(session.messageTexts().empty());

    session.pressKey(Qt::Key_1);
    // The list was empty before this press, so exactly one entry also shows that the key did not
    // act twice, once as an override and once as a shortcut.
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{noSnap});
}
