#pragma once
// The body of a window that scrolls up and down on a screen too low for it.
#include <QScrollArea>

class QLayout;

// Holds a window's body: the window opens at the body's whole size where the screen
// has room for it, and a screen too low cuts the window to it (screen_placement), the
// body scrolling up and down inside. The least width is the body's own, with room for
// the scroll bar: the body never scrolls sideways.
class TScrollingBody : public QScrollArea {
public:
    // Takes `layout` as its body's; the window puts the area into its own layout.
    TScrollingBody(QWidget* parent, QLayout* layout);
    // Takes `body` (a tab's page) as its body.
    TScrollingBody(QWidget* parent, QWidget* body);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
