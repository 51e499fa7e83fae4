#include "ui/windows/map_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

TMapPaintBox::TMapPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tpbMain"));
    // The whole box is painted by the handler: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    setMouseTracking(true);
}

void TMapPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // The handler covers the whole area itself.
    if (paint_)
        paint_(painter, event->rect());
    else
        painter.fillRect(event->rect(), palette().color(QPalette::Midlight));
    if (overlay_) overlay_(painter, event->rect());
}

// Tracking is on so that moves without a button reach the hover feedback.
void TMapPaintBox::mousePressEvent(QMouseEvent* event) {
    if (mouse_.press) mouse_.press(event);
}

void TMapPaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (mouse_.move) mouse_.move(event);
}

void TMapPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (mouse_.release) mouse_.release(event);
}

// The second press of a double click is a press too, marked first.
void TMapPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (mouse_.doubleClick) mouse_.doubleClick(event);
    if (mouse_.press) mouse_.press(event);
}

void TMapPaintBox::Wheel(QWheelEvent* event) {
    if (mouse_.wheel) mouse_.wheel(event);
}

void TMapPaintBox::wheelEvent(QWheelEvent* event) {
    Wheel(event);
    event->accept();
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

void TMapView::wheelEvent(QWheelEvent* event) {
    box_->Wheel(event);
    event->accept();
}

void TMapView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    emit Resized();
}
