// Writing and reading a document of 1,000,000 route points and 50,000 beacons
// (about 47 MB). The write floor formats the same point records with snprintf
// into memory and writes them with one fwrite; the read floor reads the lines of
// the document file and parses their numbers with strtod. The document reader
// should stay within 2 x its floor, and reports the bytes it holds per point.
#include "foundation/options.h"
#include "platform/string_false_alarms.h"
#include "route/route.h"
#include "utm_frame.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr int kBeacons = 50000;

std::string BenchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tervolen_document_bench_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

STRING_FALSE_ALARMS_OFF
TRoute& BenchDocument() {
    static TRoute* document = [] {
        GetOptions().Feet = false;
        auto* d = new TRoute();
        BenchUtmFrame(d->Scaler, 400000, 5400000, 10000);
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
STRING_FALSE_ALARMS_ON

void BM_FloorFormatAndWrite(benchmark::State& state) {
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
    }
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_FloorFormatAndWrite)->Unit(benchmark::kMillisecond);

// The document file written once, for the readers.
const std::string& WrittenDocument() {
    static const std::string path = [] {
        const std::string p = BenchFolder() + "bench.vmr";
        if (!BenchDocument().WriteDocument(p, platform::TNameOrigin::User)) std::abort();
        return p;
    }();
    return path;
}

// Every line of the document, and the numbers at the start of each (x, y,
// altitude, interpolation flag, section-start flag), kept in an array as the reader keeps points.
void BM_FloorReadLinesAndParse(benchmark::State& state) {
    const std::string& path = WrittenDocument();
    struct Numbers {
        double x, y, z;
        int interp, start;
    };
    for (auto _ : state) {
        std::vector<Numbers> points;
        std::FILE* in = std::fopen(path.c_str(), "rb");
        char* line = nullptr;
        std::size_t capacity = 0;
        while (getline(&line, &capacity, in) > 0) {
            Numbers n{};
            char* end = line;
            n.x = std::strtod(end, &end);
            n.y = std::strtod(end, &end);
            n.z = std::strtod(end, &end);
            n.interp = static_cast<int>(std::strtol(end, &end, 10));
            n.start = static_cast<int>(std::strtol(end, &end, 10));
            if (end != line) points.push_back(n);
        }
        std::free(line);
        std::fclose(in);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
// Three rounds each, so that the reader and its floor are both timed on a heap
// that has grown once (the first round of either pays for the pages it touches).
BENCHMARK(BM_FloorReadLinesAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteDocument(benchmark::State& state) {
    TRoute& document = BenchDocument();
    const std::string path = BenchFolder() + "bench.vmr";
    for (auto _ : state)
        if (!document.WriteDocument(path, platform::TNameOrigin::User))
            state.SkipWithError("the document could not be written");
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

// Every heap byte the read document holds, divided by its points and beacons:
// the arenas' bytes in use and the blocks given their own mapping (the large
// arrays), measured around the read. The largest round is kept, as later rounds
// may reuse what an earlier one left allocated.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_ReadDocument(benchmark::State& state) {
    const std::string& path = WrittenDocument();
    double bytesPerPoint = 0.0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        {
            TRoute read;
            if (!read.ReadDocument(path) || read.Points.size() != static_cast<std::size_t>(kPoints) ||
                read.BaliseSets[0].Points.size() != static_cast<std::size_t>(kBeacons))
                state.SkipWithError("the document did not read back whole");
            const double held =
                (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / (kPoints + kBeacons);
            bytesPerPoint = std::max(bytesPerPoint, held);
            benchmark::DoNotOptimize(read.Points.size());
        }
    }
    state.counters["bytes_per_point"] = bytesPerPoint;
    state.SetItemsProcessed(state.iterations() * (kPoints + kBeacons));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(BenchFolder())).removeRecursively();
    return 0;
}
