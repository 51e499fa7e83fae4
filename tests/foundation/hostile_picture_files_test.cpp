// Picture files that end the program, freeze it or take all memory unless they
// are read with care: a TIFF cut while it loads, a FIFO or a device in a
// picture's place, and a small TIFF claiming a huge picture.
#include "foundation/picture_file.h"
#include "foundation/tiff/bitmap.h"

#include "peers.h"
#include "picture_memory.h"
#include "recording_ui.h"
#include "tiff_builder.h"
#include "tiff_picture_support.h"

#include <QColor>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tiff_test;
using picture_test::ScopedPictureLimit;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::string WriteTiff(const std::string& path, const Bytes& bytes) {
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// An LZW-coded RGB picture in one strip of the given bytes, its byte count
// declared as the strip's size unless given.
Bytes LzwClaim(std::uint32_t width, std::uint32_t height, const Bytes& strip, std::uint32_t declared = 0) {
    TiffBuilder b;
    const std::uint32_t at = b.Blob(strip);
    b.Entry(256, LONG, 1, width).Entry(257, LONG, 1, height).Entry(258, SHORT, 1, 8);
    b.Entry(259, SHORT, 1, 5).Entry(262, SHORT, 1, 2).Entry(273, LONG, 1, at);
    b.Entry(277, SHORT, 1, 3).Entry(278, LONG, 1, height);
    b.Entry(279, LONG, 1, declared != 0 ? declared : static_cast<std::uint32_t>(strip.size()));
    return b.Build();
}

// A GIF of 35 bytes: a screen of the size given, white, and on it an image of
// one black pixel at (left, top).
std::string OnePixelGif(int width, int height, int left, int top) {
    const auto le16 = [](int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    return "GIF89a" + le16(width) + le16(height) +
           std::string("\x80\x01\x00", 3) + // two colours, white behind
           std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "\x2C" + le16(left) + le16(top) + le16(1) + le16(1) +
           std::string("\x00\x02\x02\x44\x01\x00", 6) + // codes clear, 0, end of information
           ";";
}

} // namespace

// Another program cuts the file while its strips are read: the load says the
// picture could not be read whole and keeps the rows read before the cut (a
// mapped file would end the program with SIGBUS at the first strip beyond it).
TEST(HostilePictureFiles, ATiffCutWhileItLoadsNeverEndsTheProgram) {
    const std::string path = TempFolder() + "cut.tif";
    TTIFFBitMap written;
    written.SetPicture(ColourPicture(2000, 12)); // three strips of four rows
    for (const bool lzw : {true, false}) {
        SCOPED_TRACE(lzw);
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(stream);
            ASSERT_TRUE(written.SaveToTifFile(path, lzw, platform::TNameOrigin::User));
            int reports = 0;
            platform::TCallbackProgress cutter([&](std::int64_t, std::int64_t) {
                if (++reports == 1) {
                    ASSERT_EQ(truncate(path.c_str(), 0), 0);
                }
            });
            TTIFFBitMap tiff;
            const platform::TOutcome read =
                stream ? tiff.LoadFromTifFileEx(path, cutter) : tiff.LoadFromTifFile(path, cutter);
            EXPECT_EQ(read.Message(), "Picture reading failed! '" + path +
                                          "' is damaged: the file ends before the whole picture is stored, "
                                          "and the picture is not shown.");
            EXPECT_EQ(reports, 3) << "every strip is reported, read or not";
            ASSERT_EQ(tiff.Picture().size(), QSize(2000, 12));
            EXPECT_TRUE(
                SamePixels(ColourPicture(2000, 12).copy(0, 0, 2000, 4), tiff.Picture().copy(0, 0, 2000, 4)));
        }
        ASSERT_TRUE(written.SaveToTifFile(path, lzw, platform::TNameOrigin::User));
        int reports = 0;
        platform::TCallbackProgress cutter([&](std::int64_t, std::int64_t) {
            if (++reports == 1) {
                ASSERT_EQ(truncate(path.c_str(), 0), 0);
            }
        });
        EXPECT_FALSE(LoadPictureFile(path, cutter)) << "no picture unless it was read whole";
    }
}

// 16000 x 16000 RGB pixels claimed in 190 KB would take 984 MB with the
// decoder's buffers: refused before anything is allocated, with the limit Qt's readers
// keep, and said so.
TEST(HostilePictureFiles, AHugePictureClaimedInASmallTiffIsRefusedBeforeAllocating) {
    const ScopedPictureLimit limit(256);
    ScopedRecordingUi ui;
    const std::string path = WriteTiff(TempFolder() + "claim.tif", LzwClaim(16000, 16000, Bytes(190000, 0)));
    const platform::TResult<QImage> loaded = LoadPictureFile(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Message(), "The picture of 16000 x 16000 pixels would take 984 MB, more than the 256 "
                                "MB that a picture may take.");
    TTIFFBitMap tiff;
    const platform::TOutcome read = tiff.LoadFromTifFileEx(path);
    EXPECT_EQ(read.Message(), loaded.Message());
    EXPECT_TRUE(tiff.Picture().isNull());
    EXPECT_TRUE(ui->messages.empty());

    // Within the limit the same claim is read as the damaged file it is.
    const Bytes small = LzwClaim(200, 200, Bytes(100, 0));
    TTIFFBitMap fits;
    EXPECT_EQ(fits.LoadFromTifData(small).Message(), "Picture reading failed!");
}

// A picture beyond the program's own limit is refused with its size and the
// limit. A GIF's screen larger than its image is filled around it (the screen
// weighed against memory: gif_screen_test.cpp).
TEST(HostilePictureFiles, APictureBeyondTheLimitIsRefusedAndAScreenIsFilledAroundItsImage) {
    ScopedRecordingUi ui;
    const std::string dir = TempFolder();

    // 1000000 x 1000000 pixels of 24 bits in a BMP header: beyond the limit of any machine.
    std::string bmp = "BM" + std::string(52, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + k] = static_cast<char>(v >> (8 * k));
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 1000000);
    put32(22, 1000000);
    bmp[26] = 1;
    bmp[28] = 24;
    WriteBytes(dir + "huge.bmp", bmp);
    const platform::TResult<QImage> huge = LoadPictureFile(dir + "huge.bmp");
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.Message(),
              "The picture of 1000000 x 1000000 pixels would take 3814698 MB, more than the " +
                  std::to_string(PictureMemoryLimit() >> 20) + " MB that a picture may take.");

    WriteBytes(dir + "small.gif", OnePixelGif(300, 200, 5, 7));
    const platform::TResult<QImage> small = LoadPictureFile(dir + "small.gif");
    ASSERT_TRUE(small) << small.Message();
    ASSERT_EQ(small.Value().size(), QSize(300, 200));
    EXPECT_EQ(small.Value().pixel(5, 7), qRgb(0, 0, 0));
    for (const QPoint p : {QPoint(0, 0), QPoint(4, 7), QPoint(6, 7), QPoint(299, 199)})
        EXPECT_EQ(small.Value().pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    EXPECT_TRUE(ui->messages.empty());
}

// A FIFO with no writer or a device named as a picture: each refused at once
// with the program's message, in every way a picture file is read.
TEST(HostilePictureFiles, OnlyRegularFilesAreReadAsPictures) {
    const std::string folder = TempFolder();
    for (const char* name : {"map.tif", "map.jpg", "map.png"})
        ASSERT_EQ(mkfifo((folder + name).c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.tif").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.bmp").c_str()), 0);
    ScopedRecordingUi ui;
    for (const char* name : {"map.tif", "map.jpg", "map.png", "zero.tif", "zero.bmp"}) {
        const std::string path = folder + name;
        SCOPED_TRACE(path);
        const platform::TResult<QImage> loaded = LoadPictureFile(path);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Message(), "'" + path + "' is not a regular file: it is not read.");
        int width = -1, height = -1;
        GetPictureSize(path, width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
    TTIFFBitMap tiff;
    EXPECT_EQ(tiff.LoadFromTifFileEx(folder + "map.tif").Message(),
              "'" + folder + "map.tif' is not a regular file: it is not read.");
    EXPECT_TRUE(ui->messages.empty());
}

// With no lower limit in the way, a small file claiming a huge picture is refused
// from its strips before the picture is allocated: no LZW strip gives back more
// than 1364 bytes per coded byte, nor a strip more than the file holds of it.
TEST(HostilePictureFiles, StripsThatCannotHoldTheClaimedPictureAreRefusedBeforeAllocating) {
    const ScopedPictureLimit limit(1 << 20);
    ScopedRecordingUi ui;
    const std::string dir = TempFolder();
    struct Case {
        const char* name;
        Bytes file;
        int side;
    };
    const Case cases[] = {
        {"16000 x 16000 in 190 KB", LzwClaim(16000, 16000, Bytes(190000, 0)), 16000},
        {"30000 x 30000 in 660 KB", LzwClaim(30000, 30000, Bytes(660000, 0)), 30000},
        // A strip claiming a billion bytes holds only what the file has of it.
        {"strip past the end", LzwClaim(30000, 30000, Bytes(660000, 0), 1000000000u), 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTiff(dir + "claim.tif", c.file);
        for (const bool stream : {false, true}) {
            TTIFFBitMap tiff;
            const platform::TOutcome read =
                stream ? tiff.LoadFromTifFileEx(path) : tiff.LoadFromTifFile(path);
            const std::string side = std::to_string(c.side);
            EXPECT_EQ(read.Message(), "Picture reading failed! '" + path +
                                          "' is damaged: it is too small to hold the picture of " + side +
                                          " x " + side +
                                          " pixels that it declares, and the picture is not shown.");
            // Nothing allocated: no picture of blank rows is kept.
            EXPECT_TRUE(tiff.Picture().isNull());
        }
    }
    EXPECT_TRUE(ui->messages.empty());
}

// The most compressible valid pictures (one colour, in one strip) written by
// libtiff and by ImageMagick still load: the bound is never tighter than LZW.
TEST(HostilePictureFiles, TheMostCompressedValidPicturesStillLoad) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("tiffcp");
    const std::string dir = TempFolder();
    struct Case {
        const char* name;
        const char* colour;
        const char* type;
    };
    for (const Case& c : {Case{"black grey", "black", "Grayscale"}, Case{"white grey", "white", "Grayscale"},
                          Case{"one colour", "#4080c0", "TrueColor"}}) {
        SCOPED_TRACE(c.name);
        const std::string made = dir + "made.tif";
        const std::string one = dir + "one.tif";
        ASSERT_EQ(RunPeer("convert", {"-size", "3000x2500", std::string("xc:") + c.colour, "-type", c.type,
                                      "-depth", "8", "-compress", "LZW", made})
                      .exitCode,
                  0);
        ASSERT_EQ(RunPeer("tiffcp", {"-c", "lzw", "-r", "2500", made, one}).exitCode, 0);
        for (const std::string& path : {made, one}) {
            const platform::TResult<QImage> loaded = LoadPictureFile(path);
            ASSERT_TRUE(loaded) << path << ": " << loaded.Message();
            EXPECT_EQ(loaded.Value().size(), QSize(3000, 2500));
            const QColor expected(c.colour);
            EXPECT_EQ(QColor(loaded.Value().pixel(2999, 2499)).name(), expected.name());
        }
    }
    // Our own writer's strips of one byte value.
    QImage flat(4000, 3000, QImage::Format_Grayscale8);
    flat.fill(0);
    TTIFFBitMap ours;
    ours.SetPicture(flat);
    ASSERT_TRUE(ours.SaveToTifFile(dir + "ours.tif", true, platform::TNameOrigin::User));
    ASSERT_TRUE(LoadPictureFile(dir + "ours.tif"));
}
