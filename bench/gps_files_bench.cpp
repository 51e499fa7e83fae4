// Reading a GPX track of 1,000,000 points and writing it as GPX and as PCX5,
// against gpsbabel doing the same conversion in one run (its GPX reader and
// writer, and garmin_txt standing in for PCX5, which gpsbabel 1.8 no longer
// writes: the nearest column text of track points).
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kPoints = 1000000;

std::string BenchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tervolen_gps_bench_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

// The track file, written once.
const std::string& BigGpx() {
    static const std::string path = [] {
        TGPSFile data;
        TGPSTrack& track = data.AddTrack();
        track.points.reserve(kPoints);
        const double start = EncodeDateTime(2013, 7, 14, 8, 0, 0);
        for (int i = 0; i < kPoints; ++i) {
            TSemicircle p;
            LatLonToSemicircle(p, 45.0 + 1e-5 * i * std::cos(i * 1e-4), 6.0 + 1e-5 * i, DatumWGS84);
            p.alt = static_cast<float>(1000.0 + 500.0 * std::sin(i * 1e-3));
            p.date = start + i / 86400.0;
            p.newSegment = i % 100000 == 0;
            track.points.push_back(p);
        }
        const std::string file = BenchFolder() + "big.gpx";
        if (!SaveGPX(data, file, TGpxMetadata{}).Ok()) std::abort();
        return file;
    }();
    return path;
}

void BM_Ours_GpxToGpxAndPcx5(benchmark::State& state) {
    const std::string& in = BigGpx();
    for (auto _ : state) {
        TGPSFile data;
        if (!data.Load(in, false, nullptr, true).Ok()) state.SkipWithError("load failed");
        if (!SaveGPX(data, BenchFolder() + "ours.gpx", TGpxMetadata{}).Ok())
            state.SkipWithError("gpx failed");
        if (!SavePCX5(data, BenchFolder() + "ours.grm").Ok()) state.SkipWithError("pcx5 failed");
        benchmark::DoNotOptimize(data.tracks.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Ours_GpxToGpxAndPcx5)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Gpsbabel_GpxToGpxAndText(benchmark::State& state) {
    const std::string& in = BigGpx();
    for (auto _ : state) {
        QProcess babel;
        babel.start("gpsbabel", {"-t", "-i", "gpx", "-f", QString::fromStdString(in), "-o", "gpx", "-F",
                                 QString::fromStdString(BenchFolder() + "babel.gpx"), "-o", "garmin_txt",
                                 "-F", QString::fromStdString(BenchFolder() + "babel.txt")});
        if (!babel.waitForStarted(10000) || !babel.waitForFinished(600000) || babel.exitCode() != 0)
            state.SkipWithError("gpsbabel failed or is not installed");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Gpsbabel_GpxToGpxAndText)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(BenchFolder())).removeRecursively();
    return 0;
}
