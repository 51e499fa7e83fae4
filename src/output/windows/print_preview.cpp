/*
 * Paints the widget by handing its painter and current size to the function given at construction.
 */
#include "output/windows/print_preview.h"

#include <QPainter>

TPrintPreview::TPrintPreview(TPaint paint, QWidget* parent)
    : platform::TGuardedEvents<QWidget>(parent), paint_(std::move(paint)) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the routine paints every pixel: no erase first
}

void TPrintPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With no erase beforehand, this keeps the area white when the routine is empty or draws
    // nothing.
    painter.fillRect(rect(), Qt::white);
    if (paint_) paint_(painter, width(), height());
}
