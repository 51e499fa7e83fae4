/*
 * Draws an enlarged piece of the map around a position of the main view, with a cross-hair at its
 * centre. SetPosition stores the position and calibration and queues a repaint; Paint then reads
 * them, as does Render for an image. The scaler is not owned and must live as long as it is set
 * here.
 */
#include "ui/windows/magnifier.h"

#include "calibration/scaler.h"
#include "foundation/windows/screen_placement.h"
#include "ui/small_windows_logic.h"
#include "ui/windows/paint_box.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

TfrmLoupe::TfrmLoupe(QWidget* parent) : TDialogBase(parent, "frmLoupe", -1) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    resize(116, 131);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tpbLoupe_ = new TPaintBox(this, "tpbLoupe");
    tpbLoupe_->SetPaintHandler([this](QPainter& painter) { Paint(painter, tpbLoupe_->size()); });
    layout->addWidget(tpbLoupe_);
}

void TfrmLoupe::SetPosition(int x, int y, TScaler* scaler) {
    if (x == x_ && y == y_ && scaler == scaler_) return;
    x_ = x;
    y_ = y;
    scaler_ = scaler;
    ++repaintRequests_;
    tpbLoupe_->update();
}

double TfrmLoupe::MagnifiedZoom() const {
    return scaler_ ? MagnifierZoom(scaler_->zoom, zoomList_) : 0.0;
}

void TfrmLoupe::showEvent(QShowEvent* event) {
    if (parentWidget()) PlaceAt(*this, *parentWidget()->window(), parentWidget()->mapToGlobal(QPoint(0, 0)));
    TDialogBase::showEvent(event);
}

void TfrmLoupe::closeEvent(QCloseEvent* event) {
    if (Closed) Closed();
    TDialogBase::closeEvent(event);
}

void TfrmLoupe::Paint(QPainter& painter, const QSize& size) {
    if (!scaler_ || scaler_->zoom <= 0.0) return;
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    // The ratio of the two zooms shrinks the half size to main view pixels. At zoom 1 magnified to
    // 2, a 116 by 131 box has cx 58 and cy 65, so hw is 29 and hh is 33 (32.5 rounded up).
    const double m = MagnifiedZoom() / scaler_->zoom;
    const int hw = int(std::lround(cx / m));
    const int hh = int(std::lround(cy / m));
    TPos a;
    TPos b;
    scaler_->ScreenToMap(TPixelPos{double(x_ - hw), double(y_ - hh)}, a);
    scaler_->ScreenToMap(TPixelPos{double(x_ + hw), double(y_ + hh)}, b);
    scaler_->PrintMap(&painter, TRect{0, 0, size.width(), size.height()}, a, b);
    scaler_->EndPrint();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(cx, 0, cx, 2 * cy);
    painter.drawLine(0, cy, 2 * cx, cy);
}

QImage TfrmLoupe::Render(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, size);
    return image;
}
