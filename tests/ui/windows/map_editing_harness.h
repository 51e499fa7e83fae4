#pragma once
// What the map editing tests share: a window showing a calibrated picture with
// a few route points, and synthetic mouse and wheel events on its map view.
#include "main_window_harness.h"

#include "route/undo.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/point_panel.h"

#include <QMouseEvent>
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
        QApplication::processEvents();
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
