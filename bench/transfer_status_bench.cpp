// The GPS transfer window's status list during a track download: one row per
// point, the last row made current so that it shows. Against the floor of a bare
// list of as many rows added in one go (the least any list of that size costs).
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "gps/windows/gps_transfer_dialog.h"

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

std::string PointRow(int i) {
    return qorUtil::FormatC("N45°%02d.%03d' E006°%02d.%03d'", i / 1000 % 60, i % 1000, i / 700 % 60, i % 700);
}

// A unit's log of state.range(0) points, each shown as it arrives.
void BM_StatusRowsOfALogDownload(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TfrmGPS dialog;
        dialog.show();
        for (int i = 0; i < rows; ++i) {
            dialog.ShowStatusItem(PointRow(i));
            if (i % 256 == 0) QApplication::processEvents(); // as the transfer's gauge lets events through
        }
        benchmark::DoNotOptimize(dialog.liStatus->count());
    }
}
BENCHMARK(BM_StatusRowsOfALogDownload)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FloorBareList(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QListWidget list;
        list.show();
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts.push_back(QString::fromStdString(PointRow(i)));
        list.addItems(texts);
        list.setCurrentRow(list.count() - 1);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_FloorBareList)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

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
