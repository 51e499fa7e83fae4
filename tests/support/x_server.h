#pragma once
// An X server of a test's own (Xvfb), on a free display it chooses itself, for
// programs that a test starts as a user would start them on a desktop.
#include <QProcess>

#include <string>

namespace testing_support {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // ":N", or empty when the server did not start.
    const std::string& Display() const { return display_; }
    qint64 ProcessId() const { return server_.processId(); }

private:
    QProcess server_;
    std::string display_;
};

} // namespace testing_support
