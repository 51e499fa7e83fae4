// Cutting a 12000 x 9000 map (UTM 31N, one metre per pixel) into handheld tiles
// at the zoom "50 %" (about 70 tiles of 282 x 200 pixels), on 1, 2, 4 ... every
// core, against gdalwarp producing the same tiles (same extents, sizes and
// bilinear resampling) from the same picture and calibration, one run per tile
// as a tool would be called, given the same cores: as many runs at a time as
// ours has threads; and against one gdalwarp run making the whole area at the
// tiles' resolution on as many threads. The time of ours should fall with the cores.
// --save_tiles=FOLDER writes our tiles there as PNG, so that a change to the
// rendering can be checked pixel for pixel.
#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "output/wren_tiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int MapWidth = 12000;
constexpr int MapHeight = 9000;
constexpr double Zoom = 0.5;

// Smooth relief tints crossed by contour lines every 40 metres of a made-up
// height, so that JPEG and the resampling see what a scanned map gives them.
QImage ReliefPicture() {
    QImage p(MapWidth, MapHeight, QImage::Format_RGB32);
    for (int y = 0; y < MapHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < MapWidth; ++x) {
            const int height = (x * 7 + y * 5) / 64 + ((x ^ y) & 0x3F) / 16;
            const int tint = 160 + height % 80;
            line[x] = height % 40 == 0 ? qRgb(150, 90, 40) : qRgb(tint, 220 - height % 60, 180);
        }
    }
    return p;
}

// Pixel (px, py) is UTM 31N (400000 + px, 5009000 - py) on WGS 84.
TScaler& Map() {
    static std::unique_ptr<TScaler> scaler = [] {
        auto s = std::make_unique<TScaler>(TScaler::WithoutPlugin{});
        s->origin.gridType = GridUTM;
        s->origin.x = 400000;
        s->origin.y = 5009000 - MapWidth;
        s->zone = 31;
        s->datum = DatumWGS84;
        s->axisLength.angular = false;
        s->axisLength.distance = TDistance(MapWidth, duMeters);
        s->frame[0] = {0, double(MapWidth)};
        s->frame[1] = {double(MapWidth), double(MapWidth)};
        s->frame[2] = {0, 0};
        s->Recalculate();
        *s->picture = ReliefPicture();
        return s;
    }();
    return *scaler;
}

const wren::TTilePlan& Plan() {
    static const wren::TTilePlan plan = [] {
        TPos tl;
        TPos br;
        Map().ScreenToMap(TPixelPos{0, 0}, tl);
        Map().ScreenToMap(TPixelPos{double(MapWidth), double(MapHeight)}, br);
        return wren::PlanTiles(Map(), tl, br, Zoom, 0.005, 200);
    }();
    return plan;
}

std::string FreshFolder(QTemporaryDir& dir, const char* name) {
    const QString path = dir.path() + "/" + name + "/";
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path.toStdString();
}

void OursTiles(benchmark::State& state) {
    QTemporaryDir dir;
    const wren::TTilePlan& plan = Plan();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = FreshFolder(dir, "ours");
        state.ResumeTiming();
        const auto r = wren::ExportTiles(Map(), plan, folder, "jpg", static_cast<int>(state.range(0)),
                                         platform::NoProgress());
        benchmark::DoNotOptimize(r.written);
        if (!r.outcome) state.SkipWithError(r.outcome.Message().c_str());
    }
    state.counters["tiles"] = static_cast<double>(plan.tiles.size());
}

// The picture with the same calibration as a tiled GeoTIFF (raw RGB bytes
// described by a VRT, then translated).
std::string GdalSource(QTemporaryDir& dir) {
    const QString raw = dir.path() + "/map.rgb";
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly)) return {};
    const QImage& p = *Map().picture;
    QByteArray line(MapWidth * 3, '\0');
    for (int y = 0; y < MapHeight; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        for (int x = 0; x < MapWidth; ++x) {
            line[3 * x] = char(qRed(src[x]));
            line[3 * x + 1] = char(qGreen(src[x]));
            line[3 * x + 2] = char(qBlue(src[x]));
        }
        file.write(line);
    }
    file.close();
    QString vrt =
        QStringLiteral(
            "<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%2\">\n"
            "<SRS>EPSG:32631</SRS>\n<GeoTransform>399999.5, 1, 0, 5009000.5, 0, -1</GeoTransform>\n")
            .arg(MapWidth)
            .arg(MapHeight);
    for (int band = 1; band <= 3; ++band)
        vrt += QStringLiteral(
                   "<VRTRasterBand dataType=\"Byte\" band=\"%1\" subClass=\"VRTRawRasterBand\">"
                   "<SourceFilename relativeToVRT=\"1\">map.rgb</SourceFilename>"
                   "<ImageOffset>%2</ImageOffset><PixelOffset>3</PixelOffset><LineOffset>%3</LineOffset>"
                   "</VRTRasterBand>\n")
                   .arg(band)
                   .arg(band - 1)
                   .arg(MapWidth * 3);
    vrt += QStringLiteral("</VRTDataset>\n");
    QFile v(dir.path() + "/map.vrt");
    if (!v.open(QIODevice::WriteOnly)) return {};
    v.write(vrt.toUtf8());
    v.close();
    // A tiled GeoTIFF, so that each run reads only the blocks under its tile, as ours does.
    const QString tif = dir.path() + "/map.tif";
    if (QProcess::execute("gdal_translate", {"-q", "-co", "TILED=YES", dir.path() + "/map.vrt", tif}) != 0)
        return {};
    QFile::remove(raw);
    return tif.toStdString();
}

// gdalwarp's arguments for the area west..east, south..north (degrees) as a
// picture of width x height pixels, each sampled at its north-west corner as ours.
QStringList WarpArguments(double west, double south, double east, double north, int width, int height,
                          const std::string& source, const std::string& target) {
    const double dLon = (east - west) / width;
    const double dLat = (north - south) / height;
    const auto number = [](double v) { return QString::fromStdString(qorUtil::FormatFixed(v, 10)); };
    return {"-q",
            "-t_srs",
            "EPSG:4326",
            "-te",
            number(west - dLon / 2),
            number(south + dLat / 2),
            number(east - dLon / 2),
            number(north + dLat / 2),
            "-ts",
            QString::number(width),
            QString::number(height),
            "-r",
            "bilinear",
            QString::fromStdString(source),
            QString::fromStdString(target)};
}

// What both gdalwarp cases start from: the map as GDAL reads it, and the tiles' size.
struct TGdalCase {
    QTemporaryDir dir;
    std::string source;
    int width = static_cast<int>(Plan().widthPixels);
    int height = static_cast<int>(Plan().heightPixels);
    // False, with the case skipped, when the source cannot be written.
    bool Prepare(benchmark::State& state) {
        source = GdalSource(dir);
        if (source.empty()) state.SkipWithError("cannot write the GDAL source");
        return !source.empty();
    }
};

void GdalwarpTiles(benchmark::State& state) {
    TGdalCase gdal;
    if (!gdal.Prepare(state)) return;
    const wren::TTilePlan& plan = Plan();
    const int processes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = FreshFolder(gdal.dir, "gdal");
        state.ResumeTiming();
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        const auto worker = [&] {
            for (std::size_t n = next++; n < plan.tiles.size() && !failed; n = next++) {
                const wren::TTile& t = plan.tiles[n];
                if (!t.overlaps) continue;
                const QStringList args =
                    WarpArguments(t.west, t.south, t.east, t.north, gdal.width, gdal.height, gdal.source,
                                  folder + std::to_string(n) + ".tif");
                if (QProcess::execute("gdalwarp", args) != 0) failed = true;
            }
        };
        std::vector<std::thread> runs;
        for (int p = 0; p < processes; ++p)
            runs.emplace_back(worker);
        for (std::thread& r : runs)
            r.join();
        if (failed) {
            state.SkipWithError("gdalwarp failed");
            return;
        }
    }
}

// The whole tiled area as one picture at the tiles' resolution, by one gdalwarp
// run warping on as many threads as ours: the resampling without a process
// start per tile.
void GdalwarpMosaic(benchmark::State& state) {
    TGdalCase gdal;
    if (!gdal.Prepare(state)) return;
    const wren::TTilePlan& plan = Plan();
    const int columns = static_cast<int>(std::lround((plan.lonMax - plan.lonMin) / plan.w));
    const int rows = static_cast<int>(std::lround((plan.latMax - plan.latMin) / plan.h));
    const QString threads = QString::number(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = FreshFolder(gdal.dir, "mosaic");
        state.ResumeTiming();
        const QStringList args =
            QStringList{"-multi", "-wo", "NUM_THREADS=" + threads} +
            WarpArguments(plan.lonMin, plan.latMin, plan.lonMax, plan.latMax, columns * gdal.width,
                          rows * gdal.height, gdal.source, folder + "mosaic.tif");
        if (QProcess::execute("gdalwarp", args) != 0) {
            state.SkipWithError("gdalwarp failed");
            return;
        }
    }
}

// Each case runs once per thread count, 1, 2, 4... up to the machine's cores.
void OnEveryCoreCount(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)
        ->Range(1, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(OursTiles)->Apply(OnEveryCoreCount);
BENCHMARK(GdalwarpMosaic)->Apply(OnEveryCoreCount);
BENCHMARK(GdalwarpTiles)->Apply(OnEveryCoreCount);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    GetOptions().UseMapPlugin = false;
    constexpr const char* SaveFlag = "--save_tiles=";
    if (argc > 1 && std::strncmp(argv[1], SaveFlag, std::strlen(SaveFlag)) == 0) {
        const auto r = wren::ExportTiles(Map(), Plan(), std::string(argv[1] + std::strlen(SaveFlag)) + "/",
                                         "png", 0, platform::NoProgress());
        return r.outcome && r.written > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
