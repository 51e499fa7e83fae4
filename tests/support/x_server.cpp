#include "x_server.h"

#include "platform/string_false_alarms.h"

#include <QFileInfo>
#include <QString>
#include <QThread>

namespace testing_support {

STRING_FALSE_ALARMS_OFF
XServer::XServer() {
    for (int n = 91; n < 140 && display_.empty(); ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24")});
        if (!server_.waitForStarted(5000)) return;
        for (int waited = 0; waited < 10000 && !QFileInfo::exists(socket); waited += 50)
            QThread::msleep(50);
        if (QFileInfo::exists(socket)) display_ = ":" + std::to_string(n);
    }
}
STRING_FALSE_ALARMS_ON

XServer::~XServer() {
    server_.terminate();
    server_.waitForFinished(5000);
}

} // namespace testing_support
