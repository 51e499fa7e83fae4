#pragma once
// A panel used as a colour swatch: a click, Space or Enter opens the colour
// chooser on its colour (a system colour or the default-colour value starts on
// pure red); while it has the focus it shows a bullet and a wider frame.
#include "route/route_color.h"

#include <QFrame>

#include <functional>

class TColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent);

    // The default-colour value while the panel shows no colour.
    TColor Colour() const { return noColour_ ? clDefaultColor : colour_; }
    // The default-colour value shows the button face, as SetNoColour does.
    void SetColour(TColor colour);
    // The button-face colour, for "nothing selected".
    void SetNoColour();

    // Opens the chooser; true when the user confirmed a different colour (now the panel's).
    bool Choose();
    // Called after a confirmed change from a click or a key.
    std::function<void()> Changed;
    // Choose, then Changed after a confirmed change (what a click or Space does).
    void ChooseAndNotify();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TColor colour_ = 0;
    bool noColour_ = false;
};
