/*
 * Fills the whole area before calling the handler, because the opaque attribute tells Qt not to
 * erase the background ahead of a paint event.
 */
#include "ui/windows/paint_box.h"

#include "foundation/windows/dialog_base.h"
#include "platform/exception_barrier.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent, const char* name) : QWidget(parent) {
    NameComponent(this, name, -1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (paint_) platform::Barrier([&] { paint_(painter); });
}
