#pragma once
// A screen of 640 x 480 holds a window whole at its least size, frame and title bar
// included (as the window manager frames it, or as a plain frame where none does):
// every control in reach, each tab bar showing its tabs whole or scrolling them, never
// a text cut. Where the screen has room, the window opens with every tab of its tab
// bars in sight.
#include "window_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace testing_support {

// Shows the window, looks at it as it opens and at its least size, on each of the
// pages of `pages` when given (shown once: a window shown again at once may wait long
// for its manager), and hides it.
inline void ExpectFitsASmallScreenWithEveryControlInReach(QWidget& window, QTabWidget* pages = nullptr) {
    SCOPED_TRACE(window.objectName().toStdString());
    const QSize small(640, 480);
    // A window hidden a moment ago is shown again once the window system has taken it away.
    if (!window.isVisible())
        EventsUntil([&window] { return !window.windowHandle() || !window.windowHandle()->isExposed(); });
    window.show();
    ASSERT_TRUE(UntilPlaced(window));
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        // The window as wide as the whole bar, frame included, and the screen's width.
        const QTabBar* bar = tabs->tabBar();
        const int wanted =
            window.frameGeometry().width() + std::max(0, bar->sizeHint().width() - bar->width());
        if (wanted <= window.screen()->availableGeometry().width()) {
            EXPECT_GE(bar->width(), bar->sizeHint().width())
                << tabs->objectName().toStdString() << ": a tab hidden as the window opened";
        }
    }
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize framing = frame.isNull() ? QSize(8, 30) : frame;
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width() + framing.width(), small.width()) << "least width " << least.width();
    EXPECT_LE(least.height() + framing.height(), small.height()) << "least height " << least.height();
    window.setMinimumSize(0, 0);
    window.resize(least);
    QApplication::processEvents();
    for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
        SCOPED_TRACE(page);
        if (pages) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
        }
        for (QWidget* control : window.findChildren<QWidget*>()) {
            // A tab bar's own scroll arrows take the size the bar gives them.
            if (!control->isVisible() || qobject_cast<QTabBar*>(control->parentWidget())) continue;
            const QSize needed = control->minimumSizeHint();
            if (qobject_cast<QTabBar*>(control)) {
                auto* bar = static_cast<QTabBar*>(control);
                EXPECT_TRUE(bar->width() >= bar->sizeHint().width() || bar->usesScrollButtons())
                    << control->objectName().toStdString() << ": tabs out of reach";
            } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) {
                EXPECT_GE(control->width(), needed.width())
                    << control->objectName().toStdString() << " cut at the least size";
            }
        }
    }
    window.hide();
}

} // namespace testing_support
