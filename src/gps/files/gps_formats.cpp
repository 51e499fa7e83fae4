#include "gps/files/gps_formats.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "geodesy/datums.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gpx_file.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace {

platform::TOutcome WriteGpx(TGPSFile& data, const std::string& fileName) {
    TGpxMetadata metadata;
    metadata.documentFile = fileName;
    return SaveGPX(data, fileName, metadata);
}

platform::TOutcome WriteGpsTrack(TGPSFile& data, const std::string& fileName) {
    return SaveGPSTrack(data, fileName, DatumWGS84);
}

bool LoadGpx(TGPSFile& data, const TGpsReadContext& context) {
    // A damaged file keeps what was read before the fault: the load says why it fails.
    return LoadGPX(data, context).Ok() || !context.damage.empty();
}

// A PCX5 or GPS Utility file, then the files of the same name with the
// extensions grm, trk, wpt and rte beside it.
bool LoadPCX5Family(TGPSFile& data, const TGpsReadContext& context) {
    const bool read = LoadPCX5(data, context);
    const std::string& path = context.fileName;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    for (const char* ext : {".grm", ".trk", ".wpt", ".rte"}) {
        const std::string sibling = base + ext;
        if (QString::fromStdString(sibling).compare(QString::fromStdString(path), Qt::CaseInsensitive) == 0)
            continue;
        if (!QFileInfo(QString::fromStdString(sibling)).isFile()) continue;
        auto lines = ReadGpsLines(sibling);
        if (!lines || !IsPCX5File(lines.Value())) continue;
        TGpsReadContext siblingContext = context;
        siblingContext.fileName = sibling;
        siblingContext.lines = std::move(lines.Value());
        LoadPCX5(data, siblingContext);
    }
    return read;
}

constexpr unsigned kAll = GpsTracks | GpsWaypoints | GpsRoutes | GpsSegments;

const std::vector<TGpsFormat> kFormats = {
    {"nmea", "nmea;nme;log", "NMEA and Magellan logs", IsNMEAFile, LoadNMEA, nullptr,
     GpsTracks | GpsWaypoints, 0, false},
    {"cetus", "txt", "Cetus track data", IsCetusFile, LoadCetus, nullptr, GpsTracks, 0, false},
    {"randonnee", "rdn", "IGN RANDONNEE", IsRandonneeFile, LoadRandonnee, nullptr, GpsRoutes, 0, false, true},
    {"tcx", "tcx", "TrainingCenterDatabase", IsTCXFile, LoadTCX, nullptr, GpsTracks, 0, false, true},
    {"ozi_wpt", "wpt", "OziExplorer waypoints", IsOziWaypointFile, LoadOziWaypoints, nullptr,
     GpsWaypoints | GpsRoutes, 0, false},
    {"gpx", "gpx", "GPX", IsGPXFile, LoadGpx, WriteGpx, kAll, kAll, false, true},
    {"grid_datum", "txt", "Grid/Datum text", IsGridDatumFile, LoadGridDatumText, nullptr,
     GpsTracks | GpsWaypoints, 0, false},
    {"ppc", "ppc;txt", "Handheld track file", IsPPCFile, LoadSemicolon, SavePPC, kAll, GpsTracks, false},
    {"pcx5", "grm;trk;wpt;rte;gps", "PCX5 and GPS Utility", IsPCX5File, LoadPCX5Family, SavePCX5, kAll, kAll,
     false},
    {"ozi_plt", "plt", "OziExplorer track", nullptr, LoadOziTrack, nullptr, GpsTracks, 0, false},
    {"gtr", "gtr", "GPSTrack .gtr", nullptr, LoadGtr, nullptr, kAll, 0, false},
    {"semicolon", "txt", "Semicolon text", IsSemicolonFile, LoadSemicolon, nullptr, kAll, 0, true},
    {"gpstrack", "txt", "GPSTrack text", nullptr, LoadGpsTrackText, WriteGpsTrack, kAll, kAll, true},
    {"tab", "txt", "Tab-separated coordinates", nullptr, LoadTabText, nullptr, GpsTracks, 0, true},
};

// Track points, waypoints and route points: what a file can offer.
std::size_t DataCount(const TGPSFile& data) {
    std::size_t count = data.waypoints.size();
    for (const TGPSTrack& track : data.tracks)
        count += track.points.size();
    for (const TGpsRoute& route : data.routes)
        count += route.waypoints.size();
    return count;
}

std::vector<std::string> Extensions(const TGpsFormat& format) {
    return SplitFields(format.extensions, ';');
}

bool SameExtension(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::string FilterEntry(const std::string& description, const std::vector<std::string>& extensions) {
    std::string shown, pattern;
    for (const std::string& ext : extensions) {
        if (pattern.find("*." + ext + ";") != std::string::npos) continue;
        shown += (shown.empty() ? "*." : ", *.") + ext;
        pattern += "*." + ext + ";";
    }
    if (!pattern.empty()) pattern.pop_back();
    return description + " (" + shown + ")|" + pattern + "|";
}

} // namespace

const std::vector<TGpsFormat>& GpsFormats() {
    return kFormats;
}

const TGpsFormat* FindGpsFormat(const std::string& key) {
    for (const TGpsFormat& f : kFormats)
        if (key == f.key) return &f;
    return nullptr;
}

const TGpsFormat* GpsFormatOfExtension(const std::string& fileName, bool writable) {
    const std::string ext = qorUtil::GetExtension(fileName);
    for (const TGpsFormat& f : kFormats) {
        if (writable && !f.write) continue;
        if (SameExtension(Extensions(f).front(), ext)) return &f;
    }
    return nullptr;
}

std::string GpsFileFilter(bool writable) {
    std::string filter;
    std::vector<std::string> all;
    for (const TGpsFormat& f : kFormats) {
        if (writable && !f.write) continue;
        const std::vector<std::string> ext = Extensions(f);
        filter += FilterEntry(f.description, writable ? std::vector<std::string>{ext.front()} : ext);
        all.insert(all.end(), ext.begin(), ext.end());
    }
    if (!writable) filter = FilterEntry("GPS files", all) + filter;
    return filter;
}

platform::TResult<std::vector<std::string>>
ReadGpsLines(const std::string& fileName, platform::TProgress& progress, std::size_t maxLines) {
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToRead(fileName); !opened) return opened;
    // The head is for the detectors, which look at the start of each line (an XML
    // file may be one long line); the whole text must hold lines of sane length.
    file.CutLongLines = maxLines > 0;
    file.SetProgress(&progress); // a line may run on for long: Stop is heard inside it too
    const QFileInfo info(QString::fromStdString(fileName));
    const std::int64_t total = info.size();
    std::int64_t done = 0;
    std::vector<std::string> lines;
    while ((maxLines == 0 || lines.size() < maxLines) && file.ReadLine()) {
        done += static_cast<std::int64_t>(file.Line.size()) + 1;
        lines.push_back(std::move(file.Line));
        if ((lines.size() & 0x3FFF) == 0) {
            progress.Report(done, total);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
    }
    if (file.Cancelled()) return platform::TOutcome::Cancelled();
    if (platform::TOutcome damage = file.Damage(); !damage) return damage;
    return lines;
}

platform::TOutcome TGPSFile::Load(const std::string& fileName, bool concatUntitled, const TScaler* scaler,
                                  bool clearFirst, platform::TProgress& progress) {
    // The detectors look at the first lines only; the text readers get them all.
    constexpr std::size_t kHeadLines = 32;
    auto lines = ReadGpsLines(fileName, progress, kHeadLines);
    if (!lines) return lines.Outcome();
    // The head holds the whole file when it has fewer lines and none was cut.
    bool wholeFile = lines.Value().size() < kHeadLines &&
                     std::all_of(lines.Value().begin(), lines.Value().end(), [](const std::string& line) {
                         return line.size() < TtxtFile::kMaxLineLength;
                     });
    if (clearFirst) Clear();
    TGpsReadContext context;
    context.fileName = fileName;
    context.lines = std::move(lines.Value());
    context.defaultName = qorUtil::RemoveExtension(qorUtil::FileNamePart(fileName));
    context.concatUntitled = concatUntitled;
    context.scaler = scaler;
    context.progress = &progress;
    const std::string extension = qorUtil::GetExtension(fileName);
    // A reader that fails, or reads nothing, leaves the data as they were: the
    // empty track or route it began, or what a guessing reader made of bytes
    // that are no GPS data, is nothing of the file.
    const std::size_t countBefore = DataCount(*this);
    const std::vector<TGPSTrack> tracksBefore = tracks;
    const std::vector<TGPSWayPoint> waypointsBefore = waypoints;
    const std::vector<TGpsRoute> routesBefore = routes;
    const auto restore = [&] {
        tracks = tracksBefore;
        waypoints = waypointsBefore;
        routes = routesBefore;
    };
    for (const TGpsFormat& f : kFormats) {
        bool chosen = f.fallback;
        if (f.detect) {
            chosen = f.detect(context.lines);
        } else if (!f.fallback) {
            for (const std::string& ext : Extensions(f))
                chosen = chosen || SameExtension(ext, extension);
        }
        if (!chosen) continue;
        if (!f.byName && !wholeFile) {
            auto all = ReadGpsLines(fileName, progress);
            if (!all) return all.Outcome();
            context.lines = std::move(all.Value());
            wholeFile = true;
        }
        const bool read = f.read(*this, context);
        if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        // A damaged file keeps what was read before the fault.
        if (!context.damage.empty()) return platform::TOutcome::Failure(context.damage);
        if (read && DataCount(*this) > countBefore) return {};
        restore();
        if (f.fallback) continue;
        if (read)
            return platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::GpsFileHoldsNothing).c_str(), fileName.c_str()));
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), f.description));
    }
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), "GPS"));
}
