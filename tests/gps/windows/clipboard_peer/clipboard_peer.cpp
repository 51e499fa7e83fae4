// A second running program for the clipboard test: "write" puts a document on
// the system clipboard as GPX and keeps it there until its standard input
// closes; "read" waits for GPX on the clipboard, reads it as a document and
// prints what it holds.
#include "../../../support/peer_wait.h"
#include "../../geographic_frame.h"
#include "foundation/c_format.h"
#include "gps/windows/gpx_clipboard.h"
#include "platform/system_info.h"
#include "route/route.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int Write() {
    TRoute doc;
    doc.Clear();
    MakeGeographicFrame(doc.Scaler, 3.0, 45.0); // positions keep fractions of degrees
    doc.Name = "Clipboard walk";
    for (int i = 0; i < 3; ++i) {
        TWayPoint p;
        p.Pos.x = 3.001234 + 0.001 * i;
        p.Pos.y = 45.004321;
        p.Pos.SetGeographic(true);
        p.Name = qorUtil::FormatC("P%d", i + 1);
        p.SectionStart = i == 0;
        doc.Points.push_back(p);
    }
    doc.ComputeDistances();
    WriteGPXDocumentToClipboard(doc);
    std::printf("ready\n");
    std::fflush(stdout);
    // The clipboard's owner must stay alive while the other program reads.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QTimer::singleShot(2 * testing_support::kPeerWaitMs, [] { QCoreApplication::quit(); });
    return QApplication::exec();
}

int Read() {
    const QDeadlineTimer deadline(testing_support::kPeerWaitMs);
    while (!ClipboardHasGPX() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    TRoute doc;
    doc.Clear();
    if (!ReadGPXDocumentFromClipboard(doc)) {
        std::printf("no document\n");
        return 1;
    }
    std::printf("name=%s points=%d\n", doc.Name.c_str(), static_cast<int>(doc.Points.size()));
    for (const TWayPoint& p : doc.Points)
        std::printf("%s %.6f %.6f\n", p.Name.c_str(), p.Pos.x, p.Pos.y);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string folder = QDir::tempPath().toStdString() + "/";
    platform::SetApplicationFolder(folder);
    if (argc > 1 && std::strcmp(argv[1], "write") == 0) return Write();
    if (argc > 1 && std::strcmp(argv[1], "read") == 0) return Read();
    std::fprintf(stderr, "usage: clipboard_peer write|read\n");
    return 2;
}
