#pragma once
// Where the satellite windows open on the screen, and how wide their titles need them.
#include <QPoint>
#include <QSize>

class QWidget;

// Widens the window, when needed, so that its title bar shows the whole title
// beside the window's icon and buttons, within its screen; a shown window that was
// placed keeps its right edge.
void FitTitle(QWidget& window);

// The room the window's screen's free area leaves for the window inside its frame
// (before the window system frames it, its owner's frame stands for its own).
QSize RoomOnScreen(const QWidget& window);

// The window's size with its frame and title bar. Before the window system
// frames a window (it does so some time after the first show) its owner's frame
// stands for its own; a window with no owner counts as unframed until then.
QSize FramedSize(const QWidget& window, const QWidget* owner);

// Moves a window, before it is shown, so that its frame stands on `below` (the
// first screen row under it) with its left edge at below.x(): at the size
// showing gives it (its layout's, widened to its title) and framed as the window
// system will frame it, which it does only some time after the window shows.
// Where that place reaches past the owner's screen's free area, the window is
// moved onto it.
void PlaceAbove(QWidget& window, const QWidget& owner, QPoint below);
// PlaceAbove, and once more when the window manager has framed the window, with
// its own frame (a window is placed before it shows, and framed only after).
void PlaceAboveOnceFramed(QWidget& window, const QWidget& owner, QPoint below);

// Moves a window's frame to `at`, on its owner's screen's free area, and once more
// when the window manager has framed it, with its own frame.
void PlaceAt(QWidget& window, const QWidget& owner, QPoint at);

// Moves a window to the right edge of its owner's screen, its top at `top`, with
// the whole window, title bar and frame included, on the screen's free area.
void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top);

// Gives a window a share of its owner's size (never less than its layout needs),
// centred over the owner: for windows whose content grows with them, such as a preview.
void SizeOverOwner(QWidget& window, const QWidget& owner, double share);

// Centres a window that has no place yet over its owner, its frame on the owner's
// screen's free area: window managers put tool windows in the screen's corner.
void CentreOverOwner(QWidget& window, const QWidget& owner);

// Keeps the whole window, title bar and frame included, on its screen's free area
// (its owner's before it shows): a window larger than that area is cut to it as far
// as its least size allows, then moved onto it. The one place that decides a
// window's bounds: the placements above end in it, and a dialog calls it again
// after its own growth at show and whenever it grows while shown.
void KeepOnScreen(QWidget& window, const QWidget* owner);
// KeepOnScreen once the window's own showing has sized it (a list widened to its
// content), and whenever it grows while shown (a long status line): every dialog.
void KeepOnScreenWhileShown(QWidget& window);
