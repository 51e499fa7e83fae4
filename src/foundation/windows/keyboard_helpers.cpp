/*
 * Lets Enter and Escape walk through the controls of a form, discards a window's pending input,
 * and hands wheel events on to another widget. The two key functions set the caller's key to 0
 * when they consume it, judging by the control that has the focus. FlushMessages keeps an
 * InputEater on the application just while it processes events, and the wheel functions share a
 * pointer to the event being delivered.
 */
#include "foundation/windows/keyboard_helpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QWheelEvent>

namespace qorUtil {
namespace {

// The frame is compared by its exact class: a cast to QFrame would also accept subclasses such as
// QLabel.
bool IsFormControl(const QWidget* w) {
    return w && (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                 qobject_cast<const QCheckBox*>(w) || qobject_cast<const QComboBox*>(w) ||
                 w->metaObject() == &QFrame::staticMetaObject);
}

// The focused control, taken as the spin box or combo box that owns an inner edit field.
QWidget* FocusedControl() {
    QWidget* w = QApplication::focusWidget();
    if (w && w->parentWidget() &&
        (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

// Moves the focus along the tab chain of the control's window, as Tab and Shift+Tab do.
void MoveFocus(QWidget* from, bool next) {
    QWidget* window = from->window();
    // The focus chain is a ring, so the walk ends on coming back to its start; if nothing
    // qualifies, the focus stays where it is.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // A widget with a focus proxy is skipped because setFocus would pass the focus to the
        // proxy, which may be the control being left. Containers of that control are skipped as
        // well.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) &&
            w->isEnabled() && w->focusProxy() == nullptr && !w->isAncestorOf(from)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// An application-wide filter that swallows input meant for one window: returning true from
// eventFilter stops the delivery. Mouse and wheel events are swallowed too unless keyboardOnly is
// set, while paints, timers and the input of other windows go through.
class InputEater : public QObject {
public:
    InputEater(QWidget* window, bool keyboardOnly) : window_(window), keyboardOnly_(keyboardOnly) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsDropped(event->type())) return false;
        const QWidget* w = qobject_cast<const QWidget*>(watched);
        return w && (w == window_ || window_->isAncestorOf(w));
    }

private:
    bool IsDropped(QEvent::Type t) const {
        switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return !keyboardOnly_;
        default:
            return false;
        }
    }

    QWidget* window_;
    bool keyboardOnly_;
};

} // namespace

void EnterEscapeKeyDown(int& key) {
    QWidget* control = FocusedControl();
    if (!IsFormControl(control)) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The key counts as consumed even when MoveFocus finds no other control.
        key = 0;
        MoveFocus(control, true);
    } else if (key == Qt::Key_Escape) {
        key = 0;
        MoveFocus(control, false);
    }
}

void EnterEscapeKeyPress(char& key) {
    // The codes are carriage return and escape as characters. The focus is read afresh, so after
    // EnterEscapeKeyDown has moved it, the new control is the one tested.
    if ((key == 13 || key == 27) && IsFormControl(FocusedControl())) key = 0;
}

void FlushMessages(QWidget* window, bool keyboardOnly) {
    if (!window) return;
    InputEater eater(window, keyboardOnly);
    qApp->installEventFilter(&eater);
    // The filter must be in place before this call and gone after it, as it lives on the stack.
    // Socket events are left for the normal loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(&eater);
}

namespace {
const QWheelEvent* forwarded = nullptr; // the copy being handed on
} // namespace

void ForwardWheel(QWidget* target, const QWheelEvent& event) {
    if (!target) return;
    QWheelEvent copy(event.position(), event.globalPosition(), event.pixelDelta(), event.angleDelta(),
                     event.buttons(), event.modifiers(), event.phase(), event.inverted());
    // A target may forward in its turn while it handles the copy; restoring the outer pointer
    // keeps the first event recognised afterwards.
    const QWheelEvent* outer = forwarded;
    forwarded = &copy;
    QApplication::sendEvent(target, &copy);
    forwarded = outer;
}

bool IsForwardedWheel(const QWheelEvent& event) {
    // Compares addresses, not contents, so it holds only while ForwardWheel is delivering this
    // very copy.
    return &event == forwarded;
}

} // namespace qorUtil
