// Writing 1,000,000 point-like lines through the text file writer: all in
// Windows-1252, in UTF-8 from the first line, and in Windows-1252 until a Greek
// name in the last line makes the writer start the whole file again in UTF-8.
// The floor formats the same lines with snprintf into memory and writes them
// with one fwrite; each case should stay within a small factor of it.
#include "foundation/txt_file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLines = 1000000;

// The files go to a folder removed when the program ends.
std::string BenchFolder() {
    static const QTemporaryDir folder;
    return folder.path().toStdString() + "/";
}

// Where the name outside the code page goes: nowhere, the first line, the last.
enum Foreign { kNone, kFirst, kLast };

const char* NameOf(int line, Foreign foreign) {
    const bool greek = (foreign == kFirst && line == 0) || (foreign == kLast && line == kLines - 1);
    return greek ? "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE" : "Col \u00E9t\u00E9 \u00A4";
}

void BM_FloorSnprintfFwrite(benchmark::State& state) {
    const std::string path = BenchFolder() + "floor.txt";
    for (auto _ : state) {
        std::string text;
        text.reserve(static_cast<std::size_t>(kLines) * 48);
        char line[160];
        for (int i = 0; i < kLines; ++i) {
            const int n = std::snprintf(line, sizeof line, "%.0lf %.0lf %.1f %d NAME:%s\r\n", 400000.0 + i,
                                        5400000.0 + i % 977, 1000.0 + i % 301, i % 2, NameOf(i, kNone));
            text.append(line, static_cast<std::size_t>(n));
        }
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FloorSnprintfFwrite)->Unit(benchmark::kMillisecond);

void BM_WriteTextFile(benchmark::State& state) {
    const auto foreign = static_cast<Foreign>(state.range(0));
    const std::string path = BenchFolder() + "text.txt";
    for (auto _ : state) {
        TtxtFile file;
        if (!file.OpenWrite(path, platform::TNameOrigin::User))
            state.SkipWithError("the file could not be opened");
        for (int i = 0; i < kLines; ++i)
            file.Printf("%.0lf %.0lf %.1f %d NAME:%s\n", 400000.0 + i, 5400000.0 + i % 977, 1000.0 + i % 301,
                        i % 2, NameOf(i, foreign));
        if (!file.Close()) state.SkipWithError("the file could not be written");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteTextFile)->Arg(kNone)->Arg(kFirst)->Arg(kLast)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
