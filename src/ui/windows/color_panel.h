#pragma once
// A colour swatch that opens the colour chooser on a click, or on Space or Enter
// while it has the focus; a dotted focus box shows that it has the focus.
#include "route/route_color.h"

#include <QFrame>

#include <functional>

class TColorPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent);

    TColor Color() const { return colour_; }
    // Shows the colour; the default-colour value shows the button face.
    void SetColor(TColor colour);
    // Opens the chooser on the swatch's colour; true when a colour was chosen,
    // which the swatch then shows and reports to the handler.
    bool ChooseColor();
    void SetChosenHandler(std::function<void()> handler) { chosen_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TColor colour_ = clDefaultColor;
    std::function<void()> chosen_;
};
