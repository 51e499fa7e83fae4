/*
 * Paints a swatch from two fields, the last real colour and a flag for showing none. Clicks and
 * keys both go through ChooseAndNotify, which runs Choose and calls Changed only when the colour
 * really changed; SetColour called by the owner does not notify.
 */
#include "ui/windows/colour_panel.h"

#include "foundation/util_dialogs.h"
#include "platform/exception_barrier.h"

#include <QKeyEvent>
#include <QPainter>

TColourPanel::TColourPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(24, 18);
}

void TColourPanel::SetColour(TColor colour) {
    noColour_ = colour == clDefaultColor;
    // The default-colour value only sets the flag, so colour_ keeps the last real colour.
    if (!noColour_) colour_ = colour;
    update();
}

void TColourPanel::SetNoColour() {
    noColour_ = true;
    update();
}

bool TColourPanel::Choose() {
    setFocus();
    setFrameShadow(QFrame::Sunken);
    repaint();
    // Only plain RGB values (high byte 0) are real colours to start from.
    TColor chosen = (colour_ >> 24) == 0 && !noColour_ ? colour_ : 0x000000FF;
    const bool confirmed = qorUtil::PickColor(chosen);
    setFrameShadow(QFrame::Raised);
    // Confirming the colour already shown is no change. A panel showing no colour accepts any,
    // even one equal to the colour_ it still holds.
    if (!confirmed || (!noColour_ && chosen == colour_)) return false;
    SetColour(chosen);
    return true;
}

void TColourPanel::ChooseAndNotify() {
    platform::Barrier([this] {
        if (Choose() && Changed) Changed();
    });
}

void TColourPanel::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QFrame opens its own on the same widget; the
        // frame comes last so that the fill does not cover it.
        QPainter p(this);
        p.fillRect(rect(), noColour_ ? palette().color(QPalette::Button) : ToQColor(colour_));
        if (hasFocus()) {
            p.setPen(noColour_ ? palette().color(QPalette::ButtonText) : ToQColor(~colour_ & 0xFFFFFF));
            p.drawText(rect(), Qt::AlignCenter, QString(QChar(0x2022)));
        }
    }
    QFrame::paintEvent(event);
}

void TColourPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ChooseAndNotify();
}

void TColourPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ChooseAndNotify();
    else
        QFrame::keyPressEvent(event);
}

void TColourPanel::focusInEvent(QFocusEvent* event) {
    // The contents are drawn over the full rect, so the wider frame does not shift them.
    setLineWidth(2);
    QFrame::focusInEvent(event);
}

void TColourPanel::focusOutEvent(QFocusEvent* event) {
    setLineWidth(1);
    QFrame::focusOutEvent(event);
}
