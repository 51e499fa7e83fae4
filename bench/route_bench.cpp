// The route measures over a route of 1,000,000 points: cumulative distances with
// interpolated altitudes, elevation gain and loss, and the duration through a
// speed profile. The floor is a plain loop that only sums the segment lengths of
// the same points; each measure should stay within a small factor of it.
#include "foundation/options.h"
#include "route/route.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int kPoints = 1000000;

// A winding route on a metric grid: every third point interpolated, a section
// start every 10,000 points.
TRoute& BenchRoute() {
    static TRoute* route = [] {
        GetOptions().Feet = false;
        GetOptions().DistanceUnit = duKilometers;
        auto* r = new TRoute();
        for (int i = 0; i < kPoints; ++i) {
            TWayPoint p;
            p.Pos.x = 500000.0 + 10.0 * i;
            p.Pos.y = 5000000.0 + 300.0 * std::sin(i * 0.01);
            p.Altitude = static_cast<float>(1000.0 + 200.0 * std::sin(i * 0.003));
            p.Interp = i % 3 == 1;
            p.SectionStart = i % 10000 == 0 && i > 0;
            r->Points.push_back(p);
        }
        r->ComputeDistances();
        return r;
    }();
    return *route;
}

void BM_FloorSumOfSegmentLengths(benchmark::State& state) {
    TRoute& route = BenchRoute();
    for (auto _ : state) {
        double sum = 0.0;
        const TWayPoint* previous = nullptr;
        for (const TWayPoint& p : route.Points) {
            if (previous) sum += std::hypot(p.Pos.x - previous->Pos.x, p.Pos.y - previous->Pos.y);
            previous = &p;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FloorSumOfSegmentLengths)->Unit(benchmark::kMillisecond);

void BM_ComputeDistances(benchmark::State& state) {
    TRoute& route = BenchRoute();
    for (auto _ : state) {
        route.ComputeDistances();
        benchmark::DoNotOptimize(route.Points.back().Dist3D.Value);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ComputeDistances)->Unit(benchmark::kMillisecond);

void BM_ComputeDeniv(benchmark::State& state) {
    TRoute& route = BenchRoute();
    for (auto _ : state) {
        TAltitude gain, loss, net;
        route.ComputeDeniv(gain, loss, net, route.Points.begin(), route.Points.end());
        benchmark::DoNotOptimize(gain.Value);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ComputeDeniv)->Unit(benchmark::kMillisecond);

void BM_ComputeDuration(benchmark::State& state) {
    TRoute& route = BenchRoute();
    TSpeedComputer profiles;
    profiles.SetDefault(); // the built-in profiles, without reading any file
    const TSlopeSpeeds* trecking = profiles.CurrentProfile();
    for (auto _ : state) {
        const double seconds = route.ComputeDuration(route.Points.begin(), route.Points.end(), trecking);
        benchmark::DoNotOptimize(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ComputeDuration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
