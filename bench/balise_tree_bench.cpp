// A beacon file of 50,000 balises on the balises page: reading the file into a
// set and building the tree from it, and sorting the tree by name, by position
// and by distance, against the floor of a bare tree of 50,000 text items built
// in one go (the least any tree of that size costs).
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/balise_order.h"
#include "ui/windows/balise_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBalises = 50000;

// OziExplorer waypoints in the Alps, names in no order.
std::string BeaconFile() {
    // The initialiser of this static runs on the first call only, so the file is written once per
    // process and later calls just return its path.
    static const std::string path = [] {
        const std::string p = QDir::tempPath().toStdString() + "/tervolen_bench_50000.wpt";
        QFile file(QString::fromStdString(p));
        file.open(QIODevice::WriteOnly);
        file.write("OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n");
        for (int i = 0; i < kBalises; ++i) {
            // 7919 shares no factor with 50000, so k takes each value from 0 to 49999 exactly once
            // and every name is distinct. The largest product, 49999 * 7919, still fits in an int.
            const int k = (i * 7919) % kBalises;
            // The places form a grid of 500 latitudes by 100 longitudes. For i = 1, k is 7919:
            // name B07919, latitude 45.419, longitude 6.515, altitude field 3919.
            file.write(
                qorUtil::FormatC("%d,B%05d,%.6f,%.6f,41469.3333333,0,1,3,0,65535,beacon,0,0,0,%d,6,0,17\r\n",
                                 i + 1, k, 45.0 + (k % 500) * 0.001, 6.5 + (k / 500) * 0.001, 3000 + k % 7000)
                    .c_str());
        }
        return p;
    }();
    return path;
}

// The host callbacks capture this, so a Page must stay where it was built. The page member is
// declared last and so destroyed first, while the route and undo it reaches through them still
// exist.
struct Page {
    TRoute doc;
    TUndo undo{nullptr};
    std::unique_ptr<TBalisePage> page;
    Page() {
        TPageHost host;
        host.document = [this]() -> TRoute& { return doc; };
        host.undo = [this]() -> TUndo& { return undo; };
        page = std::make_unique<TBalisePage>(nullptr, host);
        doc.Scaler.usePlugin = false;
    }
};

void BM_LoadFileIntoTree(benchmark::State& state) {
    const std::string file = BeaconFile();
    for (auto _ : state) {
        // A fresh Page per round keeps sets from piling up; building and destroying it is timed
        // too.
        Page p;
        p.doc.AddBaliseSet(file);
        p.page->RefreshBaliseTree();
        benchmark::DoNotOptimize(p.page->Tree()->topLevelItem(1)->childCount());
    }
}
BENCHMARK(BM_LoadFileIntoTree)->Unit(benchmark::kMillisecond);

// The tree alone, from a set already read.
void BM_TreeFromSet(benchmark::State& state) {
    Page p;
    p.doc.AddBaliseSet(BeaconFile());
    for (auto _ : state) {
        p.page->RefreshBaliseTree();
        benchmark::DoNotOptimize(p.page->Tree()->topLevelItem(1)->childCount());
    }
}
BENCHMARK(BM_TreeFromSet)->Unit(benchmark::kMillisecond);

void BM_SortTree(benchmark::State& state) {
    Page p;
    p.doc.AddBaliseSet(BeaconFile());
    p.page->RefreshBaliseTree();
    auto* sort = p.page->findChild<QComboBox*>(QStringLiteral("cbBaliseSort"));
    p.page->Tree()->setCurrentItem(p.page->Tree()->topLevelItem(1)->child(0));
    for (auto _ : state) {
        sort->setCurrentIndex(static_cast<int>(state.range(0)));
        p.page->SortTree();
        // Going back to bsNone keeps the next round from starting on a tree already in the order
        // under test. Each round therefore times two SortTree calls.
        sort->setCurrentIndex(bsNone);
        p.page->SortTree();
    }
}
BENCHMARK(BM_SortTree)
    ->Arg(bsAlphabetic)
    ->Arg(bsNorthSouth)
    ->Arg(bsAltitude)
    ->Arg(bsSelectedBalise)
    ->Unit(benchmark::kMillisecond);

void BM_FloorBareTree(benchmark::State& state) {
    for (auto _ : state) {
        QTreeWidget tree;
        auto* top = new QTreeWidgetItem(QStringList(QStringLiteral("set")));
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < kBalises; ++i)
            children.push_back(new QTreeWidgetItem(QStringList(QString::number(i))));
        // The children join their parent before it enters the tree, so the widget takes them in
        // one insertion. It then owns them, and their deletion at the end of the round is timed.
        top->addChildren(children);
        tree.addTopLevelItem(top);
        benchmark::DoNotOptimize(top->childCount());
    }
}
BENCHMARK(BM_FloorBareTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while constructing QApplication, so it must be set before. A value
    // already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GetOptions().SetDefault();
    GetOptions().UseMapPlugin = false;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark that ran needed the file, this call writes it first and then removes it.
    QFile::remove(QString::fromStdString(BeaconFile()));
    return 0;
}
