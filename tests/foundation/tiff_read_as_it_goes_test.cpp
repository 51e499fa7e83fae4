// A large TIFF map is read as it is decoded, with plain reads: its first progress
// comes before most of the file is read, Stop is heard then, and the load takes
// little memory beyond the picture itself.
#include "foundation/picture_file.h"
#include "foundation/tiff/bitmap.h"

#include "peers.h"
#include "picture_memory.h"
#include "tiff_builder.h"
#include "tiff_picture_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace tiff_test;
using picture_test::PeakMemory;
using picture_test::ProcValue;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

constexpr std::uint32_t Width = 6000;
constexpr std::uint32_t Height = 4000;

// An uncompressed RGB map in a single strip of 72 MB.
std::string WriteOneStripMap(const std::string& path) {
    Bytes strip(std::size_t{Width} * Height * 3);
    for (std::size_t i = 0; i < strip.size(); ++i)
        strip[i] = static_cast<std::uint8_t>(i * 7 + i / 18000);
    TiffBuilder b;
    const std::uint32_t at = b.Blob(strip);
    b.Entry(256, LONG, 1, Width).Entry(257, LONG, 1, Height).Entry(258, SHORT, 1, 8);
    b.Entry(259, SHORT, 1, 1).Entry(262, SHORT, 1, 2).Entry(273, LONG, 1, at);
    b.Entry(277, SHORT, 1, 3).Entry(278, LONG, 1, Height);
    b.Entry(279, LONG, 1, static_cast<std::uint32_t>(strip.size()));
    const Bytes file = b.Build();
    WriteBytes(path, std::string(file.begin(), file.end()));
    return path;
}

std::int64_t BytesReadSoFar() {
    return ProcValue("/proc/self/io", "rchar:");
}

} // namespace

TEST(TiffReadAsItGoes, ProgressAndStopComeBeforeTheFileIsRead) {
    const std::string path = WriteOneStripMap(TempFolder() + "big.tif");
    const std::int64_t fileBytes = std::int64_t{Width} * Height * 3;
    ASSERT_GE(BytesReadSoFar(), 0);
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream);
        std::int64_t readAtFirstReport = -1;
        std::int64_t rowsAtFirstReport = -1;
        platform::TCallbackProgress* self = nullptr;
        const std::int64_t before = BytesReadSoFar();
        platform::TCallbackProgress stopping([&](std::int64_t done, std::int64_t total) {
            if (readAtFirstReport < 0) {
                readAtFirstReport = BytesReadSoFar() - before;
                rowsAtFirstReport = done;
                EXPECT_EQ(total, Height);
            }
            self->Stop();
        });
        self = &stopping;
        TTIFFBitMap tiff;
        const platform::TOutcome read =
            stream ? tiff.LoadFromTifFileEx(path, stopping) : tiff.LoadFromTifFile(path, stopping);
        EXPECT_TRUE(read.WasCancelled());
        EXPECT_TRUE(tiff.Picture().isNull());
        EXPECT_GT(rowsAtFirstReport, 0);
        EXPECT_LT(rowsAtFirstReport, Height / 10);
        // The first report and the stop came after a few MB of the 72.
        EXPECT_LT(readAtFirstReport, fileBytes / 10);
        EXPECT_LT(BytesReadSoFar() - before, fileBytes / 10);
    }
    const platform::TResult<QImage> loaded = LoadPictureFile(path);
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded.Value().size(), QSize(Width, Height));
    const QRgb last = loaded.Value().pixel(Width - 1, Height - 1);
    const std::size_t i = (std::size_t{Width} * Height - 1) * 3;
    EXPECT_EQ(qRed(last), static_cast<std::uint8_t>(i * 7 + i / 18000));
}

// The peak memory of the load, from the kernel's high-water mark reset just
// before it: the picture (96 MB) and a small buffer, never the 72 MB file too.
TEST(TiffReadAsItGoes, TheFileIsNeverHeldWholeInMemory) {
    const std::string path = WriteOneStripMap(TempFolder() + "big.tif");
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream);
        const PeakMemory peak;
        if (!peak.Valid()) GTEST_SKIP() << "the peak memory cannot be measured here";
        TTIFFBitMap tiff;
        ASSERT_TRUE(stream ? tiff.LoadFromTifFileEx(path) : tiff.LoadFromTifFile(path));
        const std::int64_t pictureKb = std::int64_t{Width} * Height * 4 / 1024;
        EXPECT_LT(peak.RiseKb(), pictureKb + 16 * 1024);
        EXPECT_GE(peak.RiseKb(), pictureKb * 9 / 10);
    }
}
