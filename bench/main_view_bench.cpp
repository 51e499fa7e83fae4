// One frame of the main window's map view: the visible 1600 x 1000 part of a
// calibrated 12000 x 9000 map with a 5,000-point route, at zoom 25 %, 100 %,
// 200 % and 2000 %, painted as the view paints (the map picture through the
// calibration, then the route), against the floor: a plain QPainter drawImage
// of the same source rectangle onto the same target, without the route.
#include "calibration/map_draw_area.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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

void ViewFrame(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    TRoute& doc = Document();
    doc.Scaler.zoom = zoom;
    doc.RecalcScreen();
    const TRect clip = MiddleView(zoom);
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-clip.left, -clip.top);
        painter.setClipRect(clip.ToQRect());
        doc.Scaler.DrawMap(painter, clip, TRect{0, 0, ViewWidth, ViewHeight}, false);
        TCanvas canvas(painter, &doc.Scaler);
        doc.Draw(&canvas);
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
