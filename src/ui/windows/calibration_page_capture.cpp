// Calibration points placed on the map, and the frame they make.
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "calibration/windows/axis_frame_window.h"
#include "foundation/windows/text_colour.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_view.h"
#include "ui/windows/paint_box.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>

// A scratch calibration's frame drawn in the paint box: what the three buttons place.
void TCalibrationPage::PaintFrameDiagram(QPainter& painter) {
    // The frame is drawn from a local scaler, so painting leaves the document's calibration alone.
    TScaler scratch(TScaler::WithoutPlugin{});
    const int width = tpbScaler->width();
    const int height = tpbScaler->height();
    // y grows downwards: in the box of 64 by 64 the origin is at (8, 52), the X end at (54, 52)
    // and the Y end at (8, 8).
    scratch.frame[0] = TPixelPos{8, double(height - 12)};
    scratch.frame[1] = TPixelPos{double(width - 10), double(height - 12)};
    scratch.frame[2] = TPixelPos{8, 8};
    painter.setFont(main_.MapView()->PaintBox()->font());
    scratch.DrawCalibration(painter);
}

void TCalibrationPage::StartCapture(QPushButton* button) {
    // The button given to the capture is the one ApplyMapClick compares against when the click
    // arrives.
    main_.Document().Scaler.picking = true;
    InvalidateCalMarks();
    main_.SetCaptureMode(button);
}

void TCalibrationPage::InvalidateCalMarks() {
    main_.InvalidateMap();
}

void TCalibrationPage::ApplyMapClick(QWidget* button, const TPixelPos& pixel) {
    TScaler& s = *main_.Document().Scaler.GetEditScaler();
    InvalidateCalMarks();
    if (button == btPoint1) {
        // Moving the origin carries the whole frame along. With the origin at (10, 10), a click at
        // (15, 30) adds (5, 20) to all three points, so lengths and angles stay.
        const double dx = pixel.x - s.frame[0].x;
        const double dy = pixel.y - s.frame[0].y;
        for (TPixelPos& p : s.frame) {
            p.x += dx;
            p.y += dy;
        }
    } else if (button == btPoint2) {
        s.frame[1] = pixel;
    } else if (button == btPoint3) {
        s.frame[2] = pixel;
    } else if (button == btCalPointClic) {
        const int row = liCalPoints->currentRow();
        // Without a valid selected row no point is moved. Only the pixel half of the pair is
        // replaced; its map position stays.
        if (row >= 0 && row < int(s.fit.points.size())) s.fit.points[std::size_t(row)].first = pixel;
    } else if (button == btAddCalPoint) {
        s.AddCalibrationPoint(pixel);
    }
    // The button serves as sender, as for a change typed in a field.
    OnScalerInputChange(button);
}

void TCalibrationPage::CloseAxisFrameTool() {
    if (auto* tool = main_.findChild<TfrmCal*>(); tool && tool->isVisible()) tool->close();
}

void TCalibrationPage::CenterOnFramePoint(int index) {
    // Clamping keeps an index outside 0 to 2 from reading past the frame.
    const TPixelPos& p = Shown().frame[std::clamp(index, 0, 2)];
    main_.CenterOn(int(p.x), int(p.y));
}
