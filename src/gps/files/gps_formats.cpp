#include "gps/files/gps_formats.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "geodesy/datums.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gpx_file.h"
#include "platform/text_codec.h"
#include "platform/write_target.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

platform::TOutcome WriteGpx(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin) {
    TGpxMetadata metadata;
    metadata.documentFile = fileName;
    return SaveGPX(data, fileName, metadata, origin);
}

platform::TOutcome WriteGpsTrack(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin) {
    return SaveGPSTrack(data, fileName, DatumWGS84, origin);
}

bool LoadGpx(TGPSFile& data, const TGpsReadContext& context) {
    // A damaged file keeps what was read before the fault: the load says why it fails.
    return LoadGPX(data, context).Ok() || !context.damage.empty();
}

// The lines that IsPCX5File looks at.
constexpr std::size_t kPcx5HeadLines = 10;

// The files beside `path` of the same name with the extension grm, trk, wpt or
// rte in any case ("WALK.WPT" beside "WALK.TRK", as DOS programs named them),
// but `path` itself; each file once, in that order of extensions.
std::vector<std::string> Pcx5Siblings(const std::string& path) {
    const std::size_t folderSize = qorUtil::FolderPart(path).size();
    const std::string base = qorUtil::WithoutFileExtension(path);
    const std::string stem = base.substr(folderSize);
    const std::string folder = folderSize ? path.substr(0, folderSize) : std::string("./");
    std::vector<std::pair<int, std::string>> found;
    const std::array<std::string_view, 4> extensions{"grm", "trk", "wpt", "rte"};
    std::error_code error;
    for (std::filesystem::directory_iterator it(std::filesystem::path(folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
            name[stem.size()] != '.')
            continue;
        for (std::size_t e = 0; e < extensions.size(); ++e)
            if (platform::SameAsciiNoCase(std::string_view(name).substr(stem.size() + 1), extensions[e]))
                found.emplace_back(static_cast<int>(e), base + name.substr(stem.size()));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> siblings;
    for (const auto& [e, sibling] : found) {
        if (sibling == path || platform::IsSameFile(sibling, path)) continue;
        siblings.push_back(sibling);
    }
    return siblings;
}

// A PCX5 or GPS Utility file, then the files of the same name with the
// extensions grm, trk, wpt and rte beside it.
bool LoadPCX5Family(TGPSFile& data, const TGpsReadContext& context) {
    const bool read = LoadPCX5(data, context);
    for (const std::string& sibling : Pcx5Siblings(context.fileName)) {
        if (!QFileInfo(QString::fromStdString(sibling)).isFile()) continue;
        auto head = ReadGpsHead(sibling, kPcx5HeadLines, *context.progress);
        if (!head || !IsPCX5File(head.Value())) continue;
        TGpsLineSource lines;
        if (!lines.Open(sibling, *context.progress)) continue;
        TGpsReadContext siblingContext = context;
        siblingContext.fileName = sibling;
        siblingContext.lines = &lines;
        LoadPCX5(data, siblingContext);
    }
    return read;
}

constexpr unsigned kAll = GpsTracks | GpsWaypoints | GpsRoutes | GpsSegments;

const std::vector<TGpsFormat> kFormats = {
    {"nmea", "nmea;nme;log", "NMEA and Magellan logs", IsNMEAFile, LoadNMEA, nullptr,
     GpsTracks | GpsWaypoints, 0, false, false, true},
    {"cetus", "txt", "Cetus track data", IsCetusFile, LoadCetus, nullptr, GpsTracks, 0, false, false},
    {"randonnee", "rdn", "IGN RANDONNEE", IsRandonneeFile, LoadRandonnee, nullptr, GpsRoutes, 0, false, true},
    {"tcx", "tcx", "TrainingCenterDatabase", IsTCXFile, LoadTCX, nullptr, GpsTracks, 0, false, true},
    {"ozi_wpt", "wpt", "OziExplorer waypoints", IsOziWaypointFile, LoadOziWaypoints, nullptr,
     GpsWaypoints | GpsRoutes, 0, false, false},
    {"gpx", "gpx", "GPX", IsGPXFile, LoadGpx, WriteGpx, kAll, kAll, false, true},
    {"grid_datum", "txt", "Grid/Datum text", IsGridDatumFile, LoadGridDatumText, nullptr,
     GpsTracks | GpsWaypoints, 0, false, false},
    {"ppc", "ppc;txt", "Handheld track file", IsPPCFile, LoadSemicolon, SavePPC, kAll, GpsTracks, false,
     false},
    {"pcx5", "grm;trk;wpt;rte;gps", "PCX5 and GPS Utility", IsPCX5File, LoadPCX5Family, SavePCX5, kAll, kAll,
     false, false},
    {"ozi_plt", "plt", "OziExplorer track", nullptr, LoadOziTrack, nullptr, GpsTracks, 0, false, false},
    {"gtr", "gtr", "GPSTrack .gtr", nullptr, LoadGtr, nullptr, kAll, 0, false, false},
    {"semicolon", "txt", "Semicolon text", IsSemicolonFile, LoadSemicolon, nullptr, kAll, 0, true, false},
    {"gpstrack", "txt", "GPSTrack text", nullptr, LoadGpsTrackText, WriteGpsTrack, kAll, kAll, true, false},
    {"tab", "txt", "Tab-separated coordinates", nullptr, LoadTabText, nullptr, GpsTracks, 0, true, false},
};

// What the container held before a read, without a copy of its points: the
// readers append to what is there (to the first track, to numbered routes), and
// a read that is undone is cut back to these lengths, so that reading file
// after file into one container costs in proportion to each file. What the
// reader added is told from them, not from the totals: a reader that replaced
// the routes held may leave fewer points than there were, and still have read.
class THeld {
public:
    // wholeRoutes: the reader may start the routes afresh (the XML readers do);
    // routes are few and short, and are then kept whole.
    THeld(const TGPSFile& data, bool wholeRoutes) : waypoints_(data.waypoints.size()) {
        tracks_.reserve(data.tracks.size());
        for (const TGPSTrack& track : data.tracks)
            tracks_.push_back({track.name, track.points.size()});
        routes_.reserve(data.routes.size());
        for (const TGpsRoute& route : data.routes)
            routes_.push_back({route.name, route.comment, route.waypoints.size()});
        if (wholeRoutes) {
            wholeRoutes_ = data.routes;
            keptWhole_ = true;
        }
    }

    // The points the reader added: beyond the lengths held, every route point
    // when it replaced the routes (routesReplaced).
    std::size_t Added(const TGPSFile& data, bool routesReplaced) const {
        const auto beyond = [](std::size_t now, std::size_t held) { return now > held ? now - held : 0; };
        std::size_t added = beyond(data.waypoints.size(), waypoints_);
        for (std::size_t i = 0; i < data.tracks.size(); ++i)
            added += beyond(data.tracks[i].points.size(), i < tracks_.size() ? tracks_[i].second : 0);
        for (std::size_t i = 0; i < data.routes.size(); ++i)
            added += beyond(data.routes[i].waypoints.size(),
                            !routesReplaced && i < routes_.size() ? routes_[i].length : 0);
        return added;
    }

    void Restore(TGPSFile& data) const {
        data.tracks.resize(tracks_.size());
        for (std::size_t i = 0; i < tracks_.size(); ++i) {
            data.tracks[i].name = tracks_[i].first;
            if (data.tracks[i].points.size() > tracks_[i].second)
                data.tracks[i].points.resize(tracks_[i].second);
        }
        if (data.waypoints.size() > waypoints_) data.waypoints.resize(waypoints_);
        if (keptWhole_) {
            data.routes = wholeRoutes_;
            return;
        }
        data.routes.resize(routes_.size());
        for (std::size_t i = 0; i < routes_.size(); ++i) {
            TGpsRoute& route = data.routes[i];
            route.name = routes_[i].name;
            route.comment = routes_[i].comment;
            if (route.waypoints.size() > routes_[i].length) route.waypoints.resize(routes_[i].length);
        }
    }

private:
    struct TRouteHead {
        std::string name, comment;
        std::size_t length;
    };
    std::vector<std::pair<std::string, std::size_t>> tracks_;
    std::size_t waypoints_;
    std::vector<TRouteHead> routes_;
    std::vector<TGpsRoute> wholeRoutes_;
    bool keptWhole_ = false;
};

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

std::size_t GpsDataCount(const TGPSFile& data) {
    std::size_t count = data.waypoints.size();
    for (const TGPSTrack& track : data.tracks)
        count += track.points.size();
    for (const TGpsRoute& route : data.routes)
        count += route.waypoints.size();
    return count;
}

const std::vector<TGpsFormat>& GpsFormats() {
    return kFormats;
}

const TGpsFormat* FindGpsFormat(const std::string& key) {
    for (const TGpsFormat& f : kFormats)
        if (key == f.key) return &f;
    return nullptr;
}

const TGpsFormat* GpsFormatOfExtension(const std::string& fileName, bool writable) {
    const std::string ext = qorUtil::FileExtension(fileName);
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

platform::TOutcome TGPSFile::Load(const std::string& fileName, bool concatUntitled, const TScaler* scaler,
                                  bool clearFirst, platform::TProgress& progress) {
    // The detectors look at the first lines only; the text readers read the
    // file as they go, each from its first line.
    constexpr std::size_t kHeadLines = 32;
    // Emptied before anything is read: a file that cannot be read leaves no data
    // of the one before it to be taken for its own.
    if (clearFirst) Clear();
    auto head = ReadGpsHead(fileName, kHeadLines, progress);
    if (!head) return head.Outcome();
    TGpsReadContext context;
    context.fileName = fileName;
    context.defaultName = qorUtil::WithoutFileExtension(qorUtil::FileNamePart(fileName));
    context.concatUntitled = concatUntitled;
    context.scaler = scaler;
    context.progress = &progress;
    const std::string extension = qorUtil::FileExtension(fileName);
    // A reader that fails, or reads nothing, leaves the data as they were: the
    // empty track or route it began, or what a guessing reader made of bytes
    // that are no GPS data, is nothing of the file.
    std::string guessDamage; // of a guessing reader that made nothing of the file
    for (const TGpsFormat& f : kFormats) {
        bool chosen = f.fallback;
        if (f.detect) {
            chosen = f.detect(head.Value());
        } else if (!f.fallback) {
            for (const std::string& ext : Extensions(f))
                chosen = chosen || SameExtension(ext, extension);
        }
        if (!chosen) continue;
        TGpsLineSource lines;
        if (!f.byName) {
            if (platform::TOutcome opened = lines.Open(fileName, progress, f.cp1252); !opened) return opened;
            context.lines = &lines;
        }
        context.offTheEarth = 0;
        context.damage.clear();
        context.routesReplaced = false;
        const THeld before(*this, f.byName);
        const bool read = f.read(*this, context);
        context.lines = nullptr;
        if (progress.Cancelled() || lines.Cancelled()) {
            before.Restore(*this);
            return platform::TOutcome::Cancelled();
        }
        if (context.offTheEarth > 0 && context.damage.empty())
            context.damage = qorUtil::FormatC(LoadStr(strid::GpsPointsOffTheEarth).c_str(), fileName.c_str(),
                                              static_cast<int>(context.offTheEarth),
                                              static_cast<int>(context.firstOffTheEarth + 1));
        // A line too long, a last line cut inside a record, a file that shrank
        // while read: what was read before is kept. A guessing reader that made
        // nothing of the file leaves it to the next one.
        if (platform::TOutcome damage = lines.Damage(); !damage && context.damage.empty()) {
            if (!f.fallback || before.Added(*this, context.routesReplaced) > 0)
                context.damage = damage.Message();
            else if (guessDamage.empty())
                guessDamage = damage.Message();
        }
        // A damaged file keeps what was read before the fault (and no empty track
        // or route begun for it).
        if (!context.damage.empty()) {
            if (before.Added(*this, context.routesReplaced) == 0) before.Restore(*this);
            return platform::TOutcome::Damaged(context.damage);
        }
        if (read && before.Added(*this, context.routesReplaced) > 0) return {};
        before.Restore(*this);
        if (f.fallback) continue;
        if (read && !context.unread.empty()) return platform::TOutcome::Failure(context.unread);
        if (read)
            return platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::GpsFileHoldsNothing).c_str(), fileName.c_str()));
        // The format's name stands without an article, which would depend on how it is said.
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::NotInGpsFormat).c_str(), fileName.c_str(), f.description));
    }
    if (!guessDamage.empty()) return platform::TOutcome::Failure(guessDamage);
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), "GPS"));
}
