/*
 * Fills a caller-owned TGPSFile in two directions: from a document, to be saved as a route file,
 * and from a list of files, to be read as tracks. Both directions clear it first, so whatever it
 * held before is lost. For reading, ListTrackFiles supplies the paths, ReadTrackFiles loads them
 * one after another into the same data, and TrackEntries then turns the result into list texts.
 * Progress and Stop pass through a small adapter that places one file's progress within the whole
 * list.
 */
#include "output/wren_transfer.h"

#include "foundation/gps_name.h"
#include "foundation/lang_strings.h"
#include "foundation/trace.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_readers.h"
#include "output/wren_options.h"
#include "route/route.h"

#include <QDir>
#include <QString>

#include <algorithm>

namespace wren {

std::string RouteFileName(const TRoute& document, const QDateTime& now) {
    std::string tag = "VMR";
    if (!document.FileName.empty()) {
        // The file name decides whether the document counts as saved, but the tag comes from its
        // Name; a made name shorter than three characters gives a shorter tag.
        const QString safe = QString::fromStdString(qorUtil::MakeGpsName(document.Name, true));
        tag = safe.left(3).toUpper().toStdString();
    }
    return "tr_" + tag + "_z_" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + ".txt";
}

platform::TResult<std::string> ExportRoute(TGPSFile& gps, TRoute& document, const std::string& folder,
                                           const QDateTime& now) {
    gps.Clear();
    // Set before the build and not restored here, so a caller that reuses gps must set its own
    // values again.
    gps.AllAltitudes = true;
    gps.GPSNames = false;
    gps.OnlyInMap = false;
    BuildFromDocument(gps, document);
    const std::string path = folder + RouteFileName(document, now);
    // Named by the program, not by the user: a file already there is asked about.
    platform::TOutcome written = SavePPC(gps, path, platform::TNameOrigin::Derived);
    if (!written) return written;
    return path;
}

std::vector<std::string> ListTrackFiles(const std::string& folder) {
    std::vector<std::string> files;
    QDir dir(QString::fromStdString(folder));
    // Hidden files are listed too, and absolute paths stay valid if the working directory changes
    // before they are read.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files.push_back(entry.absoluteFilePath().toStdString());
    return files;
}

namespace {

// One file's progress as its share of the whole list.
class TFileShare : public platform::TProgress {
public:
    TFileShare(platform::TProgress& whole, std::int64_t index, std::int64_t count)
        : whole_(whole), index_(index), count_(count) {}
    void Report(std::int64_t done, std::int64_t total) override {
        // An unknown total counts as no progress, and the clamp keeps a reader that overshoots
        // inside its own share. For index 1 of 4 files, 50 of 200 gives part 250, reported as 1250
        // of 4000.
        const std::int64_t part = total > 0 ? std::clamp<std::int64_t>(done * kShare / total, 0, kShare) : 0;
        whole_.Report(index_ * kShare + part, count_ * kShare);
    }
    bool Cancelled() const override { return whole_.Cancelled(); }

private:
    static constexpr std::int64_t kShare = 1000;
    platform::TProgress& whole_;
    std::int64_t index_, count_;
};

} // namespace

bool ReadTrackFiles(TGPSFile& gps, const std::vector<std::string>& files, const TScaler* scaler,
                    const std::function<void(const std::string&)>& reading, platform::TProgress& progress) {
    gps.Clear();
    const auto count = static_cast<std::int64_t>(files.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& file = files[static_cast<std::size_t>(i)];
        if (GetWrenOptions().Debug) qorUtil::Trace("Reading %s\n", file.c_str());
        if (reading) reading(file);
        TFileShare share(progress, i, count);
        // Moves the bar to the start of this file's share before loading: the third of four files
        // starts at 2000 of 4000.
        share.Report(0, 0);
        // A file that no reader takes is passed over; a Stop keeps none of the files read.
        if (!progress.Cancelled()) (void)gps.Load(file, true, scaler, false, share);
        // Asked again because Stop may come during the load, even that of the last file. An empty
        // list never gets here and returns true with gps cleared.
        if (progress.Cancelled()) {
            gps.Clear();
            return false;
        }
    }
    return true;
}

std::vector<std::string> TrackEntries(const TGPSFile& gps) {
    std::vector<std::string> entries;
    for (const TGPSTrack& track : gps.tracks) {
        // One entry per track in track order, so an entry's index is also its track's index.
        entries.push_back(track.name.empty() ? TranslateKey("_untitled") : track.name);
        if (GetWrenOptions().Debug) qorUtil::Trace("Track read : %s\n", entries.back().c_str());
    }
    if (GetWrenOptions().Debug) qorUtil::Trace("%d track(s) read.\n", static_cast<int>(entries.size()));
    return entries;
}

} // namespace wren
