#pragma once
// Waits for what happens outside the test's own thread: an X server or a window
// manager starting, a program the test started showing its window or a box,
// direwolf or a fake receiver answering, bytes crossing a pseudo-terminal, a
// window manager framing a window. Each wait ends as soon as what it waits for
// happens; its bound only ends a wait for what will never come, and is what a
// loaded two-core machine may need, never a time the test expects.
#include <QDeadlineTimer>
#include <QThread>

namespace testing_support {

inline constexpr int kPeerWaitMs = 120000;

// Asks `done` every pollMs milliseconds until it holds (true) or kPeerWaitMs
// passed (false); runs no events (QTest::qWaitFor with kPeerWaitMs does).
template <class Done> bool WaitUntil(Done&& done, int pollMs = 2) {
    const QDeadlineTimer deadline(kPeerWaitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}

} // namespace testing_support
