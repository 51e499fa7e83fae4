#pragma once
// Where the satellite windows open on the screen, and how wide their titles need them.
class QWidget;

// Widens the window, when needed, so that its title bar shows the whole title
// beside the window's icon and buttons; a shown window that was placed keeps its right edge.
void FitTitle(QWidget& window);

// Moves a window to the right edge of its owner's screen, its top at `top`, with
// the whole window, title bar and frame included, on the screen's free area.
void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top);

// Gives a window a share of its owner's size (never less than its layout needs),
// centred over the owner: for windows whose content grows with them, such as a preview.
void SizeOverOwner(QWidget& window, const QWidget& owner, double share);

// Centres a window that has no place yet over its owner, its frame on the owner's
// screen's free area: window managers put tool windows in the screen's corner.
void CentreOverOwner(QWidget& window, const QWidget& owner);
