// The printer shown, and the page drawn on the preview's sheet.
#include "output/windows/print_dialog.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/preview_layout.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "output/windows/print_preview.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>

bool TfrmPrint::MapPageActive() const {
    return tabPrint->currentWidget() == tsBitmap;
}

bool TfrmPrint::AutoOrientation() {
    const QPageLayout::Orientation before = printer_.pageLayout().orientation();
    QPageLayout::Orientation wanted = QPageLayout::Landscape;
    if (MapPageActive() && printedRoute_ && params_) {
        const TRect framed = PrintExtent(*printedRoute_, *params_);
        if (framed.Width() <= framed.Height()) wanted = QPageLayout::Portrait;
    }
    printer_.setPageOrientation(wanted); // a printer that refuses keeps its orientation
    return printer_.pageLayout().orientation() != before;
}

void TfrmPrint::ShowPrinter() {
    const QString name = printer_.printerName();
    panPrinter->setText(
        name.isEmpty() && printer_.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : name);
    LayoutPreview();
}

void TfrmPrint::LayoutPreview() {
    if (!params_) return;
    TPreviewLayout layout;
    if (!::LayoutPreview(panPreview->width(), panPreview->height(), PageGeometryOf(printer_), layout,
                         *params_))
        return;
    panPrint->setGeometry(layout.sheet);
    panInterPrint->setGeometry(layout.printable);
}

void TfrmPrint::InvalidatePreview() {
    ptbPreview->update();
}

void TfrmPrint::PaintPreview(QPainter& painter, int width, int height) {
    if (busy_ || !params_ || !printedRoute_) return;
    busy_ = true;
    const struct TBusyEnd {
        bool& busy;
        ~TBusyEnd() { busy = false; }
    } busyEnd{busy_};
    TOptions::SizeSaver sizes(&GetOptions());
    bool fits = false;
    // Fonts are sized in points: drawn on a picture whose resolution is the sheet's
    // on paper, with the printed font sizes, a text takes the share of the sheet it
    // takes on the page, on either page.
    QImage sheet(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    if (params_->CmPerPixelX > 0.0 && params_->CmPerPixelY > 0.0) {
        sheet.setDotsPerMeterX(std::max(1, qRound(100.0 / params_->CmPerPixelX)));
        sheet.setDotsPerMeterY(std::max(1, qRound(100.0 / params_->CmPerPixelY)));
    }
    {
        QPainter onSheet(&sheet);
        onSheet.setRenderHints(painter.renderHints());
        if (MapPageActive()) {
            TCanvas canvas(onSheet, &printedRoute_->Scaler);
            fits = DrawRouteMapOnSheet(*printedRoute_, canvas, width, height, *params_);
        } else {
            fits = PaintCurvePreview(onSheet, width, height);
        }
    }
    painter.drawImage(0, 0, sheet);
    // The preview speaks only of its own overflow: another word (where a print went) stays.
    const std::string overflow = LoadStr(strid::PrintableZoneOverflow);
    if (!fits)
        SetStatusError(overflow);
    else if (StatusText() == overflow)
        SetStatusError("");
}

// The curve page at the preview's paper scale: its texts at their printed size,
// its lines and marks at sizes for a small sheet.
bool TfrmPrint::PaintCurvePreview(QPainter& painter, int width, int height) {
    TOptions& o = GetOptions();
    o.CurveWidth = 2;
    o.PointSize = 1;
    o.CurrentPointSize = 1;
    printedRoute_->ComputeDenivTransform(TRect{0, 0, width, height}, params_);
    TCanvas canvas(painter, &printedRoute_->Scaler);
    return printedRoute_->DrawDenivPage(canvas, *params_);
}

bool TfrmPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panPreview && event->type() == QEvent::Resize) Guarded([this] { LayoutPreview(); });
    NoteFieldFocus(event);
    return TDialogBase::eventFilter(watched, event);
}
