#include "foundation/windows/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame around a window's client area. Before a window is first shown the
// window system has not framed it yet: its owner's frame stands for it.
QMargins FrameOf(const QWidget& window, const QWidget& owner) {
    const auto margins = [](const QWidget& w) {
        const QRect outer = w.frameGeometry();
        const QRect inner = w.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    return own.isNull() ? margins(owner) : own;
}

} // namespace

void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window, owner);
    const int outerWidth = window.width() + frame.left() + frame.right();
    const int outerHeight = window.height() + frame.top() + frame.bottom();
    const int left = std::max(area.left(), area.left() + area.width() - outerWidth);
    const int lowest = std::max(area.top(), area.top() + area.height() - outerHeight);
    window.move(left, std::clamp(top, area.top(), lowest)); // move() places the frame
}
