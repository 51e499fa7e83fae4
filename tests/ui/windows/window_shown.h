#pragma once
// Waiting for a window a test has shown. Under a window manager a top-level
// window is framed, placed and exposed some time after show(): until then a
// repaint() paints nothing and its size and place may still change. Offscreen
// it returns once the window is exposed.
#include "window_wait.h"

#include <QWidget>

namespace testing_support {

// A window never placed is the test's failure (a harness's constructor may
// call this: the failure is recorded, and the test goes on to say what else).
inline void WaitUntilShown(QWidget& widget) {
    if (const ::testing::AssertionResult placed = UntilPlaced(widget); !placed)
        ADD_FAILURE() << "the window was never placed: " << placed.message();
}

} // namespace testing_support
