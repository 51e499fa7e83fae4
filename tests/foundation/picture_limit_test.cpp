// What one picture may take is weighed by the program from what it will hold
// of it: the picture at the 32 bits a pixel that the map view and the
// handheld's tiles convert it to, or at what its reader allocates where that
// is more (64 bits for a 16-bit grey with a transparent grey), whatever
// the file holds (1 bit a pixel, a palette, 16-bit grey): a PNG or BMP just
// within a small limit loads (pixel for pixel as ImageMagick decodes it), and
// one just beyond it is refused with the program's message saying its size.
#include "foundation/picture_file.h"

#include "peers.h"
#include "picture_memory.h"
#include "recording_ui.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using picture_test::ScopedPictureLimit;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

// Named: the test files of an area are compiled together.
namespace picture_limit_test {

struct Kind {
    const char* name;                 // the fixture's file name, without its size
    std::vector<std::string> options; // ImageMagick's, before the output
    const char* output;               // ImageMagick's output prefix and extension
    int bits;                         // the bits a pixel that the file holds
    int colourType;                   // PNG: its colour type; BMP: its compression
    int width;
    int underHeight;       // what the program holds just fits 1 MB
    int overHeight;        // and just does not
    bool compared = false; // its pixels with ImageMagick's
};

// ImageMagick draws each picture; the file is then checked to hold what its
// name says.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"bilevel", {"pattern:checkerboard", "-type", "bilevel"}, "png:%s.png", 1, 0, 4000, 65, 66},
        {"palette",
         {"gradient:red-blue", "-depth", "8", "-type", "palette"},
         "png8:%s.png",
         8,
         3,
         1000,
         261,
         262,
         true},
        {"grey16",
         {"gradient:", "-depth", "16", "-type", "grayscale", "-define", "png:color-type=0"},
         "png:%s.png",
         16,
         0,
         700,
         372,
         374,
         true},
        // One grey taken as transparent: Qt gives it 64 bits a pixel, with an alpha channel.
        {"grey16-transparent",
         {"gradient:", "-depth", "16", "-type", "grayscale", "-transparent", "black", "-define",
          "png:color-type=0"},
         "png:%s.png",
         16,
         0,
         360,
         360,
         380},
        {"rgb", {"gradient:red-blue", "-type", "truecolor"}, "png24:%s.png", 8, 2, 500, 500, 525},
        {"rgba",
         {"gradient:red-blue", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%"},
         "png32:%s.png",
         8,
         6,
         500,
         500,
         525},
        {"bilevel", {"pattern:checkerboard", "-type", "bilevel"}, "bmp3:%s.bmp", 1, 0, 4000, 65, 66},
        {"palette",
         {"gradient:red-blue", "-depth", "8", "-type", "palette", "-compress", "none"},
         "bmp3:%s.bmp",
         8,
         0,
         1000,
         262,
         263},
        {"rgb", {"gradient:red-blue", "-type", "truecolor"}, "bmp3:%s.bmp", 24, 0, 500, 500, 525},
        {"rgba",
         {"gradient:red-blue", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%"},
         "bmp:%s.bmp",
         32,
         3,
         500,
         500,
         525},
    };
    return kinds;
}

std::string Made(const std::string& dir, const Kind& kind, int height) {
    std::string output = kind.output;
    const std::string base = dir + kind.name + "-" + std::to_string(height);
    output.replace(output.find("%s"), 2, base);
    std::vector<std::string> args = {"-size", std::to_string(kind.width) + "x" + std::to_string(height)};
    args.insert(args.end(), kind.options.begin(), kind.options.end());
    args.push_back(output);
    const auto r = RunPeer("convert", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return base + output.substr(output.rfind('.'));
}

int Byte(const std::string& bytes, std::size_t at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
}

// The file holds the kind of picture its name says: bit depth and colour type
// of a PNG's header, and a transparent grey where it says so; bits a pixel and
// compression of a BMP's.
void ExpectHolds(const std::string& path, const Kind& kind) {
    const std::string bytes = ReadBytes(path);
    if (IsPngFile(path)) {
        EXPECT_EQ(Byte(bytes, 24), kind.bits) << path;
        EXPECT_EQ(Byte(bytes, 25), kind.colourType) << path;
        const bool transparent = std::string(kind.name).find("transparent") != std::string::npos;
        EXPECT_EQ(bytes.find("tRNS") < bytes.find("IDAT"), transparent) << path;
    } else {
        EXPECT_EQ(Byte(bytes, 28), kind.bits) << path;
        EXPECT_EQ(Byte(bytes, 30), kind.colourType) << path;
    }
}

// The picture as ImageMagick decodes it, in 8 bits a channel.
QImage MagickPixels(const std::string& path) {
    const auto r = RunPeer("convert", {path, "-depth", "8", "ppm:-"});
    if (r.exitCode != 0) return {};
    return QImage::fromData(QByteArray(r.out.data(), static_cast<qsizetype>(r.out.size())), "PPM");
}

// The first pixel whose colour differs by more than one step in a channel
// (16-bit grey is brought to 8 bits by each in its own way); -1 when none.
std::int64_t FirstDifference(const QImage& ours, const QImage& theirs) {
    const QImage a = ours.convertToFormat(QImage::Format_RGB32);
    const QImage b = theirs.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > 1 || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > 1 ||
                std::abs(qBlue(pa[x]) - qBlue(pb[x])) > 1)
                return static_cast<std::int64_t>(y) * a.width() + x;
    }
    return -1;
}

} // namespace picture_limit_test

namespace limit = picture_limit_test;

TEST(PictureLimit, WhatTheProgramHoldsOfAPictureIsWeighedAgainstItsLimit) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const ScopedPictureLimit oneMegabyte(1);
    ScopedRecordingUi ui;
    for (const limit::Kind& kind : limit::Kinds()) {
        SCOPED_TRACE(std::string(kind.output) + " " + kind.name);
        const std::string under = limit::Made(dir, kind, kind.underHeight);
        limit::ExpectHolds(under, kind);
        const platform::TResult<QImage> loaded = LoadPictureFile(under);
        EXPECT_TRUE(loaded) << loaded.Message();
        if (loaded) {
            EXPECT_EQ(loaded.Value().size(), QSize(kind.width, kind.underHeight));
            if (kind.compared) {
                const QImage theirs = limit::MagickPixels(under);
                ASSERT_EQ(theirs.size(), loaded.Value().size());
                EXPECT_EQ(limit::FirstDifference(loaded.Value(), theirs), -1);
            }
        }

        const std::string over = limit::Made(dir, kind, kind.overHeight);
        limit::ExpectHolds(over, kind);
        const platform::TResult<QImage> refused = LoadPictureFile(over);
        EXPECT_EQ(refused.Message(),
                  "The picture of " + std::to_string(kind.width) + " x " + std::to_string(kind.overHeight) +
                      " pixels would take 2 MB, more than the 1 MB that a picture may take.");
    }
    EXPECT_TRUE(ui->messages.empty());
}

// Qt's BMP reader takes no picture of more than 16384 x 16384 pixels: one
// beyond that, within what a picture may take, is said so in the program's
// words, not as damage.
TEST(PictureLimit, ABmpBeyondWhatItsReaderTakesIsSaidSo) {
    const std::string dir = TempFolder();
    const ScopedPictureLimit limit(2048); // the picture held at 32 bits a pixel takes 1026 MB
    ScopedRecordingUi ui;
    // 8 bits a pixel, RLE-coded: only the end of the picture is coded.
    std::string bmp = "BM" + std::string(52, '\0') + std::string(4 * 256, '\0') + std::string("\0\1", 2);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + k] = static_cast<char>(v >> (8 * k));
    };
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54 + 4 * 256);
    put32(14, 40);
    put32(18, 16416);
    put32(22, 16384);
    bmp[26] = 1;
    bmp[28] = 8;
    put32(30, 1);
    put32(34, 2);
    testing_support::WriteBytes(dir + "wide.bmp", bmp);
    const platform::TResult<QImage> loaded = LoadPictureFile(dir + "wide.bmp");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Message(),
              "'" + dir +
                  "wide.bmp' holds a BMP picture of 16416 x 16384 pixels: BMP pictures of more "
                  "than 16384 x 16384 pixels can not be read, and the picture is not shown.");
    EXPECT_TRUE(ui->messages.empty());
}
