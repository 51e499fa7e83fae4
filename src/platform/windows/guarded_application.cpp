/*
 * Delivers each Qt event through Barrier; an event whose handling throws is reported as handled.
 */
#include "platform/windows/guarded_application.h"

#include "platform/exception_barrier.h"

namespace platform {

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    Barrier([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace platform
