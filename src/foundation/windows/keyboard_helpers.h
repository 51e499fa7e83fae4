#pragma once
// Keyboard helpers for forms that behave like dialogs: Enter moves to the next
// field and Escape to the previous one, and input queued during long work is dropped;
// a tool window's wheel turns handed on to the window it serves.
class QWheelEvent;
class QWidget;

namespace qorUtil {

// Key codes are Qt's. When the focused control is an edit field, a spin box, a check
// box, a combo box or a plain panel: Enter and Return set key to 0 and move the focus
// to the next control of the window, Escape sets it to 0 and moves it to the previous one.
void EnterEscapeKeyDown(int& key);
// Under the same condition the characters 13 and 27 are swallowed (set to 0).
void EnterEscapeKeyPress(char& key);
// Drops, without dispatching, the keyboard input (and with keyboardOnly false also the
// mouse input) waiting for the window and its children; other events are processed.
void FlushMessages(QWidget* window, bool keyboardOnly);
// Sends the target a copy of the turn, which it tells from its own turns by IsForwardedWheel
// (a turn that a child left unused reaches its parents not spontaneous either).
void ForwardWheel(QWidget* target, const QWheelEvent& event);
bool IsForwardedWheel(const QWheelEvent& event);

} // namespace qorUtil
