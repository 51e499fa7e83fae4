#pragma once
// What the tests of the small windows and dialogs share: letting posted events
// run, and writing a window as shown into the build folder (the screenshots of
// the Xvfb run).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

namespace windowShots {

inline void RunEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void SaveShot(QWidget& window, const char* name) {
    window.show();
    RunEvents();
    EXPECT_TRUE(window.grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                   QLatin1String(name) + QStringLiteral(".png")));
}

} // namespace windowShots
