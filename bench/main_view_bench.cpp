// One frame of the main window's map view: the visible 1600 x 1000 part of a
// calibrated 12000 x 9000 map with a 5,000-point route, at zoom 25 %, 100 %,
// 200 % and 2000 %, painted as the view paints (the map picture through the
// calibration, the coordinate grid with its labels, then the route), against
// the floor: a plain QPainter drawImage of the same source rectangle onto the
// same target, without grid or route.
// --save_frames=FOLDER writes each zoom's frame as frame_<zoom>.png there, so
// that a change to the drawing can be checked pixel for pixel.
#include "calibration/map_draw_area.h"
#include "calibration/scaler.h"
#include "calibration/view_grid.h"
#include "foundation/options.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int MapWidth = 12000;
constexpr int MapHeight = 9000;
constexpr int ViewWidth = 1600;
constexpr int ViewHeight = 1000;
constexpr int RoutePoints = 5000;

// Paper tint, contour-like rings and tracks, like a scanned map.
QImage MapLikePicture() {
    QImage p(MapWidth, MapHeight, QImage::Format_RGB32);
    p.fill(qRgb(236, 232, 214));
    QPainter painter(&p);
    painter.setPen(QPen(QColor(176, 120, 60), 2));
    for (int r = 200; r < 9000; r += 150)
        painter.drawEllipse(QPoint(MapWidth / 2, MapHeight / 2), r, r * 3 / 4);
    painter.setPen(QPen(QColor(40, 40, 40), 3));
    for (int x = 0; x < MapWidth; x += 700)
        painter.drawLine(x, 0, x + 900, MapHeight);
    return p;
}

// A UTM calibration of one metre per picture pixel, with a winding route across the map.
TRoute& Document() {
    static std::unique_ptr<TRoute> doc = [] {
        auto d = std::make_unique<TRoute>();
        TScaler& s = d->Scaler;
        s.usePlugin = false;
        s.frame[0] = TPixelPos{0, MapHeight};
        s.frame[1] = TPixelPos{MapWidth, MapHeight};
        s.frame[2] = TPixelPos{0, 0};
        s.origin.gridType = GridUTM;
        s.origin.x = 500000;
        s.origin.y = 4800000;
        s.zone = 31;
        s.datum = DatumWGS84;
        s.axisLength.angular = false;
        s.axisLength.distance = TDistance(MapWidth, duMeters);
        s.Recalculate();
        *s.picture = MapLikePicture();
        for (int i = 0; i < RoutePoints; ++i) {
            TPos pos;
            const double x = 200.0 + i * (MapWidth - 400.0) / RoutePoints;
            s.ScreenToMap(TPixelPos{x, MapHeight / 2 + 3000 * std::sin(i / 300.0)}, pos);
            d->AddPoint(pos, TAltitude(float(500 + i % 700)), false, false, "", "");
        }
        return d;
    }();
    return *doc;
}

// The clip rectangle of a view scrolled to the middle of the zoomed map.
TRect MiddleView(double zoom) {
    const int left = static_cast<int>(MapWidth * zoom / 2) - ViewWidth / 2;
    const int top = static_cast<int>(MapHeight * zoom / 2) - ViewHeight / 2;
    return TRect{std::max(left, 0), std::max(top, 0), std::max(left, 0) + ViewWidth,
                 std::max(top, 0) + ViewHeight};
}

// A UTM grid in the map's zone, at the step a user picks for the zoom: a line
// every 200 to 250 view pixels.
void ShowGridFor(int zoomPercent) {
    TOptions& options = GetOptions();
    options.ShowSpecialGrid = true;
    options.SpecialGrid = GridUTM;
    options.SpecialGridZone = 31;
    options.SpecialGridSouth = false;
    options.SpecialGridDatum = DatumWGS84;
    options.SpecialGridStep = zoomPercent <= 25    ? "1"
                              : zoomPercent <= 100 ? "0.25"
                              : zoomPercent <= 200 ? "0.10"
                                                   : "0.01";
}

// The whole visible rectangle repainted, as after a scroll or a zoom: the
// repaint starts at the visible rectangle's edges, so the grid has its labels.
void PaintFrame(TRoute& doc, const TRect& clip, QImage& view) {
    QPainter painter(&view);
    painter.translate(-clip.left, -clip.top);
    painter.setClipRect(clip.ToQRect());
    doc.Scaler.DrawMap(painter, clip, TRect{0, 0, ViewWidth, ViewHeight}, false);
    std::string error;
    DrawViewGrid(painter, doc.Scaler, clip, clip, true, error);
    TCanvas canvas(painter, &doc.Scaler);
    doc.Draw(&canvas);
}

void PrepareView(TRoute& doc, int zoomPercent) {
    doc.Scaler.zoom = zoomPercent / 100.0;
    doc.RecalcScreen();
    ShowGridFor(zoomPercent);
}

void ViewFrame(benchmark::State& state) {
    const int zoomPercent = static_cast<int>(state.range(0));
    TRoute& doc = Document();
    PrepareView(doc, zoomPercent);
    const TRect clip = MiddleView(zoomPercent / 100.0);
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    // The view's first paint at a zoom builds the picture's halving for it;
    // every later frame draws from it.
    PaintFrame(doc, clip, view);
    for (auto _ : state) {
        PaintFrame(doc, clip, view);
        benchmark::DoNotOptimize(view.constBits());
    }
}

constexpr int Zooms[] = {25, 100, 200, 2000};

bool SaveFrames(const QString& folder) {
    TRoute& doc = Document();
    for (const int zoomPercent : Zooms) {
        PrepareView(doc, zoomPercent);
        QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
        PaintFrame(doc, MiddleView(zoomPercent / 100.0), view);
        if (!view.save(folder + QStringLiteral("/frame_%1.png").arg(zoomPercent))) return false;
    }
    return true;
}

void FloorDrawImage(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    const QImage& picture = *Document().Scaler.picture;
    const TRect clip = MiddleView(zoom);
    TMapDrawArea area;
    if (!MapDrawAreaFor(clip, zoom, zoom == 1.0, MapWidth, MapHeight, area)) {
        state.SkipWithError("nothing visible");
        return;
    }
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-clip.left, -clip.top);
        painter.drawImage(area.target, picture, area.source);
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

} // namespace

BENCHMARK(ViewFrame)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorDrawImage)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    GetOptions().SetDefault();
    GetOptions().UseMapPlugin = false;
    constexpr const char* SaveFlag = "--save_frames=";
    if (argc > 1 && std::strncmp(argv[1], SaveFlag, std::strlen(SaveFlag)) == 0)
        return SaveFrames(QString::fromLocal8Bit(argv[1] + std::strlen(SaveFlag))) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
