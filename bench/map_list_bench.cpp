// The map list window's overview of a catalogue of 100,489 maps: painting it
// once the window shows the list, against the floor of painting as many
// outlines as polygons on an image of the overview's size with QPainter alone
// (the least any drawing of them costs). It should stay within a small factor
// of its floor, and never grow with the square of the catalogue.
#include "calibration/map_catalogue.h"
#include "foundation/options.h"
#include "geodesy/semicircle.h"
#include "ui/windows/map_archive_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPerSide = 317;

// Maps side by side over a square of about one degree; one in a hundred large
// enough for its number.
std::vector<TMapInfo> GridOfMaps() {
    std::vector<TMapInfo> maps;
    const double step = 1.0 / kPerSide;
    auto s = [](double degrees) { return DegreesToSemicircles(degrees); };
    for (int row = 0; row < kPerSide; ++row)
        for (int column = 0; column < kPerSide; ++column) {
            TMapInfo m;
            m.file = "/maps/m" + std::to_string(row) + "_" + std::to_string(column) + ".vmr";
            m.precision = 1.0;
            m.enabled = true;
            const double side = maps.size() % 100 == 0 ? 0.15 : step * 0.8;
            const double lat0 = 45.0 + row * step, lon0 = 5.0 + column * step;
            m.outline = {{s(lat0 + side), s(lon0)},
                         {s(lat0 + side), s(lon0 + side)},
                         {s(lat0), s(lon0 + side)},
                         {s(lat0), s(lon0)}};
            maps.push_back(std::move(m));
        }
    return maps;
}

void BM_MapListOverview(benchmark::State& state) {
    GetMapArchive().maps = GridOfMaps();
    TfrmMapArchive window;
    window.resize(760, 480);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const QImage shown = window.ptbMaps->grab().toImage();
        benchmark::DoNotOptimize(shown.constBits());
    }
    window.hide();
    state.SetItemsProcessed(state.iterations() * kPerSide * kPerSide);
}
BENCHMARK(BM_MapListOverview)->Unit(benchmark::kMillisecond);

void BM_FloorPolygons(benchmark::State& state) {
    const std::vector<TMapInfo> maps = GridOfMaps();
    const int width = 480, height = 440;
    for (auto _ : state) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::lightGray);
        for (const TMapInfo& m : maps) {
            QPolygon polygon;
            for (const auto& [lat, lon] : m.outline)
                polygon << QPoint(static_cast<int>((SemicirclesToDegrees(lon) - 5.0) * width),
                                  static_cast<int>((46.15 - SemicirclesToDegrees(lat)) * height));
            painter.drawPolygon(polygon);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPerSide * kPerSide);
}
BENCHMARK(BM_FloorPolygons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GetOptions().SetDefault();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
