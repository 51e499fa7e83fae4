// One frame of the main window's map view: the visible 1600 x 1000 part of a
// calibrated 12000 x 9000 map with a 5,000-point route, at zoom 25 %, 100 %,
// 200 % and 2000 %, painted as the view paints (the map picture through the
// calibration, the coordinate grid with its labels, then the route, through the
// view's kept frame), in the three repaints the window gets:
//   FrameRedrawn   the first paint after anything the view shows changed (an
//                  option, the calibration, the zoom, the view's size):
//                  everything is drawn anew;
//   FrameDocumentChanged
//                  the first paint after a change of the document alone (an
//                  edit, the current point): the document is drawn anew over
//                  the kept map and grid;
//   FrameScrolled  a scroll by 40 pixels, up and down in turn: the window
//                  moves what it shows and repaints the uncovered band (with
//                  the grid's labels on, a scroll down or to the right also
//                  repaints the labels along the top or left edge, and the
//                  window repaints the rectangle that holds both: the whole
//                  view, as FrameRedrawn);
//   FrameUnchanged the whole view repainted with nothing under the overlay
//                  changed (the creation line following the mouse in the add
//                  and insert modes, the selection rectangle): the kept frame
//                  is copied;
//   FrameDirect    the whole view drawn without a kept frame, as the map
//                  plug-in's view always is (what FrameRedrawn adds to it is
//                  the cost of keeping the frame);
// against the floor: a plain QPainter drawImage of the same source rectangle
// onto the same target, without grid or route (FloorDrawImage for the whole
// view, FloorBand for the scrolled band).
// --save_frames=FOLDER writes each zoom's frame as frame_<zoom>.png there, drawn
// anew, and fails unless the kept frame copied, and the document drawn again
// over the kept map and grid, give the same pixels, so that a
// change to the drawing can be checked pixel for pixel.
#include "calibration/map_draw_area.h"
#include "calibration/scaler.h"
#include "calibration/view_frame.h"
#include "calibration/view_grid.h"
#include "foundation/options.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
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

constexpr int ScrollStep = 40;

// The view's own paint of an area, in its two layers: picture and grid (with
// labels when the area starts at an edge of the visible rectangle), then the
// route.
TViewFrame::TLayers Layers(TRoute& doc, const TRect& visible) {
    return {[&doc, visible](QPainter& painter, const QRect& area) {
                const TRect clip = TRect::FromQRect(area);
                painter.setClipRect(area);
                doc.Scaler.DrawMap(painter, clip, TRect{0, 0, ViewWidth, ViewHeight}, false);
                std::string error;
                DrawViewGrid(painter, doc.Scaler, clip, visible,
                             clip.left == visible.left || clip.top == visible.top, error);
            },
            [&doc](QPainter& painter, const QRect& area) {
                painter.setClipRect(area);
                TCanvas canvas(painter, &doc.Scaler);
                doc.Draw(&canvas);
            }};
}

TViewFrameKey KeyOf(TRoute& doc, const TRect& visible) {
    return TViewFrameKey{
        visible, doc.Scaler.zoom,    QSize(MapWidth, MapHeight), doc.Scaler.picture->cacheKey(),
        &doc,    qRgb(255, 255, 255)};
}

// A repaint of `area` of the view showing `visible`, onto the window's picture
// of the visible rectangle.
void PaintArea(TRoute& doc, TViewFrame& frame, const TRect& visible, const QRect& area, QImage& view) {
    QPainter painter(&view);
    painter.translate(-visible.left, -visible.top);
    painter.setClipRect(area);
    frame.Paint(painter, area, KeyOf(doc, visible), Layers(doc, visible));
}

void PrepareView(TRoute& doc, int zoomPercent) {
    doc.Scaler.zoom = zoomPercent / 100.0;
    doc.RecalcScreen();
    ShowGridFor(zoomPercent);
}

struct TViewSetup {
    TRoute& doc;
    TRect visible;
    QImage view{ViewWidth, ViewHeight, QImage::Format_RGB32};
    TViewFrame frame;
    explicit TViewSetup(int zoomPercent) : doc(Document()) {
        PrepareView(doc, zoomPercent);
        visible = MiddleView(zoomPercent / 100.0);
        // The view's first paint at a zoom builds the picture's halving for it;
        // every later frame draws from it.
        PaintArea(doc, frame, visible, visible.ToQRect(), view);
    }
};

// Whole-view repaints, each after `invalidate` said what changed; whether the
// last one drew the map.
bool RepaintsAfter(benchmark::State& state, const std::function<void(TViewFrame&)>& invalidate) {
    TViewSetup v(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        invalidate(v.frame);
        PaintArea(v.doc, v.frame, v.visible, v.visible.ToQRect(), v.view);
        benchmark::DoNotOptimize(v.view.constBits());
    }
    return v.frame.DrewMapLastTime();
}

void FrameRedrawn(benchmark::State& state) {
    RepaintsAfter(state, [](TViewFrame& frame) { frame.Invalidate(); });
}

void FrameDocumentChanged(benchmark::State& state) {
    if (RepaintsAfter(state, [](TViewFrame& frame) { frame.InvalidateDocument(); }))
        state.SkipWithError("the kept map was drawn again");
}

// The band a scroll by ScrollStep pixels uncovers, down on even steps, back up on odd ones.
QRect ScrolledBand(const TRect& visible, bool down) {
    return down ? QRect(visible.left, visible.bottom - ScrollStep, ViewWidth, ScrollStep)
                : QRect(visible.left, visible.top, ViewWidth, ScrollStep);
}

void FrameScrolled(benchmark::State& state) {
    TViewSetup v(static_cast<int>(state.range(0)));
    const TRect start = v.visible;
    bool down = true;
    for (auto _ : state) {
        const int shift = down ? ScrollStep : 0;
        const TRect visible{start.left, start.top + shift, start.right, start.bottom + shift};
        PaintArea(v.doc, v.frame, visible, ScrolledBand(visible, down), v.view);
        benchmark::DoNotOptimize(v.view.constBits());
        down = !down;
    }
}

void FrameDirect(benchmark::State& state) {
    TViewSetup v(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QPainter painter(&v.view);
        painter.translate(-v.visible.left, -v.visible.top);
        TViewFrame::DrawDirectly(painter, v.visible.ToQRect(), Layers(v.doc, v.visible), qRgb(255, 255, 255));
        painter.end();
        benchmark::DoNotOptimize(v.view.constBits());
    }
}

void FrameUnchanged(benchmark::State& state) {
    TViewSetup v(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PaintArea(v.doc, v.frame, v.visible, v.visible.ToQRect(), v.view);
        benchmark::DoNotOptimize(v.view.constBits());
    }
    if (v.frame.DrewLastTime()) state.SkipWithError("the kept frame was not used");
}

constexpr int Zooms[] = {25, 100, 200, 2000};

bool SaveFrames(const QString& folder) {
    TRoute& doc = Document();
    for (const int zoomPercent : Zooms) {
        TViewSetup v(zoomPercent);
        QImage copied(ViewWidth, ViewHeight, QImage::Format_RGB32);
        PaintArea(doc, v.frame, v.visible, v.visible.ToQRect(), copied);
        if (v.frame.DrewLastTime() || copied != v.view) return false;
        v.frame.InvalidateDocument();
        PaintArea(doc, v.frame, v.visible, v.visible.ToQRect(), copied);
        if (v.frame.DrewMapLastTime() || copied != v.view) return false;
        if (!v.view.save(folder + QStringLiteral("/frame_%1.png").arg(zoomPercent))) return false;
    }
    return true;
}

void FloorOf(benchmark::State& state, bool band) {
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    const QImage& picture = *Document().Scaler.picture;
    const TRect visible = MiddleView(zoom);
    const TRect clip = band ? TRect::FromQRect(ScrolledBand(visible, false)) : visible;
    TMapDrawArea area;
    if (!MapDrawAreaFor(clip, zoom, zoom == 1.0, MapWidth, MapHeight, area)) {
        state.SkipWithError("nothing visible");
        return;
    }
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-visible.left, -visible.top);
        painter.setClipRect(clip.ToQRect());
        painter.drawImage(area.target, picture, area.source);
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

void FloorDrawImage(benchmark::State& state) {
    FloorOf(state, false);
}

void FloorBand(benchmark::State& state) {
    FloorOf(state, true);
}

} // namespace

BENCHMARK(FrameRedrawn)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameDocumentChanged)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameScrolled)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameDirect)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameUnchanged)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorDrawImage)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorBand)->Arg(25)->Arg(100)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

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
