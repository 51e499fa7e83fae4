#pragma once
// Waiting for a window a test has shown. Under a window manager a top-level
// window is framed, placed and exposed some time after show(): until then a
// repaint() paints nothing and its size and place may still change. Offscreen
// and in a bare X server this returns at once.
#include "peer_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace testing_support {

inline void WaitUntilShown(QWidget& widget) {
    QWidget* window = widget.window();
    if (!QTest::qWaitForWindowExposed(window, kPeerWaitMs))
        return; // the test's own checks say what is missing
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return; // no manager there
    // The manager's frame and placement arrive as events of their own: wait
    // until the frame stands still for a while.
    QRect last = window->frameGeometry();
    QElapsedTimer still;
    still.start();
    QElapsedTimer total;
    total.start();
    while (still.elapsed() < 100 && total.elapsed() < 2000) {
        QTest::qWait(10);
        if (window->frameGeometry() != last) {
            last = window->frameGeometry();
            still.restart();
        }
    }
}

} // namespace testing_support
