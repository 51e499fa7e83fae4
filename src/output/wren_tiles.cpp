#include "output/wren_tiles.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/number_format.h"
#include "foundation/picture_file.h"
#include "geodesy/semicircle.h"
#include "platform/regular_file.h"
#include "platform/write_target.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace wren {

TPos PosOf(double lat, double lon, const TScaler& scaler) {
    TSemicircle point;
    LatLonToSemicircle(point, lat, lon, DatumWGS84);
    TPos pos;
    pos.SetSemicircle(point, scaler);
    return pos;
}

namespace {

void LatLonOf(const TPos& pos, const TScaler& scaler, double& lat, double& lon) {
    TSemicircle point;
    pos.GetSemicircle(point, scaler);
    SemicircleToLatLon(point, lat, lon, DatumWGS84);
}

std::uint32_t ToBgr(QRgb c) {
    return static_cast<std::uint32_t>(qRed(c)) | static_cast<std::uint32_t>(qGreen(c)) << 8 |
           static_cast<std::uint32_t>(qBlue(c)) << 16;
}

QRgb FromBgr(std::uint32_t c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::uint32_t PixelAt(const QImage& picture, long x, long y) {
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return 0xFFFFFF;
    return ToBgr(reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)))[x]);
}

// Whether any part of the tile lies on the map: a point of its edges on the
// map, or a corner of the map inside it (a map smaller than one tile).
bool Overlaps(const TScaler& scaler, const TTile& t) {
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        const double lat = t.south + f * (t.north - t.south);
        const double lon = t.west + f * (t.east - t.west);
        if (scaler.IsMapAvailable(PosOf(t.south, lon, scaler)) ||
            scaler.IsMapAvailable(PosOf(t.north, lon, scaler)) ||
            scaler.IsMapAvailable(PosOf(lat, t.west, scaler)) ||
            scaler.IsMapAvailable(PosOf(lat, t.east, scaler)))
            return true;
    }
    int width = 0;
    int height = 0;
    if (!scaler.GetMapSize(width, height, false)) return false;
    const TPixelPos corners[] = {
        {0, 0}, {double(width), 0}, {double(width), double(height)}, {0, double(height)}};
    for (const TPixelPos& c : corners) {
        TPos pos;
        scaler.ScreenToMap(c, pos);
        double lat = 0;
        double lon = 0;
        LatLonOf(pos, scaler, lat, lon);
        if (lat >= t.south && lat <= t.north && lon >= t.west && lon <= t.east) return true;
    }
    return false;
}

} // namespace

double GetZoomFactor(std::string_view item) {
    return qorUtil::ParseDouble(item) * 0.01;
}

void ComputeTileSize(double middleLatitude, double zoom, double heightDegrees, double& w, double& h) {
    h = heightDegrees / zoom;
    const double m = std::fabs(middleLatitude);
    w = m < 30 ? h : m < 60 ? 2 * h : 4 * h;
}

std::uint32_t BlendColors(const std::uint32_t* colours, const double* weights, int count) {
    double sum = 0;
    double r = 0;
    double g = 0;
    double b = 0;
    for (int i = 0; i < count; ++i) {
        sum += weights[i];
        r += weights[i] * (colours[i] & 0xFF);
        g += weights[i] * ((colours[i] >> 8) & 0xFF);
        b += weights[i] * ((colours[i] >> 16) & 0xFF);
    }
    if (qorUtil::IsZero(sum)) return 0x808080;
    const auto channel = [sum](double v) {
        return static_cast<std::uint32_t>(static_cast<long>(v / sum) & 0xFF);
    };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

std::uint32_t SampleBilinear(const QImage& picture, double x, double y) {
    const double x0 = std::floor(x);
    const double y0 = std::floor(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const long ix = static_cast<long>(x0);
    const long iy = static_cast<long>(y0);
    if (qorUtil::IsZero(fx) && qorUtil::IsZero(fy)) return PixelAt(picture, ix, iy);
    // Standard weights: each neighbour by its nearness along both axes.
    const std::uint32_t colours[4] = {PixelAt(picture, ix, iy), PixelAt(picture, ix + 1, iy),
                                      PixelAt(picture, ix + 1, iy + 1), PixelAt(picture, ix, iy + 1)};
    const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
    return BlendColors(colours, weights, 4);
}

std::string TileFileName(double west, double north, double east, double south, const std::string& extension) {
    return qorUtil::FormatDouble(west) + "_" + qorUtil::FormatDouble(north) + "_" +
           qorUtil::FormatDouble(east) + "_" + qorUtil::FormatDouble(south) + "." + extension;
}

std::string PartialTileFileName(const std::string& name) {
    return QString::fromStdString(name).toUpper().toStdString();
}

bool TileFileUpToDate(const std::string& existingName, bool fullyOnMap) {
    if (existingName.empty()) return false;
    if (!fullyOnMap) return true;
    return existingName == QString::fromStdString(existingName).toLower().toStdString();
}

namespace {

// The folder's entry of the one file that the tile's two names lead to (links
// followed): an entry of either name itself where the folder holds one (the whole
// name first), else the entry that is that very file whatever its letters (a card
// that ignores case finds it under others); empty when none is.
std::string EntryOfFile(const std::string& folder, const std::string& whole, const std::string& partial) {
    const QDir dir(QString::fromStdString(folder));
    const auto path = [&](const std::string& entry) {
        return dir.filePath(QString::fromStdString(entry)).toStdString();
    };
    struct stat file {};
    if (::stat(path(whole).c_str(), &file) != 0) return {};
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(dir.path().toStdString().c_str()),
                                                      ::closedir);
    if (!entries) return {};
    bool partialHeld = false;
    std::vector<std::string> likely, others;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (whole == entry->d_name) return whole;
        partialHeld = partialHeld || partial == entry->d_name;
        // An entry's own number is its file's, links aside: those are looked at first,
        // the others only where the file system numbers them otherwise.
        (entry->d_ino == file.st_ino ? likely : others).emplace_back(entry->d_name);
    }
    if (partialHeld) return partial;
    for (const auto* list : {&likely, &others})
        for (const std::string& candidate : *list)
            if (platform::IsSameFile(path(candidate), path(whole))) return candidate;
    return {};
}

} // namespace

std::string StoredTileName(const std::string& folder, const std::string& name) {
    QDir dir(QString::fromStdString(folder));
    const auto path = [&](const std::string& entry) {
        return dir.filePath(QString::fromStdString(entry)).toStdString();
    };
    // Only a regular file (links followed) is a tile: a FIFO or a device there is none.
    const std::string partial = PartialTileFileName(name);
    const bool wholeIsTile = platform::IsRegularFile(path(name));
    const bool partialIsTile = partial != name && platform::IsRegularFile(path(partial));
    if (wholeIsTile && partialIsTile && platform::IsSameFile(path(name), path(partial))) {
        // One file under both names: the folder's entry of that file says its case,
        // the entry itself where the folder holds one of either name.
        const std::string entry = EntryOfFile(folder, name, partial);
        return entry.empty() ? name : entry;
    }
    if (wholeIsTile) return name;
    return partialIsTile ? partial : std::string();
}

TTilePlan PlanTiles(const TScaler& scaler, const TPos& tl, const TPos& br, double zoom, double heightDegrees,
                    int heightPixels) {
    TTilePlan plan;
    double latMax = 0;
    double lonMin = 0;
    double latMin = 0;
    double lonMax = 0;
    LatLonOf(tl, scaler, latMax, lonMin);
    LatLonOf(br, scaler, latMin, lonMax);
    ComputeTileSize((latMin + latMax) * 0.5, zoom, heightDegrees, plan.w, plan.h);
    const double w = plan.w;
    const double h = plan.h;
    // The loops below step by w and h: a step of no use would never end.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || heightPixels <= 0) {
        plan.outcome = platform::TOutcome::Failure(TranslateKey("_bad_tile_size"));
        return plan;
    }
    const double count = std::ceil((std::fabs(lonMax - lonMin) + w) / w + 1) *
                         std::ceil((std::fabs(latMax - latMin) + h) / h + 1);
    if (!(count <= kMaxTiles)) {
        plan.outcome = platform::TOutcome::Failure(
            qorUtil::FormatC(TranslateKey("_too_many_tiles_%.0f").c_str(), count));
        return plan;
    }
    const double wm = tl.Distance(PosOf(latMax, lonMin + w, scaler));
    const double hm = tl.Distance(PosOf(latMax - h, lonMin, scaler));
    plan.heightPixels = heightPixels;
    plan.widthPixels = hm > 0 ? heightPixels * wm / hm : heightPixels;

    plan.lonMin = qorUtil::RoundToNearestStep(lonMin - w / 2, w);
    plan.lonMax = qorUtil::RoundToNearestStep(lonMax + w / 2, w);
    plan.latMin = qorUtil::RoundToNearestStep(latMin - h / 2, h);
    plan.latMax = qorUtil::RoundToNearestStep(latMax + h / 2, h);
    const TPos p0 = PosOf(plan.latMin, plan.lonMin, scaler);
    plan.widthMetres = p0.Distance(PosOf(plan.latMin, plan.lonMax, scaler));
    plan.heightMetres = p0.Distance(PosOf(plan.latMax, plan.lonMin, scaler));

    const double mh = 0.1 * h;
    const double mw = 0.1 * w;
    for (double lat = plan.latMin; std::fabs(lat - plan.latMax) >= mh && lat < plan.latMax; lat += h)
        for (double lon = plan.lonMin; std::fabs(lon - plan.lonMax) >= mw && lon < plan.lonMax; lon += w) {
            TTile t{lon, lon + w, lat, lat + h, false, false};
            t.fullyOnMap = scaler.IsMapAvailable(PosOf(t.south, t.west, scaler)) &&
                           scaler.IsMapAvailable(PosOf(t.north, t.east, scaler)) &&
                           scaler.IsMapAvailable(PosOf(t.north, t.west, scaler)) &&
                           scaler.IsMapAvailable(PosOf(t.south, t.east, scaler));
            t.overlaps = t.fullyOnMap || Overlaps(scaler, t);
            plan.tiles.push_back(t);
        }
    return plan;
}

bool RenderTile(const TScaler& scaler, const QImage& picture, const TTile& tile, int width, int height,
                QImage& out, const std::function<bool()>& stopped) {
    out = QImage(width, height, QImage::Format_RGB32);
    if (out.isNull()) return false;
    out.fill(Qt::white);
    const double dLon = (tile.east - tile.west) / width;
    const double dLat = (tile.north - tile.south) / height;
    for (int y = 0; y < height; ++y) {
        if (stopped && stopped()) return false;
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double lat = tile.north - y * dLat;
        for (int x = 0; x < width; ++x) {
            TPixelPos p;
            scaler.MapToScreen(PosOf(lat, tile.west + x * dLon, scaler), p);
            line[x] = FromBgr(SampleBilinear(picture, p.x, p.y));
        }
    }
    return true;
}

TTileExportResult ExportTiles(const TScaler& scaler, const TTilePlan& plan, const std::string& folder,
                              const std::string& extension, int threads, platform::TProgress& progress,
                              const TTileShown& shown) {
    TTileExportResult result;
    const int width = static_cast<int>(plan.widthPixels);
    const int height = static_cast<int>(plan.heightPixels);
    if (width <= 0 || height <= 0) return result;
    // Tiles are cut from the map picture; a map drawn by the plug-in has none
    // (and the plug-in is not to be called from several threads).
    if (scaler.PluginInUse() || !scaler.picture || scaler.picture->isNull()) {
        result.outcome = platform::TOutcome::Failure(TranslateKey("_no_map"));
        return result;
    }

    // The workers read their own unzoomed copy of the calibration and a shared,
    // never written, copy of the picture.
    TScaler work{TScaler::WithoutPlugin{}};
    work.Assign(scaler);
    const QImage picture = scaler.picture->convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        result.outcome =
            platform::TOutcome::Failure(qorUtil::FormatC(TranslateKey("_picture_memory_%d_%d").c_str(),
                                                         scaler.picture->width(), scaler.picture->height()));
        return result;
    }

    // Reused and off-map tiles are settled here; the others are queued.
    struct TJob {
        const TTile* tile;
        std::string path;     // where the tile is written
        std::string previous; // an existing file of another case, replaced
    };
    std::vector<TJob> jobs;
    const std::int64_t total = static_cast<std::int64_t>(plan.tiles.size()) * height;
    std::int64_t settledRows = 0;
    for (const TTile& tile : plan.tiles) {
        if (progress.Cancelled()) break;
        std::string name = TileFileName(tile.west, tile.north, tile.east, tile.south, extension);
        const std::string existing = StoredTileName(folder, name);
        if (TileFileUpToDate(existing, tile.fullyOnMap)) {
            ++result.reused;
            settledRows += height;
            if (shown) {
                auto loaded = LoadPictureFile(folder + existing);
                if (loaded) shown(tile, loaded.Value());
            }
            continue;
        }
        if (!tile.overlaps) {
            ++result.skipped;
            settledRows += height;
            continue;
        }
        if (!tile.fullyOnMap) name = PartialTileFileName(name);
        // The partial tile that the new one replaces goes, unless the program holds
        // it open (as the map); asked here, where the held files are read.
        std::string previous = existing.empty() || existing == name ? "" : folder + existing;
        if (!previous.empty() && platform::IsHeldFile(previous)) previous.clear();
        // On a case-blind card the partial name leads to the very file the new
        // tile replaces: nothing is left to remove after it.
        if (!previous.empty() && platform::IsSameFile(previous, folder + name)) previous.clear();
        jobs.push_back({&tile, folder + name, std::move(previous)});
    }
    progress.Report(settledRows, total);

    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min<int>(threads, static_cast<int>(jobs.size()));

    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> rowsDone{0};
    std::atomic<bool> stop{progress.Cancelled()};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<const TTile*, QImage>> finished;
    int running = threads;

    const auto worker = [&] {
        QImage out;
        for (std::size_t i = next++; i < jobs.size() && !stop; i = next++) {
            const TJob& job = jobs[i];
            const bool complete = RenderTile(work, picture, *job.tile, width, height, out, [&] {
                rowsDone.fetch_add(1, std::memory_order_relaxed);
                return stop.load(std::memory_order_relaxed);
            });
            // A tile stopped half-way is never kept: a later export would reuse it.
            if (!complete) {
                if (out.isNull()) {
                    std::lock_guard lock(mutex);
                    if (result.outcome.Ok())
                        result.outcome = platform::TOutcome::Failure(
                            qorUtil::FormatC(TranslateKey("_picture_memory_%d_%d").c_str(), width, height));
                    stop = true;
                }
                break;
            }
            platform::TOutcome saved = SavePictureFile(out, job.path, platform::TNameOrigin::Derived);
            if (saved && !job.previous.empty()) QFile::remove(QString::fromStdString(job.previous));
            std::lock_guard lock(mutex);
            if (saved) {
                ++result.written;
                finished.emplace_back(job.tile, out);
            } else if (result.outcome.Ok()) {
                result.outcome = std::move(saved);
            }
            wake.notify_one();
        }
        std::lock_guard lock(mutex);
        --running;
        wake.notify_one();
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    // The calling thread reports, shows the finished tiles and relays Stop.
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0 || !finished.empty(); });
        std::deque<std::pair<const TTile*, QImage>> ready;
        ready.swap(finished);
        const bool done = running == 0;
        lock.unlock();
        for (auto& [tile, image] : ready)
            if (shown) shown(*tile, image);
        progress.Report(std::min(total, settledRows + rowsDone.load()), total);
        if (progress.Cancelled()) stop = true;
        lock.lock();
        if (done && finished.empty()) break;
    }
    lock.unlock();
    for (std::thread& t : pool)
        t.join();
    result.stopped = (stop && result.outcome.Ok()) || progress.Cancelled();
    return result;
}

} // namespace wren
