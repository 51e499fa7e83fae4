/*
 * Shows a colour by storing it in the Window role of its own palette, which the automatic
 * background fill then paints. A left click runs the chooser; a confirmed colour goes through
 * SetColor first and is then reported to the handler.
 */
#include "ui/windows/color_panel.h"

#include "foundation/util_dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setMinimumSize(24, 18);
    SetColor(clDefaultColor);
}

void TColorPanel::SetColor(TColor colour) {
    colour_ = colour;
    QPalette p = palette();
    // The Button role is never overwritten here, so the default colour can be shown again after
    // any other.
    p.setColor(QPalette::Window, colour == clDefaultColor ? p.color(QPalette::Button) : ToQColor(colour));
    setPalette(p);
    update();
}

bool TColorPanel::ChooseColor() {
    setFocus();
    setFrameShadow(QFrame::Sunken);
    // Draws the sunken frame now, as update would only queue the painting.
    repaint();
    // A system colour or the default-colour value (high byte not 00) starts from pure red.
    std::uint32_t colour = (colour_ & 0xFF000000u) != 0 ? 0x000000FFu : colour_;
    const bool chosen = qorUtil::PickColor(colour);
    if (chosen) SetColor(colour);
    setFrameShadow(QFrame::Raised);
    // The new colour is already stored, so a handler that calls Color gets it. Confirming the same
    // colour is reported too.
    if (chosen && chosen_) chosen_();
    return chosen;
}

void TColorPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TColorPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ChooseColor();
}

void TColorPanel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // The focus box is drawn only in paintEvent, so a focus change needs a repaint.
    update();
}

void TColorPanel::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}
