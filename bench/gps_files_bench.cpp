// Reading a GPX track of 1,000,000 points and writing it as GPX and as PCX5,
// against gpsbabel doing the same conversion in one run (its GPX reader and
// writer, and garmin_txt standing in for PCX5, which gpsbabel 1.8 no longer
// writes: the nearest column text of track points).
// Hostile shapes against a floor in the same run: 40,000 waypoints whose names
// are one once cut to 6 characters written as PCX5 (numbered on the way), against
// the same waypoint lines formatted with snprintf and written with one fwrite;
// 40,000 waypoints of a Magellan log whose places all collided in the hash
// the waypoint index once used, against as many on a grid;
// a track of 5,000 points read into data that hold a million points, against
// into empty data;
// 80,000 empty tracks written "<trk/>" and 20,000 nested tracks, read as GPX,
// against as many "<trk></trk>" pairs, and against a file of the same size
// with one track holding the same points;
// a log of 40,000 waypoints read after a GPX file of 40,000 waypoints at the same
// place, against after 40,000 waypoints each at its own place;
// a GPX description of 2 MB of control bytes, and one of 200 MB (read up to the
// longest part a file may hold), against 2 MB of letters.
// Each should stay within a small factor of its floor.
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"

#include "large_track.h"
#include "ozi_track_text.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cmath>
#include <cstdio>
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
        const TGPSFile data = LargeTrack(kPoints);
        const std::string file = BenchFolder() + "big.gpx";
        if (!SaveGPX(data, file, TGpxMetadata{}, platform::TNameOrigin::User).Ok()) std::abort();
        return file;
    }();
    return path;
}

void BM_Ours_GpxToGpxAndPcx5(benchmark::State& state) {
    const std::string& in = BigGpx();
    for (auto _ : state) {
        TGPSFile data;
        if (!data.Load(in, false, nullptr, true).Ok()) state.SkipWithError("load failed");
        if (!SaveGPX(data, BenchFolder() + "ours.gpx", TGpxMetadata{}, platform::TNameOrigin::User).Ok())
            state.SkipWithError("gpx failed");
        if (!SavePCX5(data, BenchFolder() + "ours.grm", platform::TNameOrigin::User).Ok())
            state.SkipWithError("pcx5 failed");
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

constexpr int kWaypoints = 40000;

TGPSFile CollidingWaypoints() {
    TGPSFile data;
    data.waypoints.reserve(kWaypoints);
    for (int i = 0; i < kWaypoints; ++i) {
        TGPSWayPoint w;
        w.name = "SUMMIT-" + std::to_string(i);
        LatLonToSemicircle(w.position, 45.0 + 1e-3 * (i % 200), 6.0 + 1e-3 * (i / 200), DatumWGS84);
        data.waypoints.push_back(w);
    }
    return data;
}

void BM_FloorWaypointLines(benchmark::State& state) {
    const TGPSFile data = CollidingWaypoints();
    const std::string path = BenchFolder() + "floor.grm";
    for (auto _ : state) {
        std::string text;
        char line[200];
        for (const TGPSWayPoint& w : data.waypoints) {
            const int n = std::snprintf(
                line, sizeof line, "W  %-6.6s %c%011.7f %c%012.7f %-40s 0.00000e+00 %8d\r\n", w.name.c_str(),
                'N', SemicirclesToDegrees(w.position.lat), 'E', SemicirclesToDegrees(w.position.lon), "", -1);
            text.append(line, static_cast<std::size_t>(n));
        }
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations() * kWaypoints);
}
BENCHMARK(BM_FloorWaypointLines)->Unit(benchmark::kMillisecond);

void BM_CollidingWaypointsAsPcx5(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TGPSFile data = CollidingWaypoints();
        state.ResumeTiming();
        if (!SavePCX5(data, BenchFolder() + "waypoints.grm", platform::TNameOrigin::User).Ok())
            state.SkipWithError("pcx5 failed");
    }
    state.SetItemsProcessed(state.iterations() * kWaypoints);
}
BENCHMARK(BM_CollidingWaypointsAsPcx5)->Unit(benchmark::kMillisecond);

// PMGNWPL files of 40,000 waypoints: places chosen so that every cell of the
// waypoint index had one hash under the key it once used (a * 1000003 ^ b),
// against the same count of waypoints on an ordinary grid, as its floor.
double Cell(double semicircles) {
    return std::floor(semicircles / 1e-6);
}

std::string MinutesText(double degrees) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g",
                  std::floor(degrees) * 100.0 + (degrees - std::floor(degrees)) * 60.0);
    return text;
}

// The place the reader makes of that text.
double ReadBack(const std::string& text) {
    return DegreesToSemicircles(DegMinToDegrees(std::strtod(text.c_str(), nullptr)));
}

const std::string& WaypointLog(bool colliding) {
    static std::string paths[2];
    std::string& path = paths[colliding ? 1 : 0];
    if (!path.empty()) return path;
    std::string text;
    char line[200];
    for (int i = 0; i < kWaypoints; ++i) {
        std::string lat, lon;
        if (colliding) {
            lat = MinutesText(45.0 + 1e-11 * i);
            const auto a = static_cast<std::uint64_t>(static_cast<std::int64_t>(Cell(ReadBack(lat))));
            const std::uint64_t key = a * 1000003u;
            const std::uint64_t high = key >> 48 << 48;
            const double b = static_cast<double>(static_cast<std::int64_t>(high ^ key));
            // The middle of cell b, in degrees.
            lon = MinutesText(SemicirclesToDegrees((b + 0.5) * 1e-6));
        } else {
            lat = MinutesText(45.0 + 1e-3 * (i % 200));
            lon = MinutesText(6.0 + 1e-3 * (i / 200));
        }
        const int n = std::snprintf(line, sizeof line, "$PMGNWPL,%s,N,%s,E,0001000,M,W%05d,,a*00\r\n",
                                    lat.c_str(), lon.c_str(), i);
        text.append(line, static_cast<std::size_t>(n));
    }
    path = BenchFolder() + (colliding ? "colliding.log" : "ordinary.log");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return path;
}

void BM_ReadWaypointLog(benchmark::State& state) {
    const std::string& path = WaypointLog(state.range(0) != 0);
    for (auto _ : state) {
        TGPSFile data;
        if (!data.Load(path, false, nullptr, true).Ok()) state.SkipWithError("load failed");
        if (data.waypoints.size() != static_cast<std::size_t>(kWaypoints))
            state.SkipWithError("waypoints merged");
        benchmark::DoNotOptimize(data.waypoints.size());
    }
    state.SetItemsProcessed(state.iterations() * kWaypoints);
}
// 0: the floor, waypoints on a grid; 1: places whose cells collided.
BENCHMARK(BM_ReadWaypointLog)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One Ozi track of 5,000 points read into a container that already holds
// 0 (the floor) or 1,000,000 points, as the handheld reads file after file.
const std::string& SmallTrack() {
    static const std::string path = [] {
        const std::string text = OziTrackText(5000);
        const std::string file = BenchFolder() + "small.plt";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

void BM_ReadIntoHeldData(benchmark::State& state) {
    TGPSFile data;
    TGPSTrack& held = data.AddTrack();
    held.points.resize(static_cast<std::size_t>(state.range(0)));
    const std::string& path = SmallTrack();
    for (auto _ : state) {
        if (!data.Load(path, true, nullptr, false).Ok()) state.SkipWithError("load failed");
        state.PauseTiming();
        data.tracks.resize(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
// 0: the floor, nothing held; 1,000,000 points held.
BENCHMARK(BM_ReadIntoHeldData)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);

// GPX files of hostile tracks and their floors, written once each.
const std::string& TrackShape(int shape) {
    static std::string paths[4];
    std::string& path = paths[shape];
    if (!path.empty()) return path;
    const std::string point = "<trkpt lat=\"45.1\" lon=\"6.2\"/>";
    std::string body;
    // A file that holds no point is refused as empty: the empty tracks and their
    // floor end with one track of one point, so that both are read to their end.
    if (shape == 0) { // empty tracks
        for (int i = 0; i < 80000; ++i)
            body += "<trk/>";
        body += "<trk>" + point + "</trk>";
    } else if (shape == 1) { // their floor: as many tracks, each with its end tag
        for (int i = 0; i < 80000; ++i)
            body += "<trk></trk>";
        body += "<trk>" + point + "</trk>";
    } else if (shape == 2) { // nested tracks, the points in the innermost
        for (int i = 0; i < 20000; ++i)
            body += "<trk>";
        for (int i = 0; i < 20000; ++i)
            body += point;
        for (int i = 0; i < 20000; ++i)
            body += "</trk>";
    } else { // their floor: one track holding the points, padded to the same size
        body = "<trk>";
        for (int i = 0; i < 20000; ++i)
            body += point;
        body += "</trk>";
        body += "<!--" + std::string(20000 * 11 - 6 - 7, ' ') + "-->";
    }
    path = BenchFolder() + "shape" + std::to_string(shape) + ".gpx";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">" + body + "</gpx>\n";
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return path;
}

void BM_ReadGpxTrackShape(benchmark::State& state) {
    const std::string& path = TrackShape(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TGPSFile data;
        if (!data.Load(path, false, nullptr, true).Ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.tracks.size());
    }
}
// 0: 80,000 "<trk/>" and a track of one point; 1: its floor; 2: 20,000 nested tracks; 3: its floor.
BENCHMARK(BM_ReadGpxTrackShape)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void WriteBenchFile(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// A GPX file of 40,000 waypoints at one place, then a log of 40,000 more there
// read into the same data, as the handheld's folder is read; against the same
// log read into data holding 40,000 waypoints each at its own place.
void BM_LogAfterWaypointsAtOnePlace(benchmark::State& state) {
    static const std::string gpx = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n";
        char line[160];
        for (int i = 0; i < kWaypoints; ++i) {
            const int n = std::snprintf(
                line, sizeof line, "<wpt lat=\"45.000000\" lon=\"6.000000\"><name>G%d</name></wpt>\n", i);
            text.append(line, static_cast<std::size_t>(n));
        }
        const std::string path = BenchFolder() + "one_place.gpx";
        WriteBenchFile(path, text + "</gpx>\n");
        return path;
    }();
    static const std::string log = [] {
        std::string text;
        char line[200];
        for (int i = 0; i < kWaypoints; ++i) {
            const int n = std::snprintf(line, sizeof line,
                                        "$PMGNWPL,4500.000,N,00600.000,E,0001000,M,W%05d,,a*00\r\n", i);
            text.append(line, static_cast<std::size_t>(n));
        }
        const std::string path = BenchFolder() + "one_place.log";
        WriteBenchFile(path, text);
        return path;
    }();
    const bool onePlace = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TGPSFile data;
        if (onePlace) {
            if (!data.Load(gpx, false, nullptr, true).Ok()) state.SkipWithError("gpx failed");
        } else {
            for (int i = 0; i < kWaypoints; ++i) {
                TGPSWayPoint w;
                LatLonToSemicircle(w.position, 46.0 + 1e-3 * (i % 200), 7.0 + 1e-3 * (i / 200), DatumWGS84);
                data.waypoints.push_back(w);
            }
        }
        state.ResumeTiming();
        // Nothing new to keep when every waypoint merges: the handheld reads on all the same.
        (void)data.Load(log, false, nullptr, false);
        benchmark::DoNotOptimize(data.waypoints.size());
    }
    state.SetItemsProcessed(state.iterations() * kWaypoints);
}
// 0: the floor, waypoints each at its own place; 1: all at the log's place.
BENCHMARK(BM_LogAfterWaypointsAtOnePlace)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A GPX file of one waypoint whose description holds 2 MB of raw control bytes
// (read whole, each given back), and one of 200 MB of them (a text past the
// longest part: read up to it and said damaged), against its floor: the same
// 2 MB of control characters written as the program writes them ("\u0001").
const std::string& ControlText(int shape) {
    static std::string paths[3];
    std::string& path = paths[shape];
    if (!path.empty()) return path;
    const std::size_t count = shape == 2 ? std::size_t{200} << 20 : std::size_t{2} << 20;
    std::string text =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<wpt lat=\"45\" lon=\"6\"><name>W</name><desc>";
    for (std::size_t i = 0; i < count; ++i) {
        const char control = static_cast<char>(1 + i % 8);
        if (shape == 0)
            text += std::string("\\u000") + static_cast<char>('0' + control);
        else
            text += control;
    }
    text += "</desc></wpt>\n</gpx>\n";
    path = BenchFolder() + "control" + std::to_string(shape) + ".gpx";
    WriteBenchFile(path, text);
    return path;
}

void BM_ReadGpxControlText(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const std::string& path = ControlText(shape);
    for (auto _ : state) {
        TGPSFile data;
        const bool read = data.Load(path, false, nullptr, true).Ok();
        if (read == (shape == 2)) state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(data.waypoints.size());
    }
}
// 0: the floor, 2 MB of controls escaped; 1: 2 MB of raw control bytes; 2: 200 MB of them.
BENCHMARK(BM_ReadGpxControlText)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(BenchFolder())).removeRecursively();
    return 0;
}
