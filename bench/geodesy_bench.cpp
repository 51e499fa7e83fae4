// WGS 84 latitude/longitude to each grid and back, through the program and
// through PROJ's cs2cs over the same points in one batch call each way, so the
// two throughputs stand side by side (items per second) in one run.
#include "geodesy/grid_pos.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 20000;

struct TGridBench {
    const char* name;
    TGridType type;
    double lonMin, lonMax, latMin, latMax;
    const char* proj; // the same grid for cs2cs, datum shift included
};

const TGridBench kGrids[] = {
    {"UTM 31", GridUTM, 0.5, 5.5, 43.0, 51.0, "+proj=utm +zone=31 +datum=WGS84 +approx"},
    // cs2cs has no choice of zone: the zone II projection stands for it.
    {"Lambert I-IV", GridLambert, -4.0, 7.0, 43.5, 50.5,
     "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +a=6378249.2 "
     "+b=6356515 +pm=paris +towgs84=-168,-60,320"},
    {"Latitude/longitude (European 1950)", GridLatLon, -5.0, 20.0, 40.0, 60.0,
     "+proj=latlong +ellps=intl +towgs84=-87,-96,-120"},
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

std::vector<TSemicircle> Points(const TGridBench& g) {
    std::vector<TSemicircle> points;
    for (int i = 0; i < kPoints; ++i) {
        // A Halton-like spread over the box.
        const double u = (i * 0.6180339887498949) - static_cast<long>(i * 0.6180339887498949);
        const double v = (i + 0.5) / kPoints;
        TSemicircle p;
        LatLonToSemicircle(p, g.latMin + v * (g.latMax - g.latMin), g.lonMin + u * (g.lonMax - g.lonMin),
                           DatumWGS84);
        points.push_back(p);
    }
    return points;
}

std::string Num(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 9).ptr);
}

// One cs2cs call over all the points; returns its output.
QByteArray RunCs2cs(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start("cs2cs", args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

QStringList Args(const std::string& from, const std::string& to) {
    QStringList args{"-f", "%.9f"};
    args += QString::fromStdString(from).split(' ', Qt::SkipEmptyParts);
    args += "+to";
    args += QString::fromStdString(to).split(' ', Qt::SkipEmptyParts);
    return args;
}

void BM_Program(benchmark::State& state) {
    const TGridBench& g = kGrids[state.range(0)];
    state.SetLabel(g.name);
    const std::vector<TSemicircle> points = Points(g);
    TGridSystem system;
    system.datum = g.type == GridLatLon ? int16_t{28} : DatumWGS84;
    TGridPos pos;
    pos.gridType = g.type;
    for (auto _ : state) {
        for (const TSemicircle& p : points) {
            pos.SetSemicircle(p, system);
            TSemicircle back;
            pos.GetSemicircle(back, system);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Cs2cs(benchmark::State& state) {
    const TGridBench& g = kGrids[state.range(0)];
    state.SetLabel(g.name);
    QByteArray lonLat;
    for (const TSemicircle& p : Points(g))
        lonLat += QByteArray::fromStdString(Num(SemicirclesToDegrees(p.lon)) + " " +
                                            Num(SemicirclesToDegrees(p.lat)) + "\n");
    const std::string wgs84 = "+proj=latlong +datum=WGS84";
    // The grid coordinates for the way back, made once outside the timing.
    const QByteArray grid = RunCs2cs(Args(wgs84, g.proj), lonLat);
    if (grid.count('\n') != kPoints) {
        state.SkipWithError("cs2cs is not installed or failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunCs2cs(Args(wgs84, g.proj), lonLat));
        benchmark::DoNotOptimize(RunCs2cs(Args(g.proj, wgs84), grid));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_Program)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cs2cs)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // QProcess needs it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
