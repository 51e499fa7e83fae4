#include "output/wren_transfer.h"

#include "foundation/gps_name.h"
#include "foundation/lang_strings.h"
#include "foundation/trace.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_readers.h"
#include "output/wren_options.h"
#include "platform/write_target.h"
#include "route/route.h"

#include <QDir>
#include <QString>

namespace wren {

std::string RouteFileName(const TRoute& document, const QDateTime& now) {
    std::string tag = "VMR";
    if (!document.FileName.empty()) {
        const QString safe = QString::fromStdString(qorUtil::MakeGpsName(document.Name, true));
        tag = safe.left(3).toUpper().toStdString();
    }
    return "tr_" + tag + "_z_" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + ".txt";
}

platform::TResult<std::string> ExportRoute(TGPSFile& gps, TRoute& document, const std::string& folder,
                                           const QDateTime& now) {
    gps.Clear();
    gps.AllAltitudes = true;
    gps.GPSNames = false;
    gps.OnlyInMap = false;
    BuildFromDocument(gps, document);
    const std::string path = folder + RouteFileName(document, now);
    // Named by the program, not by the user: a file it did not make is asked about.
    const platform::TDerivedWrites derived;
    platform::TOutcome written = SavePPC(gps, path);
    if (!written) return written;
    return path;
}

std::vector<std::string> ListTrackFiles(const std::string& folder) {
    std::vector<std::string> files;
    QDir dir(QString::fromStdString(folder));
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files.push_back(entry.absoluteFilePath().toStdString());
    return files;
}

void ReadTrackFiles(TGPSFile& gps, const std::vector<std::string>& files, const TScaler* scaler,
                    const std::function<void(const std::string&)>& reading) {
    gps.Clear();
    for (const std::string& file : files) {
        if (GetWrenOptions().Debug) qorUtil::Trace("Reading %s\n", file.c_str());
        if (reading) reading(file);
        (void)gps.Load(file, true, scaler, false); // a file that no reader takes is passed over
    }
}

std::vector<std::string> TrackEntries(const TGPSFile& gps) {
    std::vector<std::string> entries;
    for (const TGPSTrack& track : gps.tracks) {
        entries.push_back(track.name.empty() ? TranslateKey("_untitled") : track.name);
        if (GetWrenOptions().Debug) qorUtil::Trace("Track read : %s\n", entries.back().c_str());
    }
    if (GetWrenOptions().Debug) qorUtil::Trace("%d track(s) read.\n", static_cast<int>(entries.size()));
    return entries;
}

} // namespace wren
