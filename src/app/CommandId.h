#pragma once
// The commands of the menu and the keys, by name. The numbers are those of the menu resource and
// the accelerator table; the command table is the only place that pairs a name with a row.
#include <cstdint>

enum class CommandId : uint16_t {
    None = 0,
    // File
    Open = 40009,
    Close = 40014,
    Save = 40245,
    SaveAs = 40290,
    Properties = 40175,
    Exit = 40015,
    // File > Open Recent: the newest file first, then the next ones in order.
    RecentFile1 = 40401,
    RecentFile2 = 40402,
    RecentFile3 = 40403,
    RecentFile4 = 40404,
    RecentFile5 = 40405,
    RecentFile6 = 40406,
    RecentFile7 = 40407,
    RecentFile8 = 40408,
    RecentFile9 = 40409,
    RecentFile10 = 40410,
    ClearRecent = 40411,
    // Edit
    Rewind = 40002,
    PlayPause = 40006,
    Delete = 40180,
    SelectAll = 40192,
    SelectNone = 40193,
    InvertSelection = 40197,
    LeftArrow = 40263,
    DownArrow = 40265,
    UpArrow = 40267,
    RightArrow = 40269,
    ArrowStop = 40346,
    // View
    ShowWaveform = 40174,
    ShowBeats = 40173,
    ShowArrowStops = 40348,
    ShowArrows = 40344,
    SingleEasy = 40340,
    SingleMedium = 40341,
    SingleHard = 40342,
    SingleChallenge = 40343,
    ShowFramerate = 40012,
    TimeNormal = 40017,
    TimeSamples = 40016,
    TimeBeats = 40191,
    InFull = 40188,
    ZoomIn = 40010,
    ZoomOut = 40011,
    OutFull = 40185,
    // Sync
    MarkBeatHere = 40171,
    MarkNextBeat = 40233,
    AutofillBeats = 40285,
    NoSnap = 40201,
    Snap4th = 40210,
    Snap8th = 40209,
    Snap12th = 40208,
    Snap16th = 40207,
    Snap24th = 40206,
    Snap32nd = 40205,
    Snap48th = 40204,
    Snap64th = 40202,
    // Sound, Tools, Help
    Music = 40257,
    Options = 40280,
    About = 40289,
    // Keys only
    GoTo = 104,
    CursorUp = 10,
    CursorDown = 11,
    CursorPageUp = 12,
    CursorPageDown = 13,
    CursorHome = 14,
    CursorEnd = 15,
    BackToPlayStart = 16,
    SnapCoarser = 26,
    SnapFiner = 27,
    // Note kinds: a mine in a column (Ctrl with its digit), a hold there turned into a roll and
    // back (Alt with its digit), and the release of a held digit, which stretches the tap it
    // placed into a hold (keys only).
    LeftMine = 41601,
    DownMine = 41602,
    UpMine = 41603,
    RightMine = 41604,
    LeftRoll = 41611,
    DownRoll = 41612,
    UpRoll = 41613,
    RightRoll = 41614,
    LeftReleased = 41621,
    DownReleased = 41622,
    UpReleased = 41623,
    RightReleased = 41624,
    // Every single chart of the song: View > Arrows lists the dance-single charts past the four
    // difficulties (Beginner, Edits...), which edit slots 4 to 15, and the charts of other step
    // types, which are kept but not editable here. Unused items hide.
    OtherChart1 = 41631,
    OtherChart2 = 41632,
    OtherChart3 = 41633,
    OtherChart4 = 41634,
    OtherChart5 = 41635,
    OtherChart6 = 41636,
    OtherChart7 = 41637,
    OtherChart8 = 41638,
    OtherChart9 = 41639,
    OtherChart10 = 41640,
    OtherChart11 = 41641,
    OtherChart12 = 41642,
    OtherStyle1 = 41651,
    OtherStyle2 = 41652,
    OtherStyle3 = 41653,
    OtherStyle4 = 41654,
    OtherStyle5 = 41655,
    OtherStyle6 = 41656,
    OtherStyle7 = 41657,
    OtherStyle8 = 41658,
    ChartProperties = 41661,
    DeleteChart = 41662,
};

// The modal dialogs by resource number.
enum class DialogId : int {
    Autofill = 18,
    GoTo = 104,
    Options = 107,
    FileProperties = 110,
    About = 111,
    // The current chart: its meter and description, and the question before deleting it.
    ChartProperties = 120,
    DeleteChart = 121,
};

inline int commandNumber(CommandId id) { return static_cast<int>(id); }
