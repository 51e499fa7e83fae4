// The calibration fit at its worst: 3201 calibration points asking for a degree
// of 100000 (as a document may), against the floor of the same points fitted at
// degree 1 in the same run. The fit is held to the highest degree of any fit,
// so its cost stays a small multiple of the affine fit's, whatever the file asks.
#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kPoints = 3201;

// Points over a 20000-pixel picture of a gently curved map, 5 m a pixel.
TCalPointList Points() {
    TCalPointList points;
    for (int i = 0; i < kPoints; ++i) {
        TCalPoint p;
        p.first = TPixelPos{20000.0 * ((i * 37) % kPoints) / kPoints, 20000.0 * i / kPoints};
        p.second.gridType = GridUTM;
        const double x = p.first.x, y = p.first.y;
        p.second.x = 450000.0 + 5.0 * x + 2e-6 * x * x + 3e-7 * x * y;
        p.second.y = 5100000.0 - 5.0 * y + 1e-6 * y * y;
        points.push_back(p);
    }
    return points;
}

void Fit(benchmark::State& state, int degree) {
    const TCalPointList points = Points();
    for (auto _ : state) {
        TScaler scaler(TScaler::WithoutPlugin{});
        scaler.degree = degree;
        benchmark::DoNotOptimize(scaler.SetCalibrationPoints(points));
        if (!scaler.fit.valid) state.SkipWithError("the fit failed");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_FitAskingDegree100000(benchmark::State& state) {
    Fit(state, 100000);
}
BENCHMARK(BM_FitAskingDegree100000)->Unit(benchmark::kMillisecond);

void BM_FloorFitDegree1(benchmark::State& state) {
    Fit(state, 1);
}
BENCHMARK(BM_FloorFitDegree1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
