// Reading files whose line ends take the rarer shapes: 2 MB of lone CRs, of
// CR CR LF and of LF CR, in a document's notes, in an NMEA log and in a
// settings file (1 MB, the most the settings read), each against the same file
// with that run made of LFs (as many bytes, so as many lines or more). Each
// shape should stay within a small factor of its LF file: every unit is looked
// at a bounded number of times, however long the run.
#include "gps/files/gps_data.h"
#include "platform/ini_file.h"
#include "platform/string_false_alarms.h"
#include "route/route.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kRunBytes = std::size_t{2} << 20;

std::string BenchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tervolen_line_ends_bench_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) std::abort();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line end that a run is made of, by the benchmark's argument.
enum TShape { kLf, kCr, kCrCrLf, kLfCr };

const char* EndOf(int shape) {
    switch (shape) {
    case kCr:
        return "\r";
    case kCrCrLf:
        return "\r\r\n";
    case kLfCr:
        return "\n\r";
    default:
        return "\n";
    }
}

// bytes of line ends of that shape (no more: whole ends only).
std::string Run(int shape, std::size_t bytes) {
    const std::string end = EndOf(shape);
    std::string run;
    run.reserve(bytes);
    while (run.size() + end.size() <= bytes)
        run += end;
    return run;
}

// The shape's name, and the bytes of the run read in each iteration.
void Label(benchmark::State& state, std::size_t runBytes) {
    static const char* const names[] = {"LF (the floor)", "lone CRs", "CR CR LF", "LF CR"};
    state.SetLabel(names[state.range(0)]);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(runBytes));
}

// A document of two points whose notes hold the run, as the program saved it
// with the run put in.
STRING_FALSE_ALARMS_OFF
std::string DocumentWithRun(int shape) {
    const std::string path = BenchFolder() + "notes" + std::to_string(shape) + ".vmr";
    TRoute route;
    for (int i = 0; i < 2; ++i) {
        TWayPoint p;
        p.Pos.x = 448000.0 + i;
        p.Pos.y = 5411000.0 + i;
        route.Points.push_back(p);
    }
    route.Notes = "RUN-GOES-HERE";
    if (!route.WriteDocument(path, platform::TNameOrigin::User)) std::abort();
    std::string text = ReadFile(path);
    const std::size_t at = text.find("RUN-GOES-HERE");
    if (at == std::string::npos) std::abort();
    text.replace(at, 13, "first" + Run(shape, kRunBytes) + "last");
    WriteFile(path, text);
    return path;
}
STRING_FALSE_ALARMS_ON

void BM_DocumentNotes(benchmark::State& state) {
    const std::string path = DocumentWithRun(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRoute route;
        if (!route.ReadDocument(path)) state.SkipWithError("the document did not read");
        benchmark::DoNotOptimize(route.Notes.size());
    }
    Label(state, kRunBytes);
}
BENCHMARK(BM_DocumentNotes)->DenseRange(kLf, kLfCr)->Unit(benchmark::kMillisecond);

// An NMEA log with the run between its sentences.
void BM_NmeaLog(benchmark::State& state) {
    const std::string sentences = "$GPGLL,4524.900,N,00659.700,E,112030.000,A*2A\r\n"
                                  "$GPGLL,4525.000,N,00659.800,E,112040.000,A*2D\r\n";
    const std::string path = BenchFolder() + "log" + std::to_string(state.range(0)) + ".nmea";
    WriteFile(path, sentences + Run(static_cast<int>(state.range(0)), kRunBytes) + sentences);
    for (auto _ : state) {
        TGPSFile data;
        (void)data.Load(path, false, nullptr, true);
        benchmark::DoNotOptimize(data.tracks.size());
    }
    Label(state, kRunBytes);
}
BENCHMARK(BM_NmeaLog)->DenseRange(kLf, kLfCr)->Unit(benchmark::kMillisecond);

// A settings file that starts with the run, then its keys, read as the options
// are at start-up: the settings read it whole (the file changes by one value
// each time, so that no parse is kept from the last).
void BM_Settings(benchmark::State& state) {
    const std::string path = BenchFolder() + "settings" + std::to_string(state.range(0)) + ".ini";
    std::string keys = "[Options]\r\n";
    for (int i = 0; i < 130; ++i)
        keys += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    const std::string run = Run(static_cast<int>(state.range(0)),
                                static_cast<std::size_t>(platform::kMaxProfileBytes) - keys.size() - 16);
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile(path, run + keys + "Turn=" + std::to_string(turn++ % 2) + "\r\n");
        state.ResumeTiming();
        const platform::TProfileSection options(path, "Options");
        if (options.Read("Key129", "") != "value 129") state.SkipWithError("the settings did not read");
    }
    Label(state, run.size());
}
BENCHMARK(BM_Settings)->DenseRange(kLf, kLfCr)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
