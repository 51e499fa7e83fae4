#pragma once
// Waits for what the window system does to a test's windows: exposing one,
// activating one, giving the keys to a widget. Under a window manager each comes
// some time after it is asked for, the later the busier the machine: every wait
// ends as soon as it happens, within the one bound of the waits for a peer, never
// a time the test expects it in.
#include "peer_wait.h"
#include "peers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// Until `done` holds, events running meanwhile; false when it never did.
template <class Done> bool EventsUntil(Done&& done) {
    const QDeadlineTimer deadline(kPeerWaitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

inline bool UntilExposed(QWidget& widget) {
    QWidget* window = widget.window();
    return EventsUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

// The window is active (QWidget::isActiveWindow).
inline bool UntilActive(QWidget& widget) {
    QWidget* window = widget.window();
    return EventsUntil([window] { return window->isActiveWindow(); });
}

// Whether the X server's input focus is in the window (its own X window); false
// where there is no X server.
inline bool HoldsXFocus(const QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    const std::string focus = RunPeer("xdotool", {"getwindowfocus"}).out;
    return std::strtoull(focus.c_str(), nullptr, 10) == static_cast<unsigned long long>(window.winId());
}

namespace detail {

// Activates the window and waits until it is active. A window manager that is still
// giving the focus to a window shown just before (as it does to a new window) may do
// so after it granted this request: it is asked again whenever the focus went elsewhere,
// and every second while the window is not active (a busy manager may drop a request).
// A window closed while it had the keys can leave Qt with no active window, or the one
// closed, though the manager has already given the focus to the window asked for: asked
// again, the manager changes nothing and Qt hears nothing. Once the X server says the
// window has the focus while Qt still does not, the focus goes to the root window and
// back, which Qt hears.
inline bool ActivateWindow(QWidget& widget) {
    QWidget* window = widget.window();
    bool asked = false;
    QWidget* activeWhenAsked = nullptr;
    QDeadlineTimer again(1000);
    return EventsUntil([&] {
        if (window->isActiveWindow()) return true;
        if (!asked || QApplication::activeWindow() != activeWhenAsked) {
            asked = true;
            activeWhenAsked = QApplication::activeWindow();
            window->activateWindow();
            again.setRemainingTime(1000);
        } else if (again.hasExpired()) {
            again.setRemainingTime(1000);
            if (HoldsXFocus(*window)) {
                const std::string root = RunPeer("xwininfo", {"-root"}).out;
                const std::size_t at = root.find("Window id: ");
                if (at != std::string::npos) {
                    const unsigned long long rootId = std::strtoull(root.c_str() + at + 11, nullptr, 16);
                    RunPeer("xdotool", {"windowfocus", std::to_string(rootId)});
                }
                RunPeer("xdotool",
                        {"windowfocus", std::to_string(static_cast<unsigned long long>(window->winId()))});
            } else {
                window->activateWindow();
            }
        }
        return false;
    });
}

} // namespace detail

// The widget's window is the application's active window. A tool window counts as
// active whenever its owner is (QWidget::isActiveWindow): the application is asked.
inline bool UntilActiveWindow(QWidget& widget) {
    QWidget* window = widget.window();
    return EventsUntil([window] { return QApplication::activeWindow() == window; });
}

// The keys go to `target`: it has the focus in the active window.
inline bool UntilKeysGoTo(QWidget& target) {
    return EventsUntil([&target] { return QApplication::focusWidget() == &target; });
}

// The one way a test gives the keys: to `target` as after the user clicked into it,
// its window activated, then the focus given to it. Given a window, the keys go to it
// as the window system gives them when it activates the window: to the widget that
// holds the window's focus (the window itself when none does).
inline bool GiveKeysTo(QWidget& target) {
    if (!detail::ActivateWindow(target)) return false;
    if (!target.isWindow()) {
        target.setFocus();
        return UntilKeysGoTo(target);
    }
    if (!target.focusWidget()) target.setFocus();
    return EventsUntil([&target] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == &target;
    });
}

// Whether a window manager manages the X server's screen (it has set its supporting
// window on the root window). Asked once: the test command starts it before the tests.
inline bool WindowManagerRuns() {
    static const bool runs =
        QGuiApplication::platformName() == QLatin1String("xcb") &&
        RunPeer("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos;
    return runs;
}

// Where the X server holds a window: its inside on the screen (empty when the server
// cannot say), and whether it stands in a window manager's frame (its parent is not
// the root window).
struct TServerPlace {
    QRect geometry;
    bool framed = false;
};

inline TServerPlace ServerPlace(const QWidget& window) {
    const QString info = QString::fromStdString(
        RunPeer("xwininfo",
                {"-tree", "-stats", "-id", std::to_string(static_cast<unsigned long long>(window.winId()))})
            .out);
    const auto field = [&info](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(name) + QLatin1String(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const auto id = [&info](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(name) + QLatin1String(" window id:\\s*(0x[0-9a-f]+)"))
                .match(info);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    TServerPlace place;
    const int width = field("Width");
    const int height = field("Height");
    if (width < 0 || height < 0) return place;
    place.geometry = {field("Absolute upper-left X"), field("Absolute upper-left Y"), width, height};
    place.framed = !id("Parent").isEmpty() && id("Parent") != id("Root");
    return place;
}

namespace detail {
inline std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}
} // namespace detail

// Until the window system has placed the window as the program knows it: exposed,
// framed where a window manager frames it, and the manager's answer to its last move
// or resize come (the server holds the place and size the window holds: a request
// not yet answered differs, and the manager says what it did instead of it).
// Offscreen, once exposed. Whether the manager framed the window is asked of the X
// server: a widget hears of its frame only with a move or a resize, and a manager that
// frames a window where it asked to stand, at its size, sends it neither, so that
// QWidget::frameGeometry may never differ from geometry. A failure says what was seen.
inline ::testing::AssertionResult UntilPlaced(QWidget& widget) {
    QWidget* window = widget.window();
    if (!UntilExposed(*window)) return ::testing::AssertionFailure() << "the window was never exposed";
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return ::testing::AssertionSuccess();
    const Qt::WindowType type = window->windowType();
    const bool framed = WindowManagerRuns() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
                        (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
    TServerPlace server;
    // The program places a window again once the manager has framed it: until its
    // placements have seen the frame stand ("frameSettling", screen_placement.cpp).
    const bool placed = EventsUntil([&] {
        server = ServerPlace(*window);
        return (server.framed || !framed) && window->property("frameSettling").toInt() <= 0 &&
               server.geometry == QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    });
    if (placed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not placed: the window holds "
           << detail::Text(QRect(window->mapToGlobal(QPoint(0, 0)), window->size())) << " (least "
           << window->minimumWidth() << "x" << window->minimumHeight() << "), the X server "
           << (server.geometry.isNull() ? std::string("nothing") : detail::Text(server.geometry))
           << (!framed         ? ""
               : server.framed ? ", in the window manager's frame"
                               : ", no frame from the window manager")
           << (window->property("frameSettling").toInt() > 0 ? ", the program still placing it" : "");
}

} // namespace testing_support
