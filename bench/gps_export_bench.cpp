// The GPS data of a route of 100,000 points (GPX export, a save under a GPX name,
// Copy): the whole build timed against its floor in the same run, the conversion
// of every point to a GPS point as the track does it. The per-point scans the
// route's GPS routes used before are timed on 1,000 points: per point, they cost
// the whole route and every balise.
// The grid lookup's tolerance follows the view's zoom (0.1 % to 2000 %): on a
// route of 20,000 points it looks up every point at 0.1 %, 5 % and 100 %, each
// against the plain scans of every point at the same zoom.
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "platform/string_false_alarms.h"
#include "route/route.h"
#include "route/route_hit_lookup.h"
#include "utm_frame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int kPoints = 100000;
constexpr int kBeacons = 5000;
constexpr int kScanned = 1000;

STRING_FALSE_ALARMS_OFF
TRoute& BenchDocument() {
    static TRoute* document = [] {
        GetOptions().Feet = false;
        auto* d = new TRoute();
        d->Name = "Bench";
        BenchUtmFrame(d->Scaler, 400000, 5400000, 1000);
        for (int i = 0; i < kPoints; ++i) {
            TWayPoint p;
            p.Pos.x = 400000.0 + 5.0 * i;
            p.Pos.y = 5400000.0 + 300.0 * std::sin(i * 0.001);
            p.Altitude = 1000.0f;
            p.Interp = false;
            p.SectionStart = i % 10000 == 0;
            if (i % 100 == 0) p.Name = "P" + std::to_string(i);
            d->Points.push_back(p);
        }
        for (int i = 0; i < kBeacons; ++i) {
            TWayPoint b;
            b.Pos.x = 400000.0 + 100.0 * i;
            b.Pos.y = 5400000.0 + 300.0 * std::sin(i * 0.2);
            b.Interp = false;
            b.Name = "B" + std::to_string(i);
            d->BaliseSets[0].Points.push_back(b);
        }
        return d;
    }();
    return *document;
}
STRING_FALSE_ALARMS_ON

// The floor: each point turned into its GPS point, as the track does.
void BM_TrackConversionFloor(benchmark::State& state) {
    TRoute& doc = BenchDocument();
    for (auto _ : state) {
        std::vector<TSemicircle> track;
        track.reserve(doc.Points.size());
        for (const TWayPoint& point : doc.Points) {
            TSemicircle p;
            if (WayPointToSemicircle(point, p, doc.Scaler)) track.push_back(p);
        }
        benchmark::DoNotOptimize(track.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TrackConversionFloor)->Unit(benchmark::kMillisecond);

// The whole GPS data: track, waypoints, releves and the route's GPS routes.
void BM_BuildGpsData(benchmark::State& state) {
    TRoute& doc = BenchDocument();
    for (auto _ : state) {
        TGPSFile gps;
        BuildFromDocument(gps, doc);
        benchmark::DoNotOptimize(gps.routes.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["tolerance_m"] = doc.HitTolerance();
}
BENCHMARK(BM_BuildGpsData)->Unit(benchmark::kMillisecond);

// The plain scans for the first 1,000 points: items per second to set against
// the build's (the build looked up every one of its 100,000 points this way).
void BM_PlainScansPerPoint(benchmark::State& state) {
    TRoute& doc = BenchDocument();
    for (auto _ : state) {
        int found = 0;
        int n = 0;
        for (auto it = doc.Points.begin(); it != doc.Points.end() && n < kScanned; ++it, ++n) {
            found += doc.NearestPoint(it->Pos, false, false, 0.0) != nullptr;
            found += doc.BaliseNear(it->Pos, false) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kScanned);
}
BENCHMARK(BM_PlainScansPerPoint)->Unit(benchmark::kMillisecond);

constexpr int kZoomPoints = 20000;
constexpr int kZoomBeacons = 1000;

// A route of 20,000 points 5 m apart and 1,000 beacons along it, seen at a zoom
// given in thousandths (1 = 0.1 %).
STRING_FALSE_ALARMS_OFF
TRoute& ZoomDocument(int perMille) {
    static TRoute* document = [] {
        GetOptions().Feet = false;
        auto* d = new TRoute();
        BenchUtmFrame(d->Scaler, 400000, 5400000, 1000);
        for (int i = 0; i < kZoomPoints; ++i) {
            TWayPoint p;
            p.Pos.x = 400000.0 + 5.0 * i;
            p.Pos.y = 5400000.0 + 300.0 * std::sin(i * 0.001);
            p.Interp = false;
            d->Points.push_back(p);
        }
        for (int i = 0; i < kZoomBeacons; ++i) {
            TWayPoint b;
            b.Pos.x = 400000.0 + 100.0 * i;
            b.Pos.y = 5400000.0 + 300.0 * std::sin(i * 0.02);
            b.Interp = false;
            d->BaliseSets[0].Points.push_back(b);
        }
        return d;
    }();
    document->Scaler.zoom = perMille / 1000.0;
    return *document;
}
STRING_FALSE_ALARMS_ON

// Every point looked up through the grid, as the GPS data's routes do.
void BM_GridLookupEveryPoint(benchmark::State& state) {
    TRoute& doc = ZoomDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRouteHitLookup hits(doc);
        int found = 0;
        for (const TWayPoint& point : doc.Points) {
            found += hits.NearestPoint(point.Pos) != nullptr;
            found += hits.BaliseNear(point.Pos) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kZoomPoints);
    state.counters["tolerance_m"] = doc.HitTolerance();
}
BENCHMARK(BM_GridLookupEveryPoint)->Arg(1)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peer: the plain scans of every point at the same zoom.
void BM_PlainScansEveryPoint(benchmark::State& state) {
    TRoute& doc = ZoomDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int found = 0;
        for (const TWayPoint& point : doc.Points) {
            found += doc.NearestPoint(point.Pos, false, false, 0.0) != nullptr;
            found += doc.BaliseNear(point.Pos, false) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kZoomPoints);
    state.counters["tolerance_m"] = doc.HitTolerance();
}
BENCHMARK(BM_PlainScansEveryPoint)->Arg(1)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
