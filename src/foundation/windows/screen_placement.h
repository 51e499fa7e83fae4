#pragma once
// Where the satellite windows open on the screen.
class QWidget;

// Moves a window to the right edge of its owner's screen, its top at `top`, with
// the whole window, title bar and frame included, on the screen's free area.
void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top);
