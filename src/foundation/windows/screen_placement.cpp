#include "foundation/windows/screen_placement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The frame around a window's client area. Before a window is first shown the
// window system has not framed it yet: its owner's frame stands for it. A shown
// window's frame is asked of the window system: a window manager may frame a window
// where it already stands, which sends it no move, and the widget's own record of
// its frame stays empty until one comes. A hidden window keeps the frame it had.
QMargins FrameOf(const QWidget& window, const QWidget* owner) {
    const auto margins = [](const QWidget& w) {
        if (w.isVisible() && w.windowHandle()) {
            // Negative while the manager is still framing it: not an answer yet.
            const QMargins asked = w.windowHandle()->frameMargins();
            if (!asked.isNull() && asked.left() >= 0 && asked.top() >= 0 && asked.right() >= 0 &&
                asked.bottom() >= 0)
                return asked;
        }
        const QRect outer = w.frameGeometry();
        const QRect inner = w.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    return own.isNull() && owner ? margins(*owner) : own;
}

// Where the window's frame stands, with `frame` around its inside.
QPoint FramePlace(const QWidget& window, const QMargins& frame) {
    return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

// Puts the window's frame at `at`, with `frame` around its inside. QWidget::move
// places the frame the widget knows of, none before the window manager's move
// tells it: the inside is placed, with what the widget knows taken off.
void MoveFrameTo(QWidget& window, QPoint at, const QMargins& frame) {
    const QPoint inside = at + QPoint(frame.left(), frame.top());
    const QPoint known = window.geometry().topLeft() - window.pos();
    if (inside != window.geometry().topLeft()) {
        window.move(inside - known);
    } else if (!window.testAttribute(Qt::WA_Moved)) {
        // Placed where it already stands (a dialog's base centred it the same way): Qt
        // sends no move, and a window whose place is left to the window manager is put
        // where the manager likes (openbox: the screen's free corner). Its place is named.
        window.setAttribute(Qt::WA_Moved);
        if (QWindow* handle = window.windowHandle()) handle->setPosition(handle->position());
    }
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
    MoveFrameTo(window, QPoint(below.x(), below.y() - outer.height()), FrameOf(window, &owner));
    // Kept on the owner's screen's free area, title bar included: an owner reaching past
    // the screen's edge would put the window out of reach.
    KeepOnScreen(window, &owner);
}

namespace {

// The events after which a window may first be seen framed: the window manager's
// move or resize, or the window's exposure once the manager has framed it where it
// stood (which sends it no move).
bool FramingMayShow(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose;
}

// Exposure reaches the window's handle, not the widget: `filter` watches both, the
// handle from the moment the window system has made it.
void WatchWithHandle(QWidget& window, QObject& filter, QEvent::Type type) {
    if ((type == QEvent::Show || type == QEvent::WinIdChange) && window.windowHandle())
        window.windowHandle()->installEventFilter(&filter); // installed once however often
}

// Counts, on a window, the placements still looking at its frame: whoever waits for
// the window to stand where it stays waits for none.
constexpr char kFrameSettling[] = "frameSettling";

// No event tells a window that the manager has framed it: its frame may become known
// some time after its last move or exposure. While a shown window's frame may still
// change, `look` runs every few milliseconds, until the frame has stood still a while.
class TFrameSettling : public QObject {
public:
    TFrameSettling(QWidget& window, std::function<void()> look)
        : QObject(&window), window_(window), look_(std::move(look)) {
        timer_.setInterval(25);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    }
    void Start() {
        ticks_ = 0;
        still_ = 0;
        last_ = FrameOf(window_, nullptr);
        timer_.start();
        if (!running_) window_.setProperty(kFrameSettling, window_.property(kFrameSettling).toInt() + 1);
        running_ = true;
    }
    void Stop() {
        timer_.stop();
        if (running_) window_.setProperty(kFrameSettling, window_.property(kFrameSettling).toInt() - 1);
        running_ = false;
    }

private:
    void Tick() {
        // A window manager maps a window it frames only once it has framed it: an exposed
        // window whose frame stands still has its own (none where no manager frames it).
        const QMargins frame = FrameOf(window_, nullptr);
        const bool exposed = window_.windowHandle() && window_.windowHandle()->isExposed();
        still_ = exposed && frame == last_ ? still_ + 1 : 0;
        last_ = frame;
        look_();
        // Half a second still, or ten seconds of a manager that never frames it.
        if (!window_.isVisible() || still_ >= 20 || ++ticks_ >= 400) Stop();
    }

    QWidget& window_;
    std::function<void()> look_;
    QTimer timer_;
    QMargins last_;
    int ticks_ = 0;
    int still_ = 0;
    bool running_ = false;
};

// Places the window again once the window manager has framed it, and each time its
// frame changes while it shows (a manager may say a passing frame first): its own
// frame may differ from its owner's, which stood for it (a window of a fixed size
// has no resize border). Goes when the window hides.
class TPlaceWhenFramed : public QObject {
public:
    TPlaceWhenFramed(QWidget& window, const QWidget& owner,
                     std::function<void(QWidget&, const QWidget&)> place)
        : QObject(&window), window_(window), owner_(&owner), place_(std::move(place)),
          settling_(new TFrameSettling(window, [this] { Follow(QEvent::Expose); })) {
        window.installEventFilter(this);
        WatchWithHandle(window_, *this, QEvent::Show);
        if (window.isVisible()) settling_->Start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &window_) WatchWithHandle(window_, *this, type);
        if (watched == &window_ && type == QEvent::Show) settling_->Start();
        if (watched == &window_ && type == QEvent::Hide) {
            Drop();
            return false;
        }
        Follow(type);
        return false;
    }

    void Drop() {
        window_.removeEventFilter(this);
        if (window_.windowHandle()) window_.windowHandle()->removeEventFilter(this);
        settling_->Stop();
        settling_->deleteLater();
        setParent(nullptr); // no longer found among the window's placements
        deleteLater();
    }

private:
    void Follow(QEvent::Type type) {
        if (placing_ || !FramingMayShow(type)) return;
        const QMargins frame = FrameOf(window_, nullptr);
        if (frame.isNull() || frame == placedWith_ || !owner_) return;
        placing_ = true;
        placedWith_ = frame;
        place_(window_, *owner_);
        placing_ = false;
    }

    QWidget& window_;
    QPointer<const QWidget> owner_;
    std::function<void(QWidget&, const QWidget&)> place_;
    TFrameSettling* settling_;
    QMargins placedWith_;
    bool placing_ = false;
};

// The window's last placement is the one made again once framed: an earlier one goes.
void PlaceWhenFramed(QWidget& window, const QWidget& owner,
                     std::function<void(QWidget&, const QWidget&)> place) {
    for (QObject* child : window.children())
        if (auto* earlier = dynamic_cast<TPlaceWhenFramed*>(child)) earlier->Drop();
    new TPlaceWhenFramed(window, owner, std::move(place));
}

void PlaceAtScreenRightNow(QWidget& window, const QWidget& owner, int top) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = FramedSize(window, &owner);
    const int outerWidth = outer.width();
    const int outerHeight = outer.height();
    const int left = std::max(area.left(), area.left() + area.width() - outerWidth);
    const int lowest = std::max(area.top(), area.top() + area.height() - outerHeight);
    MoveFrameTo(window, QPoint(left, std::clamp(top, area.top(), lowest)), FrameOf(window, &owner));
}

} // namespace

void PlaceAt(QWidget& window, const QWidget& owner, QPoint at) {
    const auto place = [at](QWidget& w, const QWidget& o) {
        MoveFrameTo(w, at, FrameOf(w, &o));
        KeepOnScreen(w, &o);
    };
    place(window, owner);
    if (FrameOf(window, nullptr).isNull()) PlaceWhenFramed(window, owner, place);
}

void PlaceAboveOnceFramed(QWidget& window, const QWidget& owner, QPoint below) {
    PlaceAbove(window, owner, below);
    if (FrameOf(window, nullptr).isNull())
        PlaceWhenFramed(window, owner, [below](QWidget& w, const QWidget& o) { PlaceAbove(w, o, below); });
}

// Placed with a frame that stands for its own until the window manager has framed
// it (some time after it shows), then again with its own, so that its right edge
// is the screen's.
void PlaceAtScreenRight(QWidget& window, const QWidget& owner, int top) {
    PlaceAtScreenRightNow(window, owner, top);
    if (FrameOf(window, nullptr).isNull())
        PlaceWhenFramed(window, owner,
                        [top](QWidget& w, const QWidget& o) { PlaceAtScreenRightNow(w, o, top); });
}

void SizeOverOwner(QWidget& window, const QWidget& owner, double share) {
    const QSize needed = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QSize size(static_cast<int>(owner.width() * share), static_cast<int>(owner.height() * share));
    window.resize(size.expandedTo(needed));
    const QPoint centre = owner.geometry().center();
    window.move(centre.x() - window.width() / 2, centre.y() - window.height() / 2);
    KeepOnScreen(window, &owner);
}

void CentreOverOwner(QWidget& window, const QWidget& owner) {
    const QSize outer = FramedSize(window, &owner);
    const QPoint centre = owner.frameGeometry().center();
    MoveFrameTo(window, QPoint(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2),
                FrameOf(window, &owner));
    KeepOnScreen(window, &owner);
}

void KeepOnScreen(QWidget& window, const QWidget* owner) {
    const QScreen* screen = window.isVisible() && window.screen() ? window.screen()
                            : owner && owner->screen()            ? owner->screen()
                                                                  : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window, owner);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // Cut, never grown, and never below what the layout needs to show its texts.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    const auto cut = [](int size, int room, int leastSize) {
        return std::max(std::min(size, room), std::min(size, leastSize));
    };
    const QSize size(cut(window.width(), area.width() - frameWidth, least.width()),
                     cut(window.height(), area.height() - frameHeight, least.height()));
    if (size != window.size()) window.resize(size);
    const int outerWidth = size.width() + frameWidth;
    const int outerHeight = size.height() + frameHeight;
    const QPoint at = FramePlace(window, frame);
    const int left =
        std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outerWidth));
    const int top =
        std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outerHeight));
    if (QPoint(left, top) != at) MoveFrameTo(window, QPoint(left, top), frame);
}

namespace {

// Watches a window for the moments it may have left the screen. ShowToParent comes
// once every show handler, the window's own included, has run; a window hidden is
// placed by its opener before it shows again.
class TKeepOnScreen : public QObject {
public:
    explicit TKeepOnScreen(QWidget& window)
        : QObject(&window), window_(window), settling_(new TFrameSettling(window, [this] {
              if (shown_) Keep();
          })) {
        window.installEventFilter(this);
        WatchWithHandle(window_, *this, QEvent::Show);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &window_) WatchWithHandle(window_, *this, type);
        if ((watched != &window_ && watched != window_.windowHandle()) || !window_.isWindow()) return false;
        // The growth inside the show handlers comes before the window's opener or its
        // base has placed it: only the show's end, and growth after it, count.
        if (type == QEvent::Hide) {
            shown_ = false;
            settling_->Stop();
        }
        if (type == QEvent::ShowToParent) {
            shown_ = true;
            settling_->Start();
        }
        if (shown_) Follow(type);
        return false;
    }

private:
    // The window manager frames a window some time after it shows, and may frame it
    // otherwise than the frame that stood for its own: kept again with its own.
    void Follow(QEvent::Type type) {
        const bool frameChanged = FramingMayShow(type) && !FrameOf(window_, nullptr).isNull() &&
                                  FrameOf(window_, nullptr) != keptWith_;
        if (!(type == QEvent::ShowToParent || type == QEvent::Resize || frameChanged)) return;
        Keep();
    }

    // While the frame settles, the window is kept on the screen at each look, whether
    // or not its frame changed: a busy window manager may map it where the program did
    // not ask (its inside at the screen's corner, its title bar above the screen) after
    // the frame was known. A window the user moves later is left where it goes.
    void Keep() {
        if (keeping_) return;
        keeping_ = true;
        const QWidget* owner = window_.parentWidget();
        KeepOnScreen(window_, owner ? owner->window() : nullptr);
        keptWith_ = FrameOf(window_, nullptr);
        keeping_ = false;
    }

    QWidget& window_;
    TFrameSettling* settling_;
    bool shown_ = false;
    bool keeping_ = false;
    QMargins keptWith_;
};

} // namespace

void KeepOnScreenWhileShown(QWidget& window) {
    new TKeepOnScreen(window);
}
