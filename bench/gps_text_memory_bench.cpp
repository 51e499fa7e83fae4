// The memory a GPS text file takes to read, against floors in the same run.
// Each read runs in a process of its own (this program started again), which
// reports its peak resident memory:
// - the process alone, reading nothing;
// - the floor: a process that holds the file's bytes once, as one string;
// - every line held: the file's lines kept as one string each, as a reader that
//   gathers the file before it parses it would;
// - ours: the file loaded through the GPS format table.
// Files: 8 MB of two-byte lines that are no GPS data (read by every guessing
// reader in turn), and an OziExplorer track of 200,000 points. Ours should stay
// near the floor, a small multiple of the file at most; every line held is
// many times it for short lines.
#include "foundation/txt_file.h"
#include "gps/files/gps_formats.h"
#include "ozi_track_text.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string BenchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/tervolen_gps_memory_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// 8 MB of lines "x" and a line end.
const std::string& ShortLines() {
    static const std::string path = [] {
        std::string text;
        for (int i = 0; i < 4 * 1024 * 1024; ++i)
            text += "x\n";
        const std::string file = BenchFolder() + "short.txt";
        WriteText(file, text);
        return file;
    }();
    return path;
}

const std::string& OziTrack() {
    static const std::string path = [] {
        const std::string text = OziTrackText(200000);
        const std::string file = BenchFolder() + "track.plt";
        WriteText(file, text);
        return file;
    }();
    return path;
}

// The peak resident memory of this process's own image, in kB: VmHWM, not
// getrusage's maxrss, which keeps the parent's peak across the fork and exec.
long PeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) break;
    std::fclose(status);
    return kilobytes;
}

// In the child: reads the file the way asked and prints its peak memory in kB.
int Child(const std::string& way, const std::string& path) {
    std::size_t held = 0;
    if (way == "nothing") {
        held = 0;
    } else if (way == "floor") {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) return 1;
        std::string bytes;
        char chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            bytes.append(chunk, n);
        std::fclose(in);
        held = bytes.size();
    } else if (way == "lines") {
        TtxtFile file;
        if (!file.OpenToRead(path)) return 1;
        std::vector<std::string> lines;
        while (file.ReadLine())
            lines.push_back(file.Line);
        held = lines.size();
    } else {
        TGPSFile data;
        data.Load(path, false, nullptr, true); // the short lines are no GPS data: a failure
        held = GpsDataCount(data);
    }
    std::printf("%ld %zu\n", PeakKilobytes(), held);
    return 0;
}

// The child's peak memory in MB, 0 when it failed.
double PeakOfChild(const char* way, const std::string& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--read", QString::fromLatin1(way), QString::fromStdString(path)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return 0.0;
    long kilobytes = 0;
    std::sscanf(child.readAllStandardOutput().constData(), "%ld", &kilobytes);
    return static_cast<double>(kilobytes) / 1024.0;
}

void Measure(benchmark::State& state, const char* way, const std::string& path) {
    double peak = 0.0;
    for (auto _ : state)
        peak = PeakOfChild(way, path);
    if (peak == 0.0) state.SkipWithError("the reading process failed");
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] =
        static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / 1048576.0;
}

void BM_ShortLines(benchmark::State& state, const char* way) {
    Measure(state, way, ShortLines());
}
BENCHMARK_CAPTURE(BM_ShortLines, process_alone, "nothing")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortLines, floor, "floor")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortLines, every_line_held, "lines")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortLines, ours, "load")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OziTrack(benchmark::State& state, const char* way) {
    Measure(state, way, OziTrack());
}
BENCHMARK_CAPTURE(BM_OziTrack, floor, "floor")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OziTrack, every_line_held, "lines")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OziTrack, ours, "load")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) return Child(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(BenchFolder())).removeRecursively();
    return 0;
}
