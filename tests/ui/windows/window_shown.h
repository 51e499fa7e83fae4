#pragma once
// Waiting for a window a test has shown. Under a window manager a top-level
// window is framed, placed and exposed some time after show(): until then a
// repaint() paints nothing and its size and place may still change. Offscreen
// it returns once the window is exposed.
#include "window_wait.h"

#include <QWidget>

namespace testing_support {

inline void WaitUntilShown(QWidget& widget) {
    (void)UntilPlaced(widget); // the test's own checks say what is missing
}

} // namespace testing_support
