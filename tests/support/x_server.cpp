#include "x_server.h"

#include "peer_wait.h"
#include "platform/string_false_alarms.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QString>

namespace testing_support {

STRING_FALSE_ALARMS_OFF
// Xvfb chooses the display itself (-displayfd) and says which once it accepts
// clients: test programs and other servers started at the same moment on the
// machine cannot take the same one, as they could when a free one was guessed.
// -noreset: by default the server resets when its last client leaves and drops
// every connection still in its handshake, so a window manager starting while a
// test's xprop looked at the screen failed "to open the display" (on a loaded
// machine, where its handshake takes long enough).
XServer::XServer() {
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("640x480x24")});
    if (!server_.waitForStarted(kPeerWaitMs)) return;
    QByteArray said;
    const QDeadlineTimer deadline(kPeerWaitMs);
    while (!said.contains('\n') && server_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        said += server_.readAllStandardOutput();
    bool ok = false;
    const int n = said.trimmed().toInt(&ok);
    if (ok && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
        display_ = ":" + std::to_string(n);
}
STRING_FALSE_ALARMS_ON

XServer::~XServer() {
    server_.terminate();
    server_.waitForFinished(5000);
}

} // namespace testing_support
