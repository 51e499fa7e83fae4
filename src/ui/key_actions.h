#pragma once
// The main window's own keys: which action a key with its modifiers stands for,
// and whether it is used up so that the focused control never sees it. Key codes
// are Qt's; keypad keys carry the keypad flag.
namespace mapKeys {

enum class TKeyAction {
    None,
    InsertMode,   // Insert
    AddMode,      // + (keypad or main keyboard) without Ctrl
    ReclickPoint, // /
    FirstPoint,   // Ctrl+Home
    LastPoint,    // Ctrl+End
    ZoomIn,       // Ctrl+keypad +
    ZoomOut,      // Ctrl+keypad -
    Zoom50,       // Ctrl+5
    Zoom200,      // Ctrl+2
    Zoom100,      // Ctrl+keypad *
    ScrollLeft,   // Ctrl+arrows
    ScrollUp,
    ScrollRight,
    ScrollDown,
    NextPoint,       // Page Down
    NextSection,     // Shift+Page Down
    PreviousPoint,   // Page Up
    PreviousSection, // Shift+Page Up
    AltitudeDown,    // F5 (Shift: fine step)
    AltitudeUp,      // F6
    Interpolate,     // F7
};

struct TKeyDecision {
    TKeyAction action = TKeyAction::None;
    bool consumed = false; // the key is cleared: no control sees it
};

TKeyDecision DecideKey(int key, bool shift, bool ctrl, bool keypad);

} // namespace mapKeys
