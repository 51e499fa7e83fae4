// WGS 84 latitude/longitude to each grid, through the program and through
// PROJ in the same process (proj_trans_generic over the same series of points),
// so the two throughputs stand side by side (items per second) in one run.
// The program's datum shift is its own 3-parameter one, PROJ's a Helmert shift
// through geocentric coordinates: the same parameters, so the same work.
#include "geodesy/grid_pos.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 1'000'000;

struct TGridBench {
    const char* name;
    TGridType type;
    double lonMin, lonMax, latMin, latMax;
    const char* proj; // the same grid for PROJ, datum shift included
};

const TGridBench kGrids[] = {
    // Our transverse Mercator is a series, as PROJ's +approx.
    {"UTM 31", GridUTM, 0.5, 5.5, 43.0, 51.0, "+proj=utm +zone=31 +datum=WGS84 +approx"},
    {"Lambert II extended", GridLambertIIExt, -4.0, 7.0, 43.5, 50.5,
     "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +a=6378249.2 "
     "+b=6356515 +pm=paris +towgs84=-168,-60,320"},
    {"Swiss grid", GridSwiss, 6.0, 10.4, 45.9, 47.7,
     "+proj=somerc +lat_0=46.95240556 +lon_0=7.43958333 +k_0=1 +x_0=600000 +y_0=200000 +ellps=bessel "
     "+towgs84=674,15,405"},
    {"British National Grid", GridBNG, -5.5, 1.5, 50.0, 58.5,
     "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.99960133 +x_0=400000 +y_0=-100000 +ellps=airy +approx "
     "+towgs84=375,-111,431"},
    {"Belgian Lambert 72", GridBelgian, 2.6, 6.3, 49.6, 51.4,
     "+proj=lcc +lat_1=51.16666723333333 +lat_2=49.8333339 +lat_0=90 +lon_0=4.367486666666666 "
     "+x_0=150000.013 +y_0=5400088.438 +ellps=intl +towgs84=-126,80,-101"},
    {"Dutch RD", GridRD, 3.4, 7.1, 50.8, 53.5,
     "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
     "+ellps=bessel +towgs84=593,26,478"},
};

// Random points over the grid's box, the same series for both sides.
struct TSeries {
    std::vector<TSemicircle> semicircles;
    std::vector<double> lon, lat; // degrees
};

TSeries Series(const TGridBench& g) {
    TSeries s;
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> lon(g.lonMin, g.lonMax), lat(g.latMin, g.latMax);
    for (int i = 0; i < kPoints; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, lat(random), lon(random), DatumWGS84);
        s.semicircles.push_back(p);
        s.lon.push_back(SemicirclesToDegrees(p.lon));
        s.lat.push_back(SemicirclesToDegrees(p.lat));
    }
    return s;
}

void Ours(benchmark::State& state) {
    const TGridBench& g = kGrids[state.range(0)];
    state.SetLabel(g.name);
    const TSeries series = Series(g);
    TGridSystem system;
    system.datum = DatumWGS84;
    system.zone = 31;
    TGridPos pos;
    pos.gridType = g.type;
    for (auto _ : state) {
        for (const TSemicircle& p : series.semicircles) {
            pos.SetSemicircle(p, system);
            benchmark::DoNotOptimize(pos.x);
            benchmark::DoNotOptimize(pos.y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void Proj(benchmark::State& state) {
    const TGridBench& g = kGrids[state.range(0)];
    state.SetLabel(g.name);
    const TSeries series = Series(g);
    PJ_CONTEXT* context = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(context, "+proj=longlat +datum=WGS84 +type=crs",
                                     (std::string(g.proj) + " +type=crs").c_str(), nullptr);
    PJ* transform = raw ? proj_normalize_for_visualization(context, raw) : nullptr; // longitude first
    if (!transform) {
        state.SkipWithError("PROJ cannot make the transformation");
        return;
    }
    std::vector<double> x, y;
    // Both sides must compute the same grid: a check outside the timing.
    x = series.lon;
    y = series.lat;
    proj_trans_generic(transform, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double),
                       kPoints, nullptr, 0, 0, nullptr, 0, 0);
    TGridPos pos;
    pos.gridType = g.type;
    TGridSystem system;
    system.datum = DatumWGS84;
    system.zone = 31;
    double worst = 0.0;
    // The British grid's coordinates are within their 100 km square: no gap to measure.
    for (int i = 0; g.type != GridBNG && i < kPoints; i += 997) {
        pos.SetSemicircle(series.semicircles[i], system);
        worst = std::max(worst, std::hypot(pos.x - x[i], pos.y - y[i]));
    }
    state.counters["worst_gap_m"] = worst;
    for (auto _ : state) {
        x = series.lon;
        y = series.lat;
        proj_trans_generic(transform, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double),
                           kPoints, nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    proj_destroy(transform);
    proj_destroy(raw);
    proj_context_destroy(context);
}

BENCHMARK(Ours)->DenseRange(0, std::size(kGrids) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj)->DenseRange(0, std::size(kGrids) - 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
