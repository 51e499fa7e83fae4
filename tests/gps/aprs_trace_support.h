#pragma once
// What the tests of the replay file source share: a trace file of their own (the
// home folder pointed at a temporary one), the bytes the process has read, and
// polls that gather the names of the reports.
#include "foundation/trace.h"
#include "gps/files/gps_data.h"
#include "gps/mobile_provider.h"
#include "peer_wait.h"
#include "peers.h"
#include "process_io.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace aprs_test {

// The trace goes to a temporary home folder (it has no desktop folder).
class TraceFolder {
public:
    TraceFolder()
        : savedHome_(qgetenv("HOME")), savedConfig_(qgetenv("XDG_CONFIG_HOME")),
          folder_(testing_support::TempFolder()) {
        qputenv("HOME", QByteArray::fromStdString(folder_));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder_ + ".config"));
    }
    ~TraceFolder() {
        qputenv("HOME", savedHome_);
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    TraceFolder(const TraceFolder&) = delete;
    TraceFolder& operator=(const TraceFolder&) = delete;

    const std::string& Path() const { return folder_; }
    std::string TracePath() const { return qorUtil::TraceFileName(); }
    // No trace file: the next trace line starts it, as the first one of a run does.
    void StartAfresh() const { std::remove(TracePath().c_str()); }

private:
    QByteArray savedHome_, savedConfig_;
    std::string folder_;
};

using testing_support::BytesReadByProcess;

// The names of the reports of up to polls polls, until count came.
inline std::vector<std::string> PollNames(TMobileProvider& source, std::size_t count, int polls) {
    std::vector<std::string> names;
    for (int i = 0; i < polls && names.size() < count; ++i) {
        TGPSWayPoint record;
        if (source.GetPosition(record)) names.push_back(record.name);
    }
    return names;
}

// Polls an AGW source, letting its socket deliver, until a report comes.
inline bool PollAgw(TMobileProvider& source, TGPSWayPoint& record) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        record = TGPSWayPoint();
        if (source.GetPosition(record)) return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return false;
}

} // namespace aprs_test
