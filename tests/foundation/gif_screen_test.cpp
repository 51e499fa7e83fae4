// A GIF's logical screen is a size, not stored pixels: its background is never in
// the file. Small images on large screens load as ImageMagick shows their first
// frame, the screen is weighed against what a picture may take in memory, and
// each image against the bytes of the file that must hold it.
#include "foundation/picture_file.h"

#include "peers.h"
#include "picture_memory.h"
#include "tiff_picture_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tiff_test;
using picture_test::PeakMemory;
using picture_test::ScopedPictureLimit;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// The first frame of the file as ImageMagick shows it: on its screen, at its place.
QImage MagickScreen(const std::string& path) {
    const auto r = RunPeer("convert", {path + "[0]", "-coalesce", "-depth", "8", "ppm:-"});
    if (r.exitCode != 0) return {};
    return QImage::fromData(QByteArray(r.out.data(), static_cast<qsizetype>(r.out.size())), "PPM");
}

std::string Le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A GIF of 35 bytes: a white screen of the size given and an image of the size
// given at (0, 0), coded as one black pixel.
std::string ClaimingGif(int screenWidth, int screenHeight, int imageWidth, int imageHeight) {
    return "GIF89a" + Le16(screenWidth) + Le16(screenHeight) +
           std::string("\x80\x01\x00", 3) + // two colours, white behind
           std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "\x2C" + Le16(0) + Le16(0) + Le16(imageWidth) +
           Le16(imageHeight) + std::string("\x00\x02\x02\x44\x01\x00", 6) + // clear, 0, end of information
           ";";
}

} // namespace

// Images smaller than their screen, at their offsets, alone or followed by other
// frames, the last of them cut: each loads as the whole screen with the first
// image drawn at its place, pixel for pixel as ImageMagick shows the first frame.
TEST(GifScreens, SmallImagesOnLargeScreensLoadAsImageMagickShowsThem) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    ASSERT_TRUE(SavePictureFile(NoisePicture(32, 32), dir + "noise.png", platform::TNameOrigin::User));
    ASSERT_TRUE(SavePictureFile(ColourPicture(40, 30), dir + "colours.png", platform::TNameOrigin::User));
    ASSERT_TRUE(SavePictureFile(NoisePicture(120, 80), dir + "later.png", platform::TNameOrigin::User));
    struct Case {
        const char* name;
        std::vector<std::string> args; // ImageMagick's, before the file made
        std::size_t cutBy = 0;         // bytes cut from the end of the file made
    };
    const Case cases[] = {
        {"tiny.gif", {"-size", "1x1", "xc:black", "-page", "500x500+0+0"}},
        {"corner.gif", {"-size", "1x1", "xc:black", "-page", "500x500+499+499"}},
        {"noise.gif", {dir + "noise.png", "-page", "4000x3000+100+50"}},
        {"interlaced.gif", {dir + "noise.png", "-page", "4000x3000+3968+2968", "-interlace", "GIF"}},
        {"frames.gif",
         {"-delay", "10", "-page", "300x200+10+20", dir + "noise.png", "-page", "300x200+150+100",
          dir + "colours.png", "-page", "300x200+0+0", dir + "later.png"}},
        {"later-frame-cut.gif",
         {"-delay", "10", "-page", "300x200+10+20", dir + "noise.png", "-page", "300x200+150+100",
          dir + "later.png"},
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        const std::string whole = dir + "whole-" + c.name;
        args.push_back(whole);
        ASSERT_EQ(RunPeer("convert", args).exitCode, 0);
        std::string bytes = ReadBytes(whole);
        ASSERT_GT(bytes.size(), c.cutBy + 200 * (c.cutBy > 0));
        bytes.resize(bytes.size() - c.cutBy);
        const std::string path = dir + c.name;
        WriteBytes(path, bytes);
        if (std::string(c.name) == "tiny.gif") {
            EXPECT_EQ(bytes.size(), 43u) << "the file of a user's report";
        }
        const QImage magick = MagickScreen(path);
        ASSERT_FALSE(magick.isNull());
        ASSERT_TRUE(SamePixels(MagickScreen(whole), magick)) << "ImageMagick's first frame is whole";
        const platform::TResult<QImage> ours = LoadPictureFile(path);
        ASSERT_TRUE(ours) << ours.Message();
        EXPECT_TRUE(SamePixels(magick, ours.Value()));
        int width = 0, height = 0;
        GetPictureSize(path, width, height);
        EXPECT_EQ(QSize(width, height), magick.size()) << "the size the catalogue reads";
    }
}

// The largest screen a GIF declares, 65535 x 65535 pixels, in a file of 35
// bytes: weighed at the 32 bits a pixel that the map view holds it at (16 GB),
// not only at the byte a pixel it is read at (4 GB), and refused with its size
// before anything is allocated, whatever the machine's memory: under a limit
// that the byte a pixel would fit too (before, the screen was allocated and
// filled). Stop, pressed as the file is read, would show an allocation as a
// cancel.
TEST(GifScreens, AHugeScreenIsWeighedAgainstMemoryBeforeAllocating) {
    const std::string dir = TempFolder();
    const std::string gif = ClaimingGif(65535, 65535, 1, 1);
    ASSERT_EQ(gif.size(), 35u);
    const std::string path = dir + "screen.gif";
    WriteBytes(path, gif);
    for (const int limitMb : {8192, 1024}) {
        SCOPED_TRACE(limitMb);
        const ScopedPictureLimit limit(limitMb);
        const PeakMemory peak;
        platform::TCallbackProgress* shown = nullptr;
        platform::TCallbackProgress stopping([&](std::int64_t, std::int64_t) { shown->Stop(); });
        shown = &stopping;
        const platform::TResult<QImage> loaded = LoadPictureFile(path, stopping);
        ASSERT_FALSE(loaded);
        EXPECT_FALSE(loaded.Outcome().WasCancelled());
        EXPECT_EQ(loaded.Message(),
                  "The picture of 65535 x 65535 pixels would take 16384 MB, more than the " +
                      std::to_string(limitMb) + " MB that a picture may take.");
        if (peak.Valid()) {
            EXPECT_LT(peak.RiseKb(), 32 * 1024) << "nothing of the screen is allocated";
        }
    }
}

// An image is stored in the file: one that the bytes left could not hold, however
// its screen compares, is refused with its own size before a row of it is decoded.
TEST(GifScreens, AnImageLargerThanItsDataCanHoldIsRefusedWithItsSize) {
    const std::string dir = TempFolder();
    // Every screen within it (20000 x 20000 held at 32 bits a pixel: 1526 MB).
    const ScopedPictureLimit limit(2048);
    struct Case {
        int screenWidth, screenHeight, imageWidth, imageHeight;
    };
    for (const Case& c :
         {Case{100, 100, 65535, 65535}, Case{4000, 3000, 4000, 3000}, Case{0, 0, 20000, 20000}}) {
        const std::string path = dir + "image.gif";
        WriteBytes(path, ClaimingGif(c.screenWidth, c.screenHeight, c.imageWidth, c.imageHeight));
        SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
        const PeakMemory peak;
        const platform::TResult<QImage> loaded = LoadPictureFile(path);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Message(), "'" + path + "' is damaged: it is too small to hold the picture of " +
                                        std::to_string(c.imageWidth) + " x " + std::to_string(c.imageHeight) +
                                        " pixels that it declares, and the picture is not shown.");
        if (peak.Valid()) {
            EXPECT_LT(peak.RiseKb(), 32 * 1024);
        }
    }
}
