#include "foundation/windows/screen_placement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame around a window's client area. Before a window is first shown the
// window system has not framed it yet: its owner's frame stands for it.
QMargins FrameOf(const QWidget& window, const QWidget* owner) {
    const auto margins = [](const QWidget& w) {
        const QRect outer = w.frameGeometry();
        const QRect inner = w.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    return own.isNull() && owner ? margins(*owner) : own;
}

// A window never shown takes its layout's size when it is first shown: it takes
// it now, so that the place computed from its size holds.
void TakeShownSize(QWidget& window) {
    if (window.testAttribute(Qt::WA_Resized)) return;
    window.adjustSize();
    window.setAttribute(Qt::WA_Resized, false); // as show() leaves it
}

// Room that a title bar keeps beside the title: the icon and three buttons.
constexpr int kTitleBarRoom = 120;

// The frame a window manager usually gives a window: a title bar and a thin border.
constexpr QMargins kUsualFrame(4, 28, 4, 4);

} // namespace

void FitTitle(QWidget& window) {
    // Window managers often draw titles in a bold font, a little wider than the application's.
    const int title = QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle());
    // A window of a fixed size cannot grow: it keeps its place too. Nor does a title widen
    // a window past its screen: the title bar shortens it.
    const int needed =
        std::min({title + title / 5 + kTitleBarRoom, window.maximumWidth(), RoomOnScreen(window).width()});
    const int growth = needed - window.width();
    if (growth <= 0) return;
    // A placed window grows to the left: one placed against the screen's right edge stays on
    // the screen. One not yet placed keeps no place: a dialog is centred over its owner after
    // this, and a move now would pin it to the screen's corner.
    if (window.isVisible() && window.testAttribute(Qt::WA_Moved))
        window.move(std::max(0, window.x() - growth), window.y());
    window.resize(needed, window.height());
}

QSize RoomOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QMargins frame = FrameOf(window, owner);
    // Neither framed yet: another window's frame stands for it, else a usual title bar and border.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (frame.isNull() && other != &window && other->isVisible()) frame = FrameOf(*other, nullptr);
    if (frame.isNull()) frame = kUsualFrame;
    return screen->availableGeometry().size().shrunkBy(frame);
}

QSize FramedSize(const QWidget& window, const QWidget* owner) {
    const QMargins frame = FrameOf(window, owner);
    return {window.width() + frame.left() + frame.right(), window.height() + frame.top() + frame.bottom()};
}

void PlaceAbove(QWidget& window, const QWidget& owner, QPoint below) {
    TakeShownSize(window);
    FitTitle(window); // as a dialog's showing does, so that showing it moves it no more
    const QSize outer = FramedSize(window, &owner);
    QPoint frame(below.x(), below.y() - outer.height());
    // Kept on the owner's screen's free area, title bar included: an owner reaching past
    // the screen's edge would put the window out of reach.
    if (const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        frame.setX(std::clamp(frame.x(), area.left(),
                              std::max(area.left(), area.left() + area.width() - outer.width())));
        frame.setY(std::clamp(frame.y(), area.top(),
                              std::max(area.top(), area.top() + area.height() - outer.height())));
    }
    window.move(frame); // move() places the frame
}

namespace {

// Places the window again once the window manager has framed it: its own frame
// may differ from its owner's, which stood for it (a window of a fixed size has
// no resize border). Goes once it has done so.
class TPlaceWhenFramed : public QObject {
public:
    TPlaceWhenFramed(QWidget& window, const QWidget& owner, QPoint below)
        : QObject(&window), window_(window), owner_(&owner), below_(below) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            !FrameOf(window_, nullptr).isNull()) {
            window_.removeEventFilter(this);
            if (owner_) PlaceAbove(window_, *owner_, below_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    QPointer<const QWidget> owner_;
    QPoint below_;
};

} // namespace

void PlaceAboveOnceFramed(QWidget& window, const QWidget& owner, QPoint below) {
    PlaceAbove(window, owner, below);
    if (FrameOf(window, nullptr).isNull()) new TPlaceWhenFramed(window, owner, below);
}

void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = FramedSize(window, &owner);
    const int outerWidth = outer.width();
    const int outerHeight = outer.height();
    const int left = std::max(area.left(), area.left() + area.width() - outerWidth);
    const int lowest = std::max(area.top(), area.top() + area.height() - outerHeight);
    window.move(left, std::clamp(top, area.top(), lowest)); // move() places the frame
}

void SizeOverOwner(QWidget& window, const QWidget& owner, double share) {
    const QSize needed = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QSize size(static_cast<int>(owner.width() * share), static_cast<int>(owner.height() * share));
    window.resize(size.expandedTo(needed));
    const QPoint centre = owner.geometry().center();
    window.move(std::max(0, centre.x() - window.width() / 2), std::max(0, centre.y() - window.height() / 2));
}

void CentreOverOwner(QWidget& window, const QWidget& owner) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window, &owner);
    const int outerWidth = window.width() + frame.left() + frame.right();
    const int outerHeight = window.height() + frame.top() + frame.bottom();
    const QPoint centre = owner.frameGeometry().center();
    const int left = std::clamp(centre.x() - outerWidth / 2, area.left(),
                                std::max(area.left(), area.left() + area.width() - outerWidth));
    const int top = std::clamp(centre.y() - outerHeight / 2, area.top(),
                               std::max(area.top(), area.top() + area.height() - outerHeight));
    window.move(left, top); // move() places the frame
}
