#pragma once
// The application object of the program: every event it delivers goes through
// the exception barrier, the last net under the windows' own barriers, so that
// no exception ever crosses the event loop.
#include <QApplication>

namespace platform {

class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
