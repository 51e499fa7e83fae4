// Drawing a 1600 x 1000 view of a 12000 x 9000 scanned map at zoom 5 %, 10 %,
// 25 %, 100 % and 200 %, brightened, against the floor: a plain QPainter
// drawImage of the same source rectangle onto the same target (no brightness,
// no cache, no reduced picture). Every paint stays within 1.3 x the floor; the
// first paint after a brightness step costs what the pixels shown cost.
#include "calibration/map_draw_area.h"
#include "calibration/scaler.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int MapWidth = 12000;
constexpr int MapHeight = 9000;
constexpr int ViewWidth = 1600;
constexpr int ViewHeight = 1000;
constexpr int Brightness = 30;

// Flat tints, contour-like lines and speckles, like a scanned map.
QImage MapLikePicture() {
    QImage p(MapWidth, MapHeight, QImage::Format_RGB32);
    for (int y = 0; y < MapHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < MapWidth; ++x) {
            QRgb c = ((x / 700 + y / 500) % 3 == 0) ? qRgb(236, 232, 214) : qRgb(214, 232, 196);
            if ((x * 3 + y * 2) % 97 < 2) c = qRgb(160, 110, 60);
            if ((x / 9) % 41 == 0 && (y / 13) % 37 == 0) c = qRgb(20, 20, 20);
            line[x] = c;
        }
    }
    return p;
}

TScaler& Map() {
    static std::unique_ptr<TScaler> scaler = [] {
        auto s = std::make_unique<TScaler>(TScaler::WithoutPlugin{});
        *s->picture = MapLikePicture();
        return s;
    }();
    return *scaler;
}

// The clip rectangle of a view scrolled to the middle of the zoomed map.
TRect MiddleView(double zoom) {
    const int left = static_cast<int>(MapWidth * zoom / 2) - ViewWidth / 2;
    const int top = static_cast<int>(MapHeight * zoom / 2) - ViewHeight / 2;
    return TRect{left, top, left + ViewWidth, top + ViewHeight};
}

void Paint(TScaler& map, const TRect& clip, QImage& view) {
    QPainter painter(&view);
    painter.translate(-clip.left, -clip.top);
    map.DrawMap(painter, clip, TRect{0, 0, ViewWidth, ViewHeight}, false);
    painter.end();
    benchmark::DoNotOptimize(view.constBits());
}

// Every paint of a view whose brightness has been set: from the cache.
void OursDrawMap(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    TScaler& map = Map();
    map.zoom = zoom;
    map.brightness = Brightness;
    const TRect clip = MiddleView(zoom);
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    Paint(map, clip, view); // the brightness is applied once, here
    for (auto _ : state)
        Paint(map, clip, view);
}

// The first paint after a change of brightness, which fills the cache under the view.
void OursBrightnessChange(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    TScaler& map = Map();
    map.zoom = zoom;
    const TRect clip = MiddleView(zoom);
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    map.brightness = 5;
    Paint(map, clip, view); // the cache's memory under the view, touched once
    int step = 0;
    for (auto _ : state) {
        map.brightness = static_cast<std::int16_t>(10 + 10 * (++step % 5));
        Paint(map, clip, view);
    }
}

void FloorDrawImage(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    const QImage& picture = *Map().picture;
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
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(area.target, picture, area.source);
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

} // namespace

BENCHMARK(OursDrawMap)->Arg(5)->Arg(10)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursBrightnessChange)->Arg(5)->Arg(10)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorDrawImage)->Arg(5)->Arg(10)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
