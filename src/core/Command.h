#pragma once
#include "core/Encoding.h"

// Every command of the program, with the numbers its menus, accelerators,
// tool bar arrangement ("ToolBarButton"), hotkeys and command line use.
enum class Command : int {
    None = 0,
    Cut = 1,
    Copy = 2,
    Paste = 3,
    Undo = 4,
    Redo = 5,
    Delete = 6,
    NewDocument = 7,
    OpenDocument = 8,
    SaveDocument = 9,
    Find = 13,
    Replace = 14,
    ReadDocument = 16,
    ReadClipboard = 17,
    StopReading = 18,
    CodePageWin1251 = 19,
    CodePageDos866 = 20,
    CodePageKoi8r = 21,
    Options = 22,
    BackgroundColour = 23,
    Help = 24,
    About = 25,
    FindNext = 26,
    SaveDocumentAs = 27,
    ShowWindow = 28,
    WordWrap = 29,
    Exit = 30,
    StartRecording = 35,
    EditDictionary = 50,
    SelectAll = 51,
    AlignJustify = 52,
    AlignCentre = 53,
    AlignLeft = 54,
    AlignRight = 55,
    FontWin1251 = 56,
    FontDos866 = 57,
    FontKoi8r = 58,
    ToggleToolBar = 59,
    ToggleMediaBar = 60,
    ToggleStatusBar = 61,
    SpeakColour = 62,
    GoToLine = 63,
    TextColour = 64,
    RecodeDos866 = 65,
    RecodeKoi8r = 66,
    Transliterate = 67,
    CodePageUtf8 = 68,
    RecodeWin1251 = 69,
    RecodeUtf8 = 70,
    CustomizeToolBar = 72,
    EscapeKey = 98,
    MaximizeKey = 99,
    VolumeUp = 100,
    VolumeDown = 101,
    PitchUp = 102,
    PitchDown = 103,
    SpeedUp = 104,
    SpeedDown = 105,
    OpenEngineList = 106,
    SaveDocumentAsMp3 = 107,
    RecentFile0 = 900,
    RecentFile9 = 909,
    ContextMenuBlank = 12345,
};

constexpr int CommandNumber(Command c) { return static_cast<int>(c); }
constexpr Command CommandOf(int number) { return static_cast<Command>(number); }

// The recent-file slot k (0..9) and back.
constexpr Command RecentFileCommand(int k) { return CommandOf(CommandNumber(Command::RecentFile0) + k); }
constexpr bool IsRecentFileCommand(Command c)
{
    return c >= Command::RecentFile0 && c <= Command::RecentFile9;
}
constexpr int RecentFileSlot(Command c) { return CommandNumber(c) - CommandNumber(Command::RecentFile0); }

// The command that shows the document in encoding e (19-21, 68), and the one
// that re-encodes it into e (69, 65, 66, 70).
constexpr Command CodePageCommand(Encoding e)
{
    switch (e) {
    case Dos866: return Command::CodePageDos866;
    case Koi8r: return Command::CodePageKoi8r;
    case Utf8: return Command::CodePageUtf8;
    case Win1251: break;
    }
    return Command::CodePageWin1251;
}
constexpr Command RecodeCommand(Encoding e)
{
    switch (e) {
    case Dos866: return Command::RecodeDos866;
    case Koi8r: return Command::RecodeKoi8r;
    case Utf8: return Command::RecodeUtf8;
    case Win1251: break;
    }
    return Command::RecodeWin1251;
}
