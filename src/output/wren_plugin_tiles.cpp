/*
 * Makes each tile in two stages: PrintTileSource draws its surroundings into a scaler that owns a
 * picture, and ExportTiles then cuts the tile from that scaler with a plan of one tile. The detour
 * is needed because ExportTiles refuses a scaler whose plug-in is in use. Printing stays on the
 * calling thread; the single worker of ExportTiles reads the printed picture, not the plug-in.
 * Results of the steps are summed, and their progress is shifted to rows of the whole export.
 */
#include "output/wren_plugin_tiles.h"

#include "calibration/scaler.h"
#include "foundation/picture_file.h"
#include "output/calibration_export.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wren {

namespace {

// A finer source than twice the tile's own pixels adds nothing to the
// resampled tile; a view zoomed far in would otherwise ask for huge pictures.
constexpr double kSourceOversampling = 2.0;

// The tiles of one step reported as steps of the whole export.
class TStepProgress : public platform::TProgress {
public:
    TStepProgress(platform::TProgress& outer, std::int64_t base, std::int64_t total)
        : outer_(outer), base_(base), total_(total) {}
    // The step's own total is ignored. In an export of 5 tiles of 200 rows, row 50 of the third
    // tile is reported as 400 + 50 of 1000.
    void Report(std::int64_t done, std::int64_t) override { outer_.Report(base_ + done, total_); }
    bool Cancelled() const override { return outer_.Cancelled(); }

private:
    platform::TProgress& outer_;
    std::int64_t base_, total_;
};

} // namespace

// On false, source is left as it was and the caller counts the tile as skipped.
bool PrintTileSource(TScaler& scaler, const TTilePlan& plan, const TTile& tile, TScaler& source) {
    const double mh = 0.1 * plan.h;
    const double mw = 0.1 * plan.w;
    // All four corners are needed: a tile straight in latitude and longitude may lie askew on the
    // map's grid, so two opposite corners need not bound it. Map y grows upwards, hence the
    // largest y for lt.
    const TPos corners[] = {
        PosOf(tile.south - mh, tile.west - mw, scaler), PosOf(tile.south - mh, tile.east + mw, scaler),
        PosOf(tile.north + mh, tile.east + mw, scaler), PosOf(tile.north + mh, tile.west - mw, scaler)};
    TPos lt = corners[0];
    TPos rb = corners[0];
    for (const TPos& c : corners) {
        lt.x = std::min(lt.x, c.x);
        lt.y = std::max(lt.y, c.y);
        rb.x = std::max(rb.x, c.x);
        rb.y = std::min(rb.y, c.y);
    }
    TPixelPos pLT, pRB;
    scaler.MapToScreen(lt, pLT);
    scaler.MapToScreen(rb, pRB);
    const double viewWidth = pRB.x - pLT.x;
    const double viewHeight = pRB.y - pLT.y;
    // Written as negations so that NaN from a failed conversion is refused too.
    if (!(viewWidth >= 1.0) || !(viewHeight >= 1.0)) return false;
    // The factor 1.2 covers the tenth added on both sides. A tile 200 pixels wide allows 2 * 1.2 *
    // 200 = 480, so a view width of 960 gives 0.5. The 1.0 keeps a smaller view from being
    // enlarged, and one common factor keeps the proportions.
    const double shrink = std::min({1.0, kSourceOversampling * 1.2 * plan.widthPixels / viewWidth,
                                    kSourceOversampling * 1.2 * plan.heightPixels / viewHeight});
    const int sw = std::max(1, static_cast<int>(viewWidth * shrink));
    const int sh = std::max(1, static_cast<int>(viewHeight * shrink));

    QImage picture(sw, sh, QImage::Format_RGB32);
    if (picture.isNull()) return false;
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is moved into source.
        QPainter painter(&picture);
        scaler.PrintMap(&painter, TRect{0, 0, sw, sh}, lt, rb, platform::NoProgress());
        scaler.EndPrint();
    }

    // The picture's corners stand for the view's pixels at the area's corners.
    TCalPointList points;
    // Both lists run bottom left, bottom right, top right, top left; they are paired by index, so
    // a change of order must be made in both.
    const TPixelPos pixels[] = {{0, double(sh)}, {double(sw), double(sh)}, {double(sw), 0}, {0, 0}};
    const TPixelPos views[] = {{pLT.x, pRB.y}, {pRB.x, pRB.y}, {pRB.x, pLT.y}, {pLT.x, pLT.y}};
    for (int i = 0; i < 4; ++i) {
        TPos pos;
        scaler.ScreenToMap(views[i], pos);
        // Starting from the origin carries over whatever else it holds besides x and y.
        TGridPos grid = scaler.origin;
        grid.x = pos.x;
        grid.y = pos.y;
        points.emplace_back(pixels[i], grid);
    }
    // Assign has to come first, as the lines after it replace what it took from the view.
    // Calibration comes last, on the new picture at zoom 1.
    source.Assign(scaler);
    source.usePlugin = false;
    source.zoom = 1.0;
    *source.picture = std::move(picture);
    CalibrateOnCorners(source, points);
    return true;
}

TTileExportResult ExportPluginTiles(TScaler& scaler, const TTilePlan& plan, const std::string& folder,
                                    const std::string& extension, platform::TProgress& progress,
                                    const TTileShown& shown) {
    TTileExportResult result;
    const int height = static_cast<int>(plan.heightPixels);
    if (static_cast<int>(plan.widthPixels) <= 0 || height <= 0) return result;
    const std::int64_t total = static_cast<std::int64_t>(plan.tiles.size()) * height;
    std::int64_t done = 0;
    for (const TTile& tile : plan.tiles) {
        if (progress.Cancelled()) break;
        const std::string name = TileFileName(tile.west, tile.north, tile.east, tile.south, extension);
        const std::string existing = StoredTileName(folder, name);
        // Asked before printing, so that a tile already there costs no drawing.
        if (TileFileUpToDate(existing, tile.fullyOnMap)) {
            ++result.reused;
            if (shown)
                if (auto loaded = LoadPictureFile(folder + existing)) shown(tile, loaded.Value());
        } else if (TScaler source{TScaler::WithoutPlugin{}};
                   !tile.overlaps || !PrintTileSource(scaler, plan, tile, source)) {
            ++result.skipped;
        } else {
            // The copy keeps the pixel size computed for the whole plan, so tiles exported one by
            // one match each other.
            TTilePlan one = plan;
            one.tiles = {tile};
            TStepProgress step(progress, done, total);
            const TTileExportResult r = ExportTiles(source, one, folder, extension, 1, step, shown);
            result.written += r.written;
            result.reused += r.reused;
            result.skipped += r.skipped;
            // The first failure is the one reported; later tiles are still tried.
            if (result.outcome.Ok() && !r.outcome.Ok()) result.outcome = r.outcome;
        }
        // Written, reused and skipped tiles all count in full, so an export that is not stopped
        // ends at the total.
        done += height;
        progress.Report(done, total);
    }
    result.stopped = progress.Cancelled();
    return result;
}

} // namespace wren
