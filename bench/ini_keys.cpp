// Reading the 131 option keys one at a time, as the program options load at
// start-up, against the floor of reading the file's bytes as often.
#include "platform/ini_file.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr int kKeys = 131;

// The file is written on the first call, and later calls return the same path.
const std::string& IniPath() {
    static const std::string path = [] {
        char name[] = "/tmp/ini_keys_XXXXXX";
        // mkstemp fills in the X's of name in place; the keys are then written by path, so the
        // descriptor is closed at once.
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        // Key0 gets "value 0", Key130 "value 910".
        for (int i = 0; i < kKeys; ++i)
            platform::WriteProfileString(name, "Options", "Key" + std::to_string(i),
                                         "value " + std::to_string(i * 7));
        std::atexit([] { std::remove(IniPath().c_str()); });
        return std::string(name);
    }();
    return path;
}

// Keys are asked for in another case than they were written, Key5 as KEY5, so a hit needs matching
// that ignores case.
void BM_Read131KeysOneAtATime(benchmark::State& state) {
    // Fetched before the loop, so that writing the file is not timed.
    const std::string& path = IniPath();
    for (auto _ : state)
        for (int i = 0; i < kKeys; ++i)
            benchmark::DoNotOptimize(
                platform::ReadProfileString(path, "options", "KEY" + std::to_string(i), ""));
}
BENCHMARK(BM_Read131KeysOneAtATime);

void BM_FloorReadTheFile131Times(benchmark::State& state) {
    const QString path = QString::fromStdString(IniPath());
    for (auto _ : state) {
        // One iteration is 131 whole reads, each with its own open, to compare directly with one
        // iteration of 131 lookups.
        for (int i = 0; i < kKeys; ++i) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
    }
}
BENCHMARK(BM_FloorReadTheFile131Times);

} // namespace

BENCHMARK_MAIN();
