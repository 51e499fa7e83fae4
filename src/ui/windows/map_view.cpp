#include "ui/windows/map_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

TMapPaintBox::TMapPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tpbMain"));
    // The whole box is painted by the handler: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
}

void TMapPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Midlight));
    painter.setClipRect(event->rect());
    if (paint_) paint_(painter, event->rect());
}

TMapView::TMapView(QWidget* parent) : QScrollArea(parent), box_(new TMapPaintBox(this)) {
    setObjectName(QStringLiteral("scrollMain"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(box_);
    setBackgroundRole(QPalette::Midlight);
    horizontalScrollBar()->setSingleStep(50);
    verticalScrollBar()->setSingleStep(50);
}

int TMapView::BarExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TMapView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    emit Resized();
}
