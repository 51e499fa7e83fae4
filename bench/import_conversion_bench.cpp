// A GPX track of 1,500,000 points (about 145 MB) read for the import dialog, turned
// into the preview document and taken by the document on Ok (one undo step), each
// step timed; the floor is the reading of the file alone, in the same run, and Ok
// is set against the copies it made before it moved the preview.
// Run under /usr/bin/time -v with --benchmark_filter=Read to see the reading's peak
// memory: 258 MB for the 198 MB file here, the 1.5 M points generated included.
#include "calibration/scaler.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gpx_file.h"
#include "platform/progress.h"
#include "route/route.h"
#include "route/undo.h"

#include "large_track.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kPoints = 1500000;

// The run's folder; a plain array, still there when the run ends.
char gFolder[] = "/tmp/tervolen_import_bench_XXXXXX";

const std::string& BigGpx() {
    static const std::string path = [] {
        const char* made = mkdtemp(gFolder);
        const TGPSFile data = LargeTrack(kPoints);
        if (!made) std::abort();
        const std::string file = std::string(made) + "/big.gpx";
        if (!SaveGPX(data, file, TGpxMetadata{}, platform::TNameOrigin::User).Ok()) std::abort();
        // The file is large: it goes with the run.
        std::atexit([] { std::filesystem::remove_all(gFolder); });
        return file;
    }();
    return path;
}

void BM_ReadLargeGpx(benchmark::State& state) {
    for (auto _ : state) {
        TGPSFile data;
        if (!data.Load(BigGpx(), true, nullptr, true).Ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.tracks.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadLargeGpx)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertIntoPreview(benchmark::State& state) {
    TGPSFile data;
    if (!data.Load(BigGpx(), true, nullptr, true).Ok()) state.SkipWithError("load failed");
    for (auto _ : state) {
        TRoute preview;
        ImportIntoDocument(data, preview, 0, true, false, false, 0.0, nullptr);
        benchmark::DoNotOptimize(preview.Points.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ConvertIntoPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// What Ok did until it moved the preview: the document copied into the undo step
// and the preview copied into the document, over a document of as many points.
void BM_OkCopyingThePreview(benchmark::State& state) {
    TGPSFile data;
    if (!data.Load(BigGpx(), true, nullptr, true).Ok()) state.SkipWithError("load failed");
    TRoute preview;
    ImportIntoDocument(data, preview, 0, true, false, false, 0.0, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        TRoute document(preview);
        TUndo undo(nullptr);
        state.ResumeTiming();
        undo.Push(document, "Import");
        document = preview;
        document.RecalcScreen();
        document.ComputeDistances();
        benchmark::DoNotOptimize(document.Points.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OkCopyingThePreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// What Ok does: the document moves into the undo step and the preview into the document.
void BM_OkTakesThePreview(benchmark::State& state) {
    TGPSFile data;
    if (!data.Load(BigGpx(), true, nullptr, true).Ok()) state.SkipWithError("load failed");
    TRoute converted;
    ImportIntoDocument(data, converted, 0, true, false, false, 0.0, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        TRoute document(converted);
        TRoute preview(converted);
        TUndo undo(nullptr);
        state.ResumeTiming();
        undo.PushReplaced(document, "Import");
        document = std::move(preview);
        document.RecalcScreen();
        document.ComputeDistances();
        benchmark::DoNotOptimize(document.Points.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OkTakesThePreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// A GPS transfer's Accept: the conversion into a copy of the document with progress
// heard every 256 points, against the conversion alone (BM_ConvertIntoPreview).
void BM_AcceptConvertsWithProgress(benchmark::State& state) {
    TGPSFile data;
    if (!data.Load(BigGpx(), true, nullptr, true).Ok()) state.SkipWithError("load failed");
    std::int64_t reports = 0;
    platform::TCallbackProgress progress([&reports](std::int64_t, std::int64_t) { ++reports; });
    for (auto _ : state) {
        TRoute work;
        if (!ImportIntoDocument(data, work, 0, true, false, false, 0.0, nullptr, progress))
            state.SkipWithError("stopped");
        benchmark::DoNotOptimize(work.Points.size());
    }
    state.counters["reports"] = static_cast<double>(reports);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_AcceptConvertsWithProgress)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
