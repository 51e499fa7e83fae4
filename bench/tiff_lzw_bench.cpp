// Decoding a large LZW TIFF map (6000 x 4500 RGB, 81 MB of pixels): our codec
// against libtiff on the same file, in one run. libtiff's strip decoding is the
// floor for our strip decoding; its RGBA reader is the peer of our whole load.
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdlib>
#include <vector>

namespace {

// Builds one synthetic LZW map on the first use of a shared fixture, then times four ways of
// reading it: strip decoding by each codec, and a whole load from disk by each. The fixture keeps
// both the file on disk and a copy of its bytes, so our strip decoding reads memory while the
// other three go through the path. Each benchmark fetches the fixture before its timed loop, which
// keeps drawing and saving the map out of the figures.
constexpr int Width = 6000;
constexpr int Height = 4500;

// Something like a scanned map: flat tints, contour-like lines, text-like
// speckles and a little scanner noise.
QImage MapLikePicture() {
    QImage p(Width, Height, QImage::Format_RGB32);
    // The fixed seed makes the noise, and so the compressed file, the same in each run.
    std::uint32_t noise = 1;
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits of the 32-bit state give the range; the unsigned multiplication
            // wraps without undefined behaviour.
            const int n = static_cast<int>(noise >> 29); // 0..7
            QRgb c = ((x / 700 + y / 500) % 3 == 0) ? qRgb(236, 232, 214) : qRgb(214, 232, 196);
            if ((x * 3 + y * 2) % 97 < 2) c = qRgb(160, 110, 60);
            if ((x / 9) % 41 == 0 && (y / 13) % 37 == 0) c = qRgb(20, 20, 20);
            // The darkest tint is 20, so the largest noise leaves red at 20 - 7 = 13 and green at
            // 20 - 3 = 17: no channel goes below zero.
            line[x] = qRgb(qRed(c) - n, qGreen(c) - n / 2, qBlue(c));
        }
    }
    return p;
}

// A failed save or reopening aborts the program, so no benchmark runs on a missing map.
struct Fixture {
    QTemporaryDir dir;
    std::string path;
    QByteArray bytes;
    TIFD* directory = nullptr;

    Fixture() {
        path = dir.filePath("map.tif").toStdString();
        TTIFFBitMap tiff;
        tiff.SetPicture(MapLikePicture());
        if (!tiff.SaveToTifFile(path, true, platform::TNameOrigin::User)) std::abort();
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        bytes = f.readAll();
        TTiffMemorySource source({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())});
        directory = new TIFD(source, 8);
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void OursDecodeStrips(benchmark::State& state) {
    Fixture& f = Data();
    const TIFD& d = *f.directory;
    // Room for a full strip of three bytes a pixel, 18,000 bytes a row; one buffer serves all
    // strips, each overwriting the last.
    const std::size_t stripBytes = std::size_t{d.rowsPerStrip} * Width * 3;
    std::vector<std::uint8_t> out(stripBytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(f.bytes.constData());
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t s = 0; s < d.stripOffsets.size(); ++s)
            total += TLZW().DecodeLZW(data + d.stripOffsets[s], d.stripByteCounts[s], out.data(), out.size());
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{Width} * Height * 3);
}

void LibtiffDecodeStrips(benchmark::State& state) {
    Fixture& f = Data();
    // Opened once outside the loop, so only decoding is timed, as for our strips.
    TIFF* tif = TIFFOpen(f.path.c_str(), "r");
    if (!tif) std::abort();
    std::vector<std::uint8_t> out(TIFFStripSize(tif));
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    for (auto _ : state) {
        tmsize_t total = 0;
        for (tstrip_t s = 0; s < strips; ++s)
            total += TIFFReadEncodedStrip(tif, s, out.data(), -1);
        benchmark::DoNotOptimize(total);
    }
    TIFFClose(tif);
    state.SetBytesProcessed(state.iterations() * std::int64_t{Width} * Height * 3);
}

void OursLoadPicture(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        TTIFFBitMap tiff;
        if (!tiff.LoadFromTifFile(f.path)) std::abort();
        benchmark::DoNotOptimize(tiff.Picture().constBits());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{Width} * Height * 3);
}

// Opening, decoding and allocating are all timed. The rate still counts three bytes a pixel,
// though the raster holds four, so it compares directly with our load.
void LibtiffReadRgbaImage(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        // A fresh picture each time, as a load makes.
        std::vector<std::uint32_t> raster(std::size_t{Width} * Height);
        TIFF* tif = TIFFOpen(f.path.c_str(), "r");
        if (!tif || !TIFFReadRGBAImageOriented(tif, Width, Height, raster.data(), ORIENTATION_TOPLEFT, 0))
            std::abort();
        TIFFClose(tif);
        benchmark::DoNotOptimize(raster.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{Width} * Height * 3);
}

} // namespace

BENCHMARK(OursDecodeStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(LibtiffDecodeStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(OursLoadPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(LibtiffReadRgbaImage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform when constructed; a value
    // already set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TIFFSetWarningHandler(nullptr); // the Predictor tag of our files
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
