// LZW strips are decoded a row at a time as their coded bytes are read: a long
// strip reports progress and hears Stop inside, takes little memory beside the
// picture, and strips that share their bytes cannot claim more rows than those
// bytes can hold.
#include "foundation/picture_file.h"
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/lzw.h"

#include "peers.h"
#include "picture_memory.h"
#include "tiff_builder.h"
#include "tiff_picture_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tiff_test;
using picture_test::PeakMemory;
using picture_test::ProcValue;
using picture_test::ScopedPictureLimit;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// An RGB picture whose strips are LZW-coded: one strip per entry of `strips`,
// each an offset into `blob` and a byte count, all of rowsPerStrip rows. Bytes
// that no strip refers to make the file `fileBytes` long at least.
Bytes SharedStrips(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip, const Bytes& blob,
                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& strips,
                   std::size_t fileBytes = 0) {
    TiffBuilder b;
    const std::uint32_t at = b.Blob(blob);
    const std::size_t arrays = strips.size() > 1 ? 8 * strips.size() : 0;
    if (fileBytes > at + blob.size() + arrays + 100)
        b.Blob(Bytes(fileBytes - at - blob.size() - arrays - 100, 0));
    std::vector<std::uint32_t> offsets, counts;
    for (const auto& [offset, count] : strips) {
        offsets.push_back(at + offset);
        counts.push_back(count);
    }
    const auto n = static_cast<std::uint32_t>(strips.size());
    b.Entry(256, LONG, 1, width).Entry(257, LONG, 1, height).Entry(258, SHORT, 1, 8);
    b.Entry(259, SHORT, 1, 5).Entry(262, SHORT, 1, 2);
    b.Entry(273, LONG, n, n == 1 ? offsets[0] : b.Longs(offsets));
    b.Entry(277, SHORT, 1, 3).Entry(278, LONG, 1, rowsPerStrip);
    b.Entry(279, LONG, n, n == 1 ? counts[0] : b.Longs(counts));
    return b.Build();
}

std::string Write(const std::string& path, const Bytes& bytes) {
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// The bytes of a picture row as a TIFF holds them: red, green, blue.
Bytes RgbRows(const QImage& picture) {
    Bytes rows;
    rows.reserve(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            rows.insert(rows.end(), {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                                     static_cast<std::uint8_t>(qBlue(c))});
        }
    return rows;
}

// Flat tints in bands with a speckle now and then, as a scanned map has.
QImage MapLikePicture(int width, int height) {
    QImage p(width, height, QImage::Format_RGB32);
    const QRgb tints[] = {qRgb(236, 232, 214), qRgb(214, 232, 196), qRgb(160, 110, 60)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.setPixel(x, y,
                       (x * 31 + y * 17) % 1009 == 0 ? qRgb(20, 20, 20) : tints[(x / 300 + y / 200) % 3]);
    return p;
}

} // namespace

// 16000 one-row strips pointing at the same 1000 bytes, or each one byte further
// into them, claim 16000 x 16000 RGB pixels (1 GB) in a file of 190 KB, which
// LZW strips of that many distinct bytes could hold: refused before anything is
// allocated, however the picture is read. Strips sharing bytes that can hold
// every row still load.
TEST(TiffStripDecoding, StripsSharingTheirBytesCannotClaimMoreThanThoseBytesHold) {
    const ScopedPictureLimit limit(1 << 20); // only the strips' bytes decide
    const std::string dir = TempFolder();
    constexpr std::uint32_t Rows = 16000;
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> same, sliding;
    for (std::uint32_t s = 0; s < Rows; ++s) {
        same.emplace_back(0, 1000);
        sliding.emplace_back(s, 1000);
    }
    const Case cases[] = {
        {"the same bytes", SharedStrips(16000, Rows, 1, Bytes(1000, 0x55), same, 190000)},
        {"overlapping bytes", SharedStrips(16000, Rows, 1, Bytes(Rows + 1000, 0x55), sliding, 190000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.file.size(), 190000u);
        ASSERT_LT(c.file.size(), 200000u);
        const std::string path = Write(dir + "shared.tif", c.file);
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way);
            const PeakMemory peak;
            TTIFFBitMap tiff;
            const platform::TOutcome read = way == 0   ? tiff.LoadFromTifData(c.file)
                                            : way == 1 ? tiff.LoadFromTifFile(path)
                                                       : tiff.LoadFromTifFileEx(path);
            EXPECT_EQ(read.Message(),
                      way == 0 ? std::string("Picture reading failed!")
                               : "Picture reading failed! '" + path +
                                     "' is damaged: it is too small to hold the picture of 16000 x " +
                                     std::to_string(Rows) +
                                     " pixels that it declares, and the picture is not shown.");
            EXPECT_TRUE(tiff.Picture().isNull());
            if (peak.Valid()) {
                EXPECT_LT(peak.RiseKb(), 32 * 1024);
            }
        }
    }

    // 300 rows of 100 pixels, every strip the same coded row: its bytes hold the
    // 90000 bytes claimed, and every row reads as that row.
    const QImage row = NoisePicture(100, 1);
    const Bytes plain = RgbRows(row);
    const Bytes coded = TLZW().EncodeLZW(plain.data(), plain.size());
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> repeated(
        300, {0u, static_cast<std::uint32_t>(coded.size())});
    TTIFFBitMap tiff;
    const platform::TOutcome read = tiff.LoadFromTifData(SharedStrips(100, 300, 1, coded, repeated));
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(tiff.Picture().size(), QSize(100, 300));
    EXPECT_TRUE(SamePixels(row, tiff.Picture().copy(0, 0, 100, 1)));
    EXPECT_TRUE(SamePixels(row, tiff.Picture().copy(0, 299, 100, 1)));
}

// A map of 6000 x 4000 pixels in one LZW strip: its first progress comes after
// a few rows and little of the file, Stop is heard there, and the load takes the
// picture and a few MB, neither the coded strip nor its 72 MB of rows.
TEST(TiffStripDecoding, ALongStripIsDecodedRowByRowWithProgressAndStop) {
    constexpr int Width = 6000;
    constexpr int Height = 4000;
    const QImage picture = MapLikePicture(Width, Height);
    Bytes coded;
    {
        const Bytes plain = RgbRows(picture);
        coded = TLZW().EncodeLZW(plain.data(), plain.size());
    }
    const Bytes file =
        SharedStrips(Width, Height, Height, coded, {{0u, static_cast<std::uint32_t>(coded.size())}});
    const std::string path = Write(TempFolder() + "one-strip.tif", file);

    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        std::int64_t rowsAtFirst = -1;
        std::int64_t readAtFirst = -1;
        const std::int64_t before = ProcValue("/proc/self/io", "rchar:");
        platform::TCallbackProgress* self = nullptr;
        platform::TCallbackProgress stopping([&](std::int64_t done, std::int64_t total) {
            if (rowsAtFirst < 0) {
                rowsAtFirst = done;
                readAtFirst = ProcValue("/proc/self/io", "rchar:") - before;
                EXPECT_EQ(total, Height);
            }
            self->Stop();
        });
        self = &stopping;
        TTIFFBitMap tiff;
        const platform::TOutcome read = way == 0   ? tiff.LoadFromTifData(file, stopping)
                                        : way == 1 ? tiff.LoadFromTifFile(path, stopping)
                                                   : tiff.LoadFromTifFileEx(path, stopping);
        EXPECT_TRUE(read.WasCancelled());
        EXPECT_TRUE(tiff.Picture().isNull());
        EXPECT_GT(rowsAtFirst, 0);
        EXPECT_LT(rowsAtFirst, Height / 10);
        if (way > 0) {
            EXPECT_LT(readAtFirst, static_cast<std::int64_t>(file.size()) / 4);
        }
    }

    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        std::vector<std::int64_t> steps;
        platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t) { steps.push_back(done); });
        const PeakMemory peak;
        TTIFFBitMap tiff;
        const platform::TOutcome read = way == 0   ? tiff.LoadFromTifData(file, progress)
                                        : way == 1 ? tiff.LoadFromTifFile(path, progress)
                                                   : tiff.LoadFromTifFileEx(path, progress);
        ASSERT_TRUE(read) << read.Message();
        if (peak.Valid() && way > 0) {
            const std::int64_t pictureKb = std::int64_t{Width} * Height * 4 / 1024;
            EXPECT_LT(peak.RiseKb(), pictureKb + 16 * 1024);
        }
        EXPECT_GT(steps.size(), 10u);
        EXPECT_EQ(steps.back(), Height);
        EXPECT_TRUE(SamePixels(picture, tiff.Picture()));
    }
}

// ImageMagick's LZW picture in a single strip, with horizontal differencing:
// read to ImageMagick's own pixels, with progress inside the strip.
TEST(TiffStripDecoding, ASingleStripOfImageMagickReadsToItsPixels) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("tiffinfo");
    const std::string dir = TempFolder();
    const std::string path = dir + "single.tif";
    const auto made = RunPeer("convert", {"-size", "2000x1500", "gradient:#2080c0-#f0e0a0", "-depth", "8",
                                          "-define", "tiff:rows-per-strip=1500", "-define",
                                          "tiff:predictor=2", "-compress", "LZW", path});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto info = RunPeer("tiffinfo", {path});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_NE(info.out.find("Rows/Strip: 1500"), std::string::npos) << info.out;
    const auto rgb = RunPeer("convert", {path, "-depth", "8", "rgb:-"});
    ASSERT_EQ(rgb.out.size(), 2000u * 1500 * 3);
    std::vector<std::int64_t> steps;
    platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t) { steps.push_back(done); });
    const platform::TResult<QImage> loaded = LoadPictureFile(path, progress);
    ASSERT_TRUE(loaded) << loaded.Message();
    ASSERT_EQ(loaded.Value().size(), QSize(2000, 1500));
    EXPECT_GT(steps.size(), 2u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(rgb.out.data());
    for (const int y : {0, 1, 700, 1499})
        for (const int x : {0, 1, 999, 1999}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const std::size_t i = (static_cast<std::size_t>(y) * 2000 + x) * 3;
            EXPECT_EQ(loaded.Value().pixel(x, y) | 0xFF000000u, qRgb(p[i], p[i + 1], p[i + 2]));
        }
}
