// Writing and reading a document of 200,000 route points and 50,000 beacons.
// The floor formats the same point records with snprintf into memory and
// writes them with one fwrite, and reads them back with fgets and strtod: the
// document writer and reader should stay within a small factor of it.
#include "foundation/options.h"
#include "route/route.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kPoints = 200000;
constexpr int kBeacons = 50000;

std::string BenchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tervolen_document_bench_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

TRoute& BenchDocument() {
    static TRoute* document = [] {
        GetOptions().Feet = false;
        auto* d = new TRoute();
        TScaler& s = d->Scaler;
        s.origin.gridType = GridUTM;
        s.origin.x = 400000;
        s.origin.y = 5400000;
        s.zone = 31;
        s.datum = DatumWGS84;
        s.axisLength.angular = false;
        s.axisLength.distance = TDistance(10000, duMeters);
        s.Recalculate();
        for (int i = 0; i < kPoints; ++i) {
            TWayPoint p;
            p.Pos.x = 400000.0 + 0.5 * i;
            p.Pos.y = 5400000.0 + 300.0 * std::sin(i * 0.01);
            p.Altitude = static_cast<float>(1000.0 + 200.0 * std::sin(i * 0.003));
            p.Interp = i % 3 == 1;
            p.SectionStart = i % 10000 == 0;
            if (i % 100 == 0) p.Name = "P" + std::to_string(i);
            d->Points.push_back(p);
        }
        for (int i = 0; i < kBeacons; ++i) {
            TWayPoint b;
            b.Pos.x = 400000.0 + 2.0 * i;
            b.Pos.y = 5410000.0 + 100.0 * std::cos(i * 0.01);
            b.Altitude = 1500.0f;
            b.Interp = false;
            b.Name = "B" + std::to_string(i);
            b.Symbol = 8;
            d->BaliseSets[0].Points.push_back(b);
        }
        return d;
    }();
    return *document;
}

void BM_FloorFormatAndParse(benchmark::State& state) {
    const TRoute& document = BenchDocument();
    const std::string path = BenchFolder() + "floor.txt";
    for (auto _ : state) {
        std::string text;
        char line[128];
        for (const TWayPoint& p : document.Points) {
            const int n = std::snprintf(line, sizeof line, "%.0lf %.0lf %.1f %d\r\n", p.Pos.x, p.Pos.y,
                                        static_cast<double>(p.Altitude), p.Interp ? 1 : 0);
            text.append(line, static_cast<std::size_t>(n));
        }
        for (const TWayPoint& p : document.BaliseSets[0].Points) {
            const int n =
                std::snprintf(line, sizeof line, "%.0lf %.0lf %.1f %d NAME:%s\r\n", p.Pos.x, p.Pos.y,
                              static_cast<double>(p.Altitude), p.Interp ? 1 : 0, p.Name.c_str());
            text.append(line, static_cast<std::size_t>(n));
        }
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        double sum = 0.0;
        while (std::fgets(line, sizeof line, in)) {
            char* end = nullptr;
            sum += std::strtod(line, &end);
            sum += std::strtod(end, &end);
        }
        std::fclose(in);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_FloorFormatAndParse)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State& state) {
    TRoute& document = BenchDocument();
    const std::string path = BenchFolder() + "bench.vmr";
    for (auto _ : state)
        if (!document.WriteDocument(path)) state.SkipWithError("the document could not be written");
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
    const std::string path = BenchFolder() + "bench.vmr";
    if (!BenchDocument().WriteDocument(path)) state.SkipWithError("the document could not be written");
    for (auto _ : state) {
        TRoute read;
        if (!read.ReadDocument(path) || read.Points.size() != static_cast<std::size_t>(kPoints) ||
            read.BaliseSets[0].Points.size() != static_cast<std::size_t>(kBeacons))
            state.SkipWithError("the document did not read back whole");
        benchmark::DoNotOptimize(read.Points.size());
    }
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(BenchFolder())).removeRecursively();
    return 0;
}
