#pragma once
// What the map editing tests share: a window showing a calibrated picture with
// a few route points, and synthetic mouse and wheel events on its map view.
#include "main_window_harness.h"
#include "window_shown.h"

#include "geodesy/datums.h"
#include "geodesy/grid_type.h"
#include "route/undo.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_dialog.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWheelEvent>

namespace mainWindowTest {

struct MapEditingHarness : Harness {
    TMapPaintBox* Box() { return window->MapView()->PaintBox(); }

    // A picture of width x height pixels, shown at 100 %.
    void ShowPicture(const std::string& name, const QImage& picture) {
        const std::string path = folder + name;
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
        ui->fileAnswers.push_back({path});
        window->MapCommand(false);
        ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
        window->setWindowState(Qt::WindowNoState);
        window->resize(1084, 724);
        window->show();
        testing_support::WaitUntilShown(*window);
    }

    // A 600 x 400 picture at one metre per pixel, its bottom-left corner at
    // (440000, 4830000) in UTM zone 31, with points of altitude 1234 at the pixels
    // given, the first one current, and no undo entry.
    void ShowCalibratedRoute(std::initializer_list<QPoint> points) {
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(qRgb(230, 225, 200));
        ShowPicture("plain.png", picture);
        TScaler& s = window->Document().Scaler;
        s.frame[0] = TPixelPos{0, 400};
        s.frame[1] = TPixelPos{600, 400};
        s.frame[2] = TPixelPos{0, -200}; // both axes stand for 600 m
        s.origin.gridType = GridUTM;
        s.origin.x = 440000;
        s.origin.y = 4830000;
        s.zone = 31;
        s.axisLength.angular = false;
        s.axisLength.distance = TDistance(600, duMeters);
        s.Recalculate();
        for (const QPoint p : points)
            window->Document().AddPoint(MapAt(p), TAltitude(1234.0f), false, false, "", "");
        window->Document().RecalcScreen();
        window->Document().SetCurrent(window->Document().Points.begin());
        window->RefreshPointPanel();
        window->RefreshScalerPage();
        window->Undo().Clear(); // the picture's own entry
        QApplication::processEvents();
    }

    // The coordinate grid over the map, with its labels: UTM zone 31, a line every 100 m.
    static void ShowUtmGrid() {
        TOptions& o = GetOptions();
        o.ShowSpecialGrid = true;
        o.SpecialGrid = GridUTM;
        o.SpecialGridZone = 31;
        o.SpecialGridSouth = false;
        o.SpecialGridDatum = DatumWGS84;
        o.SpecialGridStep = "0.1";
    }

    // The visible part of the view as the window paints it now.
    // In the format of the window's own backing store (a real X server's may have an
    // alpha channel): the view keeps its pixels for one device format, and a render in
    // another would draw them all anew, both for it and for the next paint on the screen.
    QImage::Format ScreenFormat() {
        QBackingStore* store = window->backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        if (device && device->devType() == QInternal::Image) {
            const QImage::Format format = static_cast<QImage*>(device)->format();
            if (format == QImage::Format_ARGB32_Premultiplied) return format;
        }
        return QImage::Format_RGB32;
    }
    QImage ShownView() {
        const QRect visible = window->GetVisibleRect().ToQRect();
        QImage image(visible.size(), ScreenFormat());
        image.fill(Qt::black);
        Box()->render(&image, QPoint(), QRegion(visible));
        return image;
    }

    // A releve typed into the Add Record box, from the map's pixel in the
    // document's own grid, not saved on its own.
    static void TypeReleve(TfrmReleve& dialog, QPoint from, const QString& distance, const QString& azimuth) {
        dialog.opClic->setChecked(true);
        dialog.cbPointFormat->setCurrentIndex(-1); // the document's own grid
        const TPos start = MapAt(from);
        dialog.txX->setText(QString::number(start.x, 'f', 0));
        dialog.txY->setText(QString::number(start.y, 'f', 0));
        dialog.txReleve->setText(distance);
        dialog.txAzimut->setText(azimuth);
        dialog.chkAutoSave->setChecked(false);
    }

    static TPos MapAt(QPoint pixel) {
        TPos pos;
        pos.x = 440000 + pixel.x();
        pos.y = 4830000 + 400 - pixel.y();
        return pos;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent event(type, QPointF(at), QPointF(Box()->mapToGlobal(at)), button, held, mods);
        QCoreApplication::sendEvent(Box(), &event);
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, button, button, mods);
    }
    void MoveHeld(QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, button, mods);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Press(at, Qt::LeftButton, mods);
        Release(at, Qt::LeftButton, mods);
    }
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint at(300, 200);
        QWheelEvent event(QPointF(at), QPointF(Box()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Box(), &event);
    }
};

} // namespace mainWindowTest
